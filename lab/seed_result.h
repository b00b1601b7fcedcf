#pragma once
// What one full run of a seed reached.

#include <cstdint>
#include <optional>

#include "app/run_driver.h"
#include "genome/settings.h"

namespace gep::lab {

struct SeedResult {
  std::uint32_t seed = 0;
  RunOutcome outcome;

  bool Succeeded() const { return outcome.ending == RunEnding::MaximumFitness; }
  // The generation number in which the maximum fitness was first reached.
  std::optional<std::int32_t> SuccessGeneration() const;

  bool operator==(const SeedResult&) const = default;
};

// The whole run of `seed` under `settings`, without a report file or console. Runs
// share nothing, so any number of threads may call it at once.
SeedResult RunSeedQuietly(const Settings& settings, std::uint32_t seed);

}  // namespace gep::lab
