/*
 * Runs one seed with no output; a successful run's success generation is its last listed one,
 * generationsListed - 1.
 */
#include "lab/seed_result.h"

namespace gep::lab {

std::optional<std::int32_t> SeedResult::SuccessGeneration() const {
  if (!Succeeded()) return std::nullopt;
  return outcome.generationsListed - 1;
}

SeedResult RunSeedQuietly(const Settings& settings, std::uint32_t seed) {
  return SeedResult{seed, RunQuietly(settings, seed)};
}

}  // namespace gep::lab
