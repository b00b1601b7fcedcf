#include "reproduction/reproduction.h"

#include "reproduction/mutation.h"
#include "reproduction/recombination.h"
#include "reproduction/roulette.h"
#include "reproduction/transposition.h"

namespace gep {

void Reproduce(const Settings& settings, const OperatorCounts& counts, const GenerationStats& stats,
               Buffer<std::int32_t>& population, RandomSource& random) {
  RouletteSelect(settings, stats.fitnesses, stats.averageFitness, stats.viabilitySum, population, random);
  using Operator = void (*)(const Settings&, std::int32_t, std::span<std::int32_t>, RandomSource&);
  const struct {
    Operator apply;
    std::int32_t count;
  } operators[] = {
      {RisTransposition, counts.risTransposition},
      {IsTransposition, counts.isTransposition},
      {PointMutation, counts.mutationPoints},
      {GeneTransposition, counts.geneTransposition},
      {OnePointRecombination, counts.onePointRecombination},
      {TwoPointRecombination, counts.twoPointRecombination},
      {GeneRecombination, counts.geneRecombination},
  };
  for (const auto& op : operators) {
    if (op.count > 0) op.apply(settings, op.count, population.span(), random);
  }
}

}  // namespace gep
