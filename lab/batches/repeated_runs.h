#pragma once
// Seeds that gave the same run. With gep's generator, runs that draw their first
// population again and again can walk so far along the generator's cycle that different
// seeds meet on the same state, and from there make the same run: such runs are one
// result, not independent ones, and a success rate over them claims more than it has.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_driver.h"

namespace gep::lab {

// One number for a run's result: its ending, generations, best fitness and program and
// the generator's state at its end. Different runs get different numbers (but for a
// chance of about one in 2^64 per pair).
std::uint64_t RunFingerprint(const RunOutcome& outcome);

struct RepeatedRuns {
  std::uint64_t runs = 0;
  std::uint64_t distinct = 0;  // runs of a result no earlier seed gave
  // The first seed, in seed order, whose run an earlier seed gave, and that seed.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> first;
};

// The repeats among runs given as (fingerprint, seed), in any order.
RepeatedRuns FindRepeatedRuns(std::vector<std::pair<std::uint64_t, std::uint32_t>> runs);

// "Distinct runs: 200 of 200", and for repeats what they mean for the figures above.
std::string RepeatedRunsText(const RepeatedRuns& repeated);

}  // namespace gep::lab
