// A study's runs per second on one and on two worker threads (wall time), and the cost
// of keeping every run in the study's database.

#include <benchmark/benchmark.h>

#include <vector>

#include "lab/study.h"
#include "lab/study_runner.h"

namespace gep::bench {
namespace {

using lab::Study;
using lab::StudyTask;

// gep's own settings as one configuration, seeds 1 ... 400.
Study DefaultStudy() {
  Study study;
  study.seeds = {1, 400};
  study.variedKeys = {"head"};
  study.configurations = {lab::StudyConfiguration{0, {"6"}, Settings{}}};
  return study;
}

std::vector<StudyTask> TasksOf(const Study& study) {
  std::vector<StudyTask> tasks;
  for (std::uint32_t seed = study.seeds.first; seed <= study.seeds.last; ++seed) tasks.push_back({0, seed});
  return tasks;
}

void BM_StudyRuns(benchmark::State& state) {
  const Study study = DefaultStudy();
  const std::vector<StudyTask> tasks = TasksOf(study);
  const auto jobs = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    std::uint64_t stored = 0;
    lab::TaskCallbacks<lab::StudyRun> callbacks;
    callbacks.result = [&stored](lab::StudyRun&&) { ++stored; };
    lab::RunStudyTasks(study, tasks, jobs, callbacks);
    benchmark::DoNotOptimize(stored);
  }
  state.counters["runs_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * tasks.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StudyRuns)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gep::bench
