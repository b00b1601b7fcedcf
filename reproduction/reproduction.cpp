/*
 * Runs one generation's reproduction on the population in place. Selection comes first and
 * replaces the code buffer. Then each operator whose count is positive runs over the same codes
 * with the same random source, and constant reproduction follows when the population has
 * constants.
 */
#include "reproduction/reproduction.h"

#include "reproduction/constant_reproduction.h"
#include "reproduction/mutation.h"
#include "reproduction/recombination.h"
#include "reproduction/roulette.h"
#include "reproduction/tournament.h"
#include "reproduction/transposition.h"

namespace gep {

void Reproduce(const Settings& settings, const SymbolSet& symbols, const OperatorCounts& counts,
               const GenerationStats& stats, Population& population, RandomSource& random) {
  if (counts.tournamentEntrants > 0) {
    TournamentSelect(settings, counts.tournamentEntrants, stats.fitnesses, population, random);
  } else {
    // RouletteSelect asserts averageFitness > 0, so this branch needs a positive average fitness.
    RouletteSelect(settings, stats.fitnesses, stats.averageFitness, stats.viabilitySum, population, random);
  }
  // Taken after selection, which replaced the buffer.
  const std::span<std::int32_t> codes = population.Codes();
  // Taken after selection, so it holds the selected chromosomes' constants. Gene transposition and
  // the three recombinations update it as they move codes.
  GeneConstants& constants = population.Constants();
  // The seven operators in their order; mutation and RIS transposition tell functions
  // and terminals apart.
  if (counts.risTransposition > 0) RisTransposition(settings, symbols, counts.risTransposition, codes, random);
  if (counts.isTransposition > 0) IsTransposition(settings, counts.isTransposition, codes, random);
  if (counts.mutationPoints > 0) PointMutation(settings, symbols, counts.mutationPoints, codes, random);
  if (counts.geneTransposition > 0) GeneTransposition(settings, counts.geneTransposition, codes, random, &constants);
  if (counts.onePointRecombination > 0) {
    OnePointRecombination(settings, counts.onePointRecombination, codes, random, &constants);
  }
  if (counts.twoPointRecombination > 0) {
    TwoPointRecombination(settings, counts.twoPointRecombination, codes, random, &constants);
  }
  if (counts.geneRecombination > 0) GeneRecombination(settings, counts.geneRecombination, codes, random, &constants);
  // Then the genes' constants, when the run has them.
  if (!constants.Empty()) ReproduceConstants(settings, ConstantCountsOf(settings), constants, random);
}

}  // namespace gep
