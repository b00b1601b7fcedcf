#pragma once
// What one full run of a seed reached.

#include <cstdint>
#include <optional>

#include "app/run_driver.h"
#include "genome/run_setup.h"

namespace gep::lab {

struct SeedResult {
  std::uint32_t seed = 0;
  RunOutcome outcome;

  bool operator==(const SeedResult&) const = default;
};

// The evaluator of the calling thread for `settings`: the one of its last call when
// that was for the same settings, else a new one that keeps genes for run after run.
// Consecutive runs of a thread then find the genes its earlier runs evaluated (two
// thirds of a run's genes under gep's settings), which changes nothing in their
// outcomes; threads never share one.
PopulationEvaluator& ThreadEvaluator(const RunSetup& setup);

// The whole run of `seed` under `settings`, without a report file or console, with the
// thread's evaluator. Any number of threads may call it at once.
SeedResult RunSeedQuietly(const RunSetup& setup, std::uint32_t seed);

}  // namespace gep::lab
