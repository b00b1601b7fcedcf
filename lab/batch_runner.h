#pragma once
// Full runs of a range of seeds spread over worker processes. The random generator is
// process-wide, so each worker is a process of its own; every run seeds the generator
// itself, which makes each result independent of the worker and of the order.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "lab/seed_arguments.h"
#include "lab/seed_result.h"

namespace gep::lab {

class BatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called after each finished run with the number of runs done so far.
using BatchProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// One result per seed, in seed order. One job runs the seeds in this process, one after
// another; more jobs fork that many workers (never more than there are seeds), which
// take the next seed from a shared counter. Throws BatchError when a worker fails.
std::vector<SeedResult> RunBatch(SeedRange range, unsigned jobs, const BatchProgress& progress = {});

// The number of processors online, at least 1: the default worker count.
unsigned AvailableCores();

}  // namespace gep::lab
