#include "reproduction/mutation.h"

#include <vector>

namespace gep {

void MutatePosition(const Settings& settings, std::span<std::int32_t> population, std::int32_t v,
                    RandomSource& random) {
  const std::int32_t chromosomeLength = settings.ChromosomeLength();
  const std::int32_t place = (v - 1) % chromosomeLength;
  if (place % settings.GeneLength() >= settings.headLength) return;
  const std::int32_t symbolCount = settings.SymbolCount();
  std::int32_t& code = population[static_cast<std::size_t>(v - 1)];
  std::int32_t symbol = random.RandomInt(1, symbolCount);
  while (symbol == code) symbol = random.RandomInt(1, symbolCount);
  code = symbol;
}

void PointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                   RandomSource& random) {
  std::vector<std::int32_t> positions(static_cast<std::size_t>(points));
  const auto populationCodes = static_cast<std::int32_t>(population.size());
  std::int32_t previous = 0;
  for (std::int32_t& v : positions) {
    v = random.RandomInt(1, populationCodes, previous);
    previous = v;
  }
  for (std::int32_t v : positions) MutatePosition(settings, population, v, random);
}

}  // namespace gep
