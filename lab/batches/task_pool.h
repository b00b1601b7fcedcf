#pragma once
// Independent tasks 0 ... count - 1 on a pool of threads. Each worker takes the next
// task from a shared counter; tasks share nothing, so every result is independent of
// the worker, of the number of workers and of the order in which tasks finish. The
// calling thread receives the results as they arrive and looks after stop requests and
// progress meanwhile.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "genome/allocation.h"
#include "lab/batches/batch_end.h"

namespace gep::lab {

class BatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How often the calling thread looks at stop requests and progress while it waits.
inline constexpr int PollIntervalMilliseconds = 100;


// Everything is called on the thread that runs the tasks, never on a worker.
template <typename Result>
struct TaskCallbacks {
  // Each result, in the order of arrival.
  std::function<void(Result&&)> result;
  // How many tasks have finished: after arrivals and at least every PollInterval.
  std::function<void(std::uint64_t finished)> progress;
  // A task threw: which one and why. Called once, as soon as it is known.
  std::function<void(const std::string& message)> failure;
  // Asked at least every PollInterval; true stops the tasks.
  std::function<bool()> stopRequested;
};

namespace task_pool_detail {

// What the workers hand to the calling thread: finished results, the first failure and
// how many workers are still going. The lock is held only to move a result in or out.
template <typename Result>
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

  // The calling thread is not woken for a result: it collects the arrivals at its next
  // poll. A wake-up per result cost a system call and a switch of threads per run,
  // some 4 % of a batch's time.
  void Deliver(Result result) {
    const std::lock_guard lock(mutex_);
    arrivals_.push_back(std::move(result));
  }

  void Fail(std::string message) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::move(message);
    }
    news_.notify_one();
  }

  // A task ran out of memory: not a failure of the task but of the whole program.
  void RanOutOfMemory() {
    {
      const std::lock_guard lock(mutex_);
      outOfMemory_ = true;
    }
    news_.notify_one();
  }

  struct News {
    bool allEnded = false;
    std::optional<std::string> failure;  // only once
    bool outOfMemory = false;  // only once
  };

  // Waits for a failure or the end of every worker, at most one poll interval, and
  // moves the arrivals into `arrivals` (which must be empty).
  News Wait(std::vector<Result>& arrivals) {
    std::unique_lock lock(mutex_);
    news_.wait_for(lock, std::chrono::milliseconds(PollIntervalMilliseconds),
                   [this] { return failure_ || outOfMemory_ || running_ == 0; });
    arrivals.swap(arrivals_);
    return News{running_ == 0, std::exchange(failure_, std::nullopt), std::exchange(outOfMemory_, false)};
  }

 private:
  std::mutex mutex_;
  std::condition_variable news_;
  std::vector<Result> arrivals_;
  std::optional<std::string> failure_;
  bool outOfMemory_ = false;
  unsigned running_ = 0;
};

// The tasks still to run and whether the pool has been stopped, shared by the workers.
struct TaskQueue {
  std::uint64_t count = 0;
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> stop{false};

  std::optional<std::uint64_t> Take() {
    if (stop.load(std::memory_order_relaxed)) return std::nullopt;
    const std::uint64_t index = next.fetch_add(1, std::memory_order_relaxed);
    if (index >= count) return std::nullopt;
    return index;
  }
};

template <typename Result>
void Work(TaskQueue& queue, const std::function<Result(std::uint64_t)>& run,
          const std::function<std::string(std::uint64_t)>& name, HandOff<Result>& handOff) {
  for (auto task = queue.Take(); task; task = queue.Take()) {
    try {
      handOff.Deliver(run(*task));
    } catch (const std::bad_alloc&) {
      queue.stop = true;
      handOff.RanOutOfMemory();
      break;
    } catch (const AllocationFailure&) {  // a run's named buffer: the heap is exhausted all the same
      queue.stop = true;
      handOff.RanOutOfMemory();
      break;
    } catch (const std::exception& error) {
      queue.stop = true;
      handOff.Fail(name(*task) + " failed: " + error.what());
      break;
    } catch (...) {
      queue.stop = true;
      handOff.Fail(name(*task) + " failed");
      break;
    }
  }
  handOff.WorkerEnded();
}

// The worker threads; leaving the scope by any path stops them and waits for them.
class WorkerThreads {
 public:
  explicit WorkerThreads(TaskQueue& queue) : queue_(queue) {}
  ~WorkerThreads() {
    queue_.stop = true;
    for (std::thread& thread : threads_) thread.join();
  }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts `count` workers, or as many as the system allows but at least one.
  template <typename Result>
  void Start(std::uint64_t count, const std::function<Result(std::uint64_t)>& run,
             const std::function<std::string(std::uint64_t)>& name, HandOff<Result>& handOff) {
    for (std::uint64_t w = 0; w < count; ++w) {
      handOff.WorkerStarting();
      try {
        threads_.emplace_back(Work<Result>, std::ref(queue_), std::cref(run), std::cref(name), std::ref(handOff));
      } catch (const std::system_error& error) {
        handOff.WorkerEnded();
        if (threads_.empty()) throw BatchError(std::string("cannot start a worker thread: ") + error.what());
        return;
      }
    }
  }

 private:
  TaskQueue& queue_;
  std::vector<std::thread> threads_;
};

}  // namespace task_pool_detail

// Runs tasks 0 ... count - 1 on min(jobs, count) threads and returns when all of them
// have ended. `name` says which task failed ("the run of seed 7"). A stop request or a
// failed task stops the pool: no worker starts another task, the tasks under way finish
// and are delivered. Throws BatchError when no worker thread can be started, and
// std::bad_alloc, once every worker has ended, when a task ran out of memory.
template <typename Result>
BatchEnd RunTasks(std::uint64_t count, unsigned jobs, const std::function<Result(std::uint64_t)>& run,
                  const std::function<std::string(std::uint64_t)>& name, const TaskCallbacks<Result>& callbacks) {
  using namespace task_pool_detail;
  HandOff<Result> handOff;
  TaskQueue queue{count};
  WorkerThreads workers(queue);
  if (count > 0) workers.Start(std::clamp<std::uint64_t>(jobs, 1, count), run, name, handOff);

  std::vector<Result> arrivals;
  std::uint64_t finished = 0;
  bool failed = false;
  bool outOfMemory = false;
  while (count > 0) {
    typename HandOff<Result>::News news = handOff.Wait(arrivals);
    finished += arrivals.size();
    for (Result& result : arrivals) {
      if (callbacks.result) callbacks.result(std::move(result));
    }
    arrivals.clear();
    if (news.outOfMemory) outOfMemory = queue.stop = true;
    if (news.failure) {
      failed = true;
      queue.stop = true;
      if (callbacks.failure) callbacks.failure(*news.failure);
    }
    if (!queue.stop && callbacks.stopRequested && callbacks.stopRequested()) queue.stop = true;
    if (callbacks.progress) callbacks.progress(finished);
    if (news.allEnded) break;
  }
  if (outOfMemory) throw std::bad_alloc();
  if (failed) return BatchEnd::Failed;
  return finished == count ? BatchEnd::Completed : BatchEnd::Stopped;
}

}  // namespace gep::lab
