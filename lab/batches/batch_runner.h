#pragma once
// Full runs of a range of seeds on a pool of threads. Each worker takes the next seed
// from a shared counter; runs share nothing, so every result is independent of the
// worker, of the number of workers and of the order in which runs finish. The calling
// thread receives the results in seed order, as they arrive.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "genome/settings.h"
#include "lab/batches/seed_result.h"
#include "lab/batches/task_pool.h"
#include "lab/inputs/seed_arguments.h"

namespace gep::lab {

// The whole run of one seed; called by the workers, several at once.
using SeedRunner = std::function<SeedResult(std::uint32_t seed)>;

// Everything is called on the thread that runs the batch, never on a worker.
struct BatchCallbacks {
  // Each run of the unbroken sequence of finished seeds from the first, in seed order.
  // A run that finishes before an earlier seed's run waits until that one is delivered.
  std::function<void(const SeedResult&)> result;
  // How many runs have finished, in any order: after arrivals and at least every
  // PollInterval.
  std::function<void(std::uint64_t finished)> progress;
  // A run threw: which seed and why. Called once, as soon as it is known.
  std::function<void(const std::string& message)> failure;
  // Asked at least every PollInterval; true stops the batch.
  std::function<bool()> stopRequested;
};

// Runs the seeds of `range` on min(jobs, seeds) threads and returns when all of them
// have ended. A stop request or a failed run stops the batch: no worker starts another
// seed, the runs under way finish and are delivered when they continue the sequence.
// Throws BatchError when no worker thread can be started.
BatchEnd RunSeeds(SeedRange range, unsigned jobs, const SeedRunner& run, const BatchCallbacks& callbacks);

// RunSeeds with the whole quiet run of `setup` for each seed, each with the fit of its
// best program.
BatchEnd RunBatch(const RunSetup& setup, SeedRange range, unsigned jobs, const BatchCallbacks& callbacks);

// Every result of the batch, in seed order; throws BatchError when a run fails.
std::vector<SeedResult> CollectBatch(const RunSetup& setup, SeedRange range, unsigned jobs);

// The number of processors online, at least 1: the default worker count.
unsigned AvailableCores();

}  // namespace gep::lab
