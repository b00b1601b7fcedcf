#include "reproduction/reproduction.h"

#include "reproduction/mutation.h"
#include "reproduction/recombination.h"
#include "reproduction/roulette.h"
#include "reproduction/transposition.h"

namespace gep {

void Reproduce(const Settings& settings, const SymbolSet& symbols, const OperatorCounts& counts,
               const GenerationStats& stats, std::span<std::int32_t> population, RandomSource& random) {
  RouletteSelect(settings, stats.fitnesses, stats.averageFitness, stats.viabilitySum, population, random);
  // The seven operators in their order; mutation and RIS transposition tell functions
  // and terminals apart.
  if (counts.risTransposition > 0) RisTransposition(settings, symbols, counts.risTransposition, population, random);
  if (counts.isTransposition > 0) IsTransposition(settings, counts.isTransposition, population, random);
  if (counts.mutationPoints > 0) PointMutation(settings, symbols, counts.mutationPoints, population, random);
  if (counts.geneTransposition > 0) GeneTransposition(settings, counts.geneTransposition, population, random);
  if (counts.onePointRecombination > 0) {
    OnePointRecombination(settings, counts.onePointRecombination, population, random);
  }
  if (counts.twoPointRecombination > 0) {
    TwoPointRecombination(settings, counts.twoPointRecombination, population, random);
  }
  if (counts.geneRecombination > 0) GeneRecombination(settings, counts.geneRecombination, population, random);
}

}  // namespace gep
