#pragma once
// What one full run of a seed reached.

#include <cstdint>
#include <optional>

#include "app/run_driver.h"
#include "genome/run_setup.h"
#include "lab/reports/fit_figures.h"

namespace gep::lab {

struct SeedResult {
  std::uint32_t seed = 0;
  RunOutcome outcome;
  ProgramFit fit = {};  // of its best program, on the training rows and the held-out rows

  bool operator==(const SeedResult&) const = default;
};

// The evaluator of the calling thread for `settings`: the one of its last call when
// that was for the same settings, else a new one that keeps genes for run after run.
// Consecutive runs of a thread then find the genes its earlier runs evaluated (two
// thirds of a run's genes under gep's settings), which changes nothing in their
// outcomes; threads never share one.
PopulationEvaluator& ThreadEvaluator(const RunSetup& setup);

// The fit of the best program of `outcome` on the setup's training and held-out rows;
// none for a run that listed no generation.
ProgramFit FitOfBestProgram(const RunSetup& setup, const RunOutcome& outcome);

// The whole run of `seed` under `settings`, without a report file or console, with the
// thread's evaluator, and the fit of its best program (about 2 % of a run of gep's
// settings: bench/best_program_fit_bench.cpp). Any number of threads may call it at once.
SeedResult RunSeedQuietly(const RunSetup& setup, std::uint32_t seed);

}  // namespace gep::lab
