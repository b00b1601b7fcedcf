// The hand-over of results in gep-lab's task pool beside its plain form in the same run:
// workers that leave their results for the calling thread's next poll (the pool's
// HandOff) against workers that wake it for each result. The tasks are whole quiet runs
// of consecutive seeds, as a batch runs them, on one worker and on two. Process CPU
// time (every thread) and wall time; the counter switches_per_task gives the context
// switches of the process per task, the cost that waking adds.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "genome/run_setup.h"
#include "genome/settings.h"
#include "lab/batches/seed_result.h"
#include "lab/batches/task_pool.h"

namespace gep::bench {
namespace {

using lab::SeedResult;

// The plain hand-over: the pool's HandOff, except that each result wakes the calling
// thread.
class WakingHandOff {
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
  lab::task_pool_detail::HandOff<SeedResult>::News Wait(std::vector<SeedResult>& arrivals) {
    std::unique_lock lock(mutex_);
    news_.wait_for(lock, std::chrono::milliseconds(lab::PollIntervalMilliseconds),
                   [this] { return !arrivals_.empty() || running_ == 0; });
    arrivals.swap(arrivals_);
    return {running_ == 0, std::nullopt};
  }

 private:
  std::mutex mutex_;
  std::condition_variable news_;
  std::vector<SeedResult> arrivals_;
  unsigned running_ = 0;
};

// Seeds first ... first + count - 1 on `jobs` workers through `handOff`, the calling
// thread collecting the results as RunTasks does; returns the sum of their best fitnesses.
template <class HandOffType>
double RunSeeds(std::uint32_t first, std::uint32_t count, unsigned jobs) {
  const RunSetup settings;
  HandOffType handOff;
  std::atomic<std::uint32_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < jobs; ++w) {
    handOff.WorkerStarting();
    workers.emplace_back([&] {
      for (std::uint32_t task = next++; task < count; task = next++) {
        handOff.Deliver(lab::RunSeedQuietly(settings, first + task));
      }
      handOff.WorkerEnded();
    });
  }
  double total = 0.0;
  std::vector<SeedResult> arrivals;
  for (;;) {
    const auto news = handOff.Wait(arrivals);
    for (const SeedResult& result : arrivals) total += result.outcome.bestFitness;
    arrivals.clear();
    if (news.allEnded) break;
  }
  for (std::thread& worker : workers) worker.join();
  return total;
}

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

// 200 seeds per iteration, the next 200 in the next, so that both forms meet the same runs.
template <class HandOffType>
void BM_ResultHandOver(benchmark::State& state) {
  constexpr std::uint32_t SeedsPerIteration = 200;
  const auto jobs = static_cast<unsigned>(state.range(0));
  std::uint32_t first = 1;
  const long switchesBefore = ContextSwitches();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunSeeds<HandOffType>(first, SeedsPerIteration, jobs));
    first += SeedsPerIteration;
  }
  const auto tasks = static_cast<double>(state.iterations() * SeedsPerIteration);
  state.counters["switches_per_task"] = static_cast<double>(ContextSwitches() - switchesBefore) / tasks;
  state.counters["per_task"] =
      benchmark::Counter(tasks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_ResultHandOver, lab::task_pool_detail::HandOff<SeedResult>)
    ->Name("BM_ResultHandOver/at_the_poll")
    ->ArgName("jobs")->Arg(1)->Arg(2)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ResultHandOver, WakingHandOff)
    ->Name("BM_ResultHandOver/woken")
    ->ArgName("jobs")->Arg(1)->Arg(2)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gep::bench
