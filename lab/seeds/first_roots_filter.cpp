#include "lab/seeds/first_roots_filter.h"

#include "genome/random_source.h"

namespace gep::lab {

// The first batch is the first populationSize gene blocks in memory order; block m
// starts at position m x geneLength of the population.
FirstRootsFilter::FirstRootsFilter(const Settings& settings, std::span<const std::int32_t> population)
    : functionCount_(static_cast<std::int32_t>(settings.functions.size())) {
  for (std::int32_t m = 0; m < settings.populationSize; ++m) {
    roots_.push_back(population[static_cast<std::size_t>(m) * static_cast<std::size_t>(settings.GeneLength())]);
  }
}

bool FirstRootsFilter::Passes(std::uint32_t state) const {
  RandomSource random(state);
  for (const std::int32_t root : roots_) {
    if (random.RandomInt(1, functionCount_) != root) return false;
  }
  return true;
}

}  // namespace gep::lab
