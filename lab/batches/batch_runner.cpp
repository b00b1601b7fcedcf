/*
 * Adapts the generic task pool to seeds: task index i runs seed range.first + i. The pool hands
 * results over in arrival order, and SeedOrder holds each one back until every lower seed has been
 * delivered, so the caller's result callback sees seeds in increasing order. Progress, failure and
 * stop callbacks pass through unchanged. CollectBatch builds on RunBatch, gathering the ordered
 * results into a vector and turning a failed batch into a BatchError.
 */
#include "lab/batches/batch_runner.h"

#include <unistd.h>

#include <map>
#include <utility>

namespace gep::lab {
namespace {

// Results that arrived ahead of an earlier seed's, kept until the sequence reaches them.
class SeedOrder {
 public:
  SeedOrder(std::uint32_t first, const BatchCallbacks& callbacks) : next_(first), callbacks_(callbacks) {}

  void Add(SeedResult result) {
    // Out of turn: with first seed 10, seed 12 arriving before 10 and 11 is parked in the map
    // under its seed.
    if (result.seed != next_) {
      waiting_.emplace(result.seed, std::move(result));
      return;
    }
    Deliver(result);
    // The map is sorted by seed, so after a delivery the loop drains the waiting seeds while they
    // continue the sequence, erasing each one. Example: waiting {11, 12, 14}, seed 10 arrives: 10,
    // 11 and 12 are delivered and 14 waits for 13.
    for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_; it = waiting_.erase(it)) {
      Deliver(it->second);
    }
  }

  std::uint64_t Delivered() const { return delivered_; }

 private:
  void Deliver(const SeedResult& result) {
    if (callbacks_.result) callbacks_.result(result);
    ++next_;
    ++delivered_;
  }

  std::uint64_t next_;
  std::uint64_t delivered_ = 0;
  // Held by reference: RunSeeds keeps both the callbacks and the SeedOrder alive for the whole
  // batch.
  const BatchCallbacks& callbacks_;
  std::map<std::uint64_t, SeedResult> waiting_;
};

}  // namespace

BatchEnd RunSeeds(SeedRange range, unsigned jobs, const SeedRunner& run, const BatchCallbacks& callbacks) {
  SeedOrder order(range.first, callbacks);
  TaskCallbacks<SeedResult> inArrivalOrder;
  // The pool calls this on the calling thread only, so the SeedOrder needs no lock.
  inArrivalOrder.result = [&order](SeedResult&& result) { order.Add(std::move(result)); };
  inArrivalOrder.progress = callbacks.progress;
  inArrivalOrder.failure = callbacks.failure;
  inArrivalOrder.stopRequested = callbacks.stopRequested;
  // Index to seed: task 3 of a range starting at 100 runs seed 103.
  const std::function<SeedResult(std::uint64_t)> runTask = [&](std::uint64_t index) {
    return run(static_cast<std::uint32_t>(range.first + index));
  };
  const std::function<std::string(std::uint64_t)> name = [&](std::uint64_t index) {
    return "the run of seed " + std::to_string(range.first + index);
  };
  // Results still waiting when a stop or failure ends the pool are never delivered, because an
  // earlier seed never arrived.
  return RunTasks(range.Count(), jobs, runTask, name, inArrivalOrder);
}

BatchEnd RunBatch(const RunSetup& setup, SeedRange range, unsigned jobs, const BatchCallbacks& callbacks) {
  const SeedRunner run = [&setup](std::uint32_t seed) { return RunSeedQuietly(setup, seed); };
  return RunSeeds(range, jobs, run, callbacks);
}

std::vector<SeedResult> CollectBatch(const RunSetup& setup, SeedRange range, unsigned jobs) {
  std::vector<SeedResult> results;
  results.reserve(range.Count());
  std::string failure;
  BatchCallbacks callbacks;
  callbacks.result = [&results](const SeedResult& result) { results.push_back(result); };
  callbacks.failure = [&failure](const std::string& message) { failure = message; };
  // The pool calls the failure callback once before it returns Failed, so `failure` holds that
  // message here.
  if (RunBatch(setup, range, jobs, callbacks) == BatchEnd::Failed) throw BatchError(failure);
  return results;
}

unsigned AvailableCores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on error; that case and 0 count as one core.
  return cores > 0 ? static_cast<unsigned>(cores) : 1u;
}

}  // namespace gep::lab
