#pragma once
// What one full run of a seed reached, and its one-line form for passing it between
// processes without losing a bit of the fitness.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/run_driver.h"

namespace gep::lab {

struct SeedResult {
  std::uint32_t seed = 0;
  RunOutcome outcome;

  bool Succeeded() const { return outcome.ending == RunEnding::MaximumFitness; }
  // The generation number in which fitness 200 was first reached.
  std::optional<std::int32_t> SuccessGeneration() const;
};

// The whole run of `seed` without a report file or console.
SeedResult RunSeedQuietly(std::uint32_t seed);

// "seed generations ending fitness program\n"; the fitness in its shortest exact form.
std::string EncodeSeedResult(const SeedResult& result);
// The inverse; nothing for a line that is not such a record.
std::optional<SeedResult> DecodeSeedResult(std::string_view line);

}  // namespace gep::lab
