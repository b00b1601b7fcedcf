#include "reproduction/reproduction.h"

#include "reproduction/mutation.h"
#include "reproduction/recombination.h"
#include "reproduction/roulette.h"
#include "reproduction/transposition.h"

namespace gep {

void Reproduce(const GenerationStats& stats, std::span<std::int32_t> numeric, RandomSource& random) {
  RouletteSelect(stats.fitnesses, stats.averageFitness, stats.viabilitySum, numeric, random);
  RisTransposition(numeric, random);
  IsTransposition(numeric, random);
  PointMutation(numeric, random);
  GeneTransposition(numeric, random);
  OnePointRecombination(numeric, random);
  TwoPointRecombination(numeric, random);
  GeneRecombination(numeric, random);
}

}  // namespace gep
