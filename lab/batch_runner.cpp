#include "lab/batch_runner.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace gep::lab {
namespace {

// What the workers hand to the calling thread: finished runs, the first failure and how
// many workers are still going. The lock is held only to move a result in or out.
class HandOff {
 public:
  void WorkerStarting() {
    const std::lock_guard lock(mutex_);
    ++running_;
  }

  void WorkerEnded() {
    {
      const std::lock_guard lock(mutex_);
      --running_;
    }
    news_.notify_one();
  }

  void Deliver(SeedResult result) {
    {
      const std::lock_guard lock(mutex_);
      arrivals_.push_back(std::move(result));
    }
    news_.notify_one();
  }

  void Fail(std::string message) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::move(message);
    }
    news_.notify_one();
  }

  struct News {
    bool allEnded = false;
    std::optional<std::string> failure;  // only once
  };

  // Waits for an arrival, a failure or the end of every worker, at most one poll
  // interval, and moves the arrivals into `arrivals` (which must be empty).
  News Wait(std::vector<SeedResult>& arrivals) {
    std::unique_lock lock(mutex_);
    news_.wait_for(lock, std::chrono::milliseconds(PollIntervalMilliseconds),
                   [this] { return !arrivals_.empty() || failure_ || running_ == 0; });
    arrivals.swap(arrivals_);
    return News{running_ == 0, std::exchange(failure_, std::nullopt)};
  }

 private:
  std::mutex mutex_;
  std::condition_variable news_;
  std::vector<SeedResult> arrivals_;
  std::optional<std::string> failure_;
  unsigned running_ = 0;
};

// The seeds still to run and whether the batch has been stopped, shared by the workers.
struct SeedQueue {
  SeedRange range;
  std::atomic<std::uint64_t> nextIndex{0};
  std::atomic<bool> stop{false};

  std::optional<std::uint32_t> Take() {
    if (stop.load(std::memory_order_relaxed)) return std::nullopt;
    const std::uint64_t index = nextIndex.fetch_add(1, std::memory_order_relaxed);
    if (index >= range.Count()) return std::nullopt;
    return static_cast<std::uint32_t>(range.first + index);
  }
};

void Work(SeedQueue& queue, const SeedRunner& run, HandOff& handOff) {
  for (auto seed = queue.Take(); seed; seed = queue.Take()) {
    try {
      handOff.Deliver(run(*seed));
    } catch (const std::exception& error) {
      queue.stop = true;
      handOff.Fail("the run of seed " + std::to_string(*seed) + " failed: " + error.what());
      break;
    } catch (...) {
      queue.stop = true;
      handOff.Fail("the run of seed " + std::to_string(*seed) + " failed");
      break;
    }
  }
  handOff.WorkerEnded();
}

// The worker threads; leaving the scope by any path stops them and waits for them.
class WorkerThreads {
 public:
  explicit WorkerThreads(SeedQueue& queue) : queue_(queue) {}
  ~WorkerThreads() {
    queue_.stop = true;
    for (std::thread& thread : threads_) thread.join();
  }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts `count` workers, or as many as the system allows but at least one.
  void Start(std::uint64_t count, const SeedRunner& run, HandOff& handOff) {
    for (std::uint64_t w = 0; w < count; ++w) {
      handOff.WorkerStarting();
      try {
        threads_.emplace_back(Work, std::ref(queue_), std::cref(run), std::ref(handOff));
      } catch (const std::system_error& error) {
        handOff.WorkerEnded();
        if (threads_.empty()) throw BatchError(std::string("cannot start a worker thread: ") + error.what());
        return;
      }
    }
  }

 private:
  SeedQueue& queue_;
  std::vector<std::thread> threads_;
};

// Results that arrived ahead of an earlier seed's, kept until the sequence reaches them.
class SeedOrder {
 public:
  SeedOrder(std::uint32_t first, const BatchCallbacks& callbacks) : next_(first), callbacks_(callbacks) {}

  void Add(SeedResult result) {
    if (result.seed != next_) {
      waiting_.emplace(result.seed, std::move(result));
      return;
    }
    Deliver(result);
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
  const BatchCallbacks& callbacks_;
  std::map<std::uint64_t, SeedResult> waiting_;
};

}  // namespace

BatchEnd RunSeeds(SeedRange range, unsigned jobs, const SeedRunner& run, const BatchCallbacks& callbacks) {
  HandOff handOff;
  SeedQueue queue{range};
  WorkerThreads workers(queue);
  workers.Start(std::clamp<std::uint64_t>(jobs, 1, range.Count()), run, handOff);

  SeedOrder order(range.first, callbacks);
  std::vector<SeedResult> arrivals;
  std::uint64_t finished = 0;
  bool failed = false;
  for (;;) {
    HandOff::News news = handOff.Wait(arrivals);
    finished += arrivals.size();
    for (SeedResult& result : arrivals) order.Add(std::move(result));
    arrivals.clear();
    if (news.failure) {
      failed = true;
      queue.stop = true;
      if (callbacks.failure) callbacks.failure(*news.failure);
    }
    if (!queue.stop && callbacks.stopRequested && callbacks.stopRequested()) queue.stop = true;
    if (callbacks.progress) callbacks.progress(finished);
    if (news.allEnded) break;
  }
  if (failed) return BatchEnd::Failed;
  return order.Delivered() == range.Count() ? BatchEnd::Completed : BatchEnd::Stopped;
}

BatchEnd RunBatch(const Settings& settings, SeedRange range, unsigned jobs, const BatchCallbacks& callbacks) {
  const SeedRunner run = [&settings](std::uint32_t seed) { return RunSeedQuietly(settings, seed); };
  return RunSeeds(range, jobs, run, callbacks);
}

std::vector<SeedResult> CollectBatch(const Settings& settings, SeedRange range, unsigned jobs) {
  std::vector<SeedResult> results;
  results.reserve(range.Count());
  std::string failure;
  BatchCallbacks callbacks;
  callbacks.result = [&results](const SeedResult& result) { results.push_back(result); };
  callbacks.failure = [&failure](const std::string& message) { failure = message; };
  if (RunBatch(settings, range, jobs, callbacks) == BatchEnd::Failed) throw BatchError(failure);
  return results;
}

unsigned AvailableCores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<unsigned>(cores) : 1u;
}

}  // namespace gep::lab
