// A study's runs per second on one and on two worker threads (wall time), and the cost
// of keeping every run in the study's database.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "lab/studies/study.h"
#include "lab/studies/study_database.h"
#include "lab/studies/study_runner.h"

namespace gep::bench {
namespace {

using lab::Study;
using lab::StudyTask;

// gep's own settings as one configuration, seeds 1 ... 400.
Study DefaultStudy() {
  Study study;
  study.seeds = {1, 400};
  study.variedKeys = {"head"};
  study.configurations = {lab::StudyConfiguration{0, {"6"}, RunSetup{}, {}, {}}};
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
BENCHMARK(BM_StudyRuns)->ArgName("jobs")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same runs on one thread with and without storing each as gep-lab study stores it,
// alternately in every iteration so that both meet the same machine: the difference is
// the database's share of a study's time (the counter database_share, in per cent).
void BM_StudyRunsStored(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Study study = DefaultStudy();
  const std::vector<StudyTask> tasks = TasksOf(study);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("gep-study-bench-" + std::to_string(getpid()) + ".sqlite");
  const auto removeDatabase = [&path] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  };
  Clock::duration plain{}, stored{};
  for (auto _ : state) {
    const auto plainStart = Clock::now();
    lab::TaskCallbacks<lab::StudyRun> counting;
    std::uint64_t runs = 0;
    counting.result = [&runs](lab::StudyRun&&) { ++runs; };
    lab::RunStudyTasks(study, tasks, 1, counting);
    benchmark::DoNotOptimize(runs);
    plain += Clock::now() - plainStart;

    removeDatabase();
    const auto storedStart = Clock::now();
    {
      lab::StudyDatabase database(path, study, lab::StudyDescription(study));
      lab::TaskCallbacks<lab::StudyRun> storing;
      storing.result = [&database](lab::StudyRun&& run) { database.Add(run); };
      storing.progress = [&database](std::uint64_t) { database.CommitIfDue(); };
      lab::RunStudyTasks(study, tasks, 1, storing);
      database.Commit();
    }
    stored += Clock::now() - storedStart;
  }
  removeDatabase();
  state.counters["database_share"] =
      100.0 * (std::chrono::duration<double>(stored).count() / std::chrono::duration<double>(plain).count() - 1.0);
}
BENCHMARK(BM_StudyRunsStored)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace gep::bench
