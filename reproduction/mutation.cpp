#include "reproduction/mutation.h"

#include <vector>

namespace gep {
namespace {

struct MutationShape {
  std::int32_t headLength;
  std::int32_t geneLength;
  std::int32_t chromosomeLength;
  std::int32_t symbolCount;
};

void Mutate(const MutationShape& shape, std::span<std::int32_t> population, std::int32_t v, RandomSource& random) {
  const std::int32_t place = (v - 1) % shape.chromosomeLength;
  if (place % shape.geneLength >= shape.headLength) return;
  std::int32_t& code = population[static_cast<std::size_t>(v - 1)];
  std::int32_t symbol = random.RandomInt(1, shape.symbolCount);
  while (symbol == code) symbol = random.RandomInt(1, shape.symbolCount);
  code = symbol;
}

MutationShape ShapeOf(const Settings& settings) {
  return {settings.headLength, settings.GeneLength(), settings.ChromosomeLength(), settings.SymbolCount()};
}

}  // namespace

void MutatePosition(const Settings& settings, std::span<std::int32_t> population, std::int32_t v,
                    RandomSource& random) {
  Mutate(ShapeOf(settings), population, v, random);
}

void PointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                   RandomSource& random) {
  const MutationShape shape = ShapeOf(settings);
  std::vector<std::int32_t> positions(static_cast<std::size_t>(points));
  const auto populationCodes = static_cast<std::int32_t>(population.size());
  std::int32_t previous = 0;
  for (std::int32_t& v : positions) {
    v = random.RandomInt(1, populationCodes, previous);
    previous = v;
  }
  for (std::int32_t v : positions) Mutate(shape, population, v, random);
}

}  // namespace gep
