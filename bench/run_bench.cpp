// A whole run into a report file, against its floor: the same report bytes written
// line by line with the same flushes and no evolution at all.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "app/run_driver.h"
#include "bench_support.h"
#include "genome/settings.h"
#include "report/report_writer.h"

namespace gep::bench {
namespace {

const Settings Defaults;
const std::int32_t GenerationLimit = Defaults.generationLimit;
const std::int32_t PopulationSize = Defaults.populationSize;

// One whole run of the reference seed, exactly as the program performs it, into a
// fresh report file.
void RunOnce(const TempFile& report) {
  std::istringstream input(report.name() + "\n");
  std::ostringstream console, errors;
  if (RunProgram(input, console, ReferenceSeed, errors) != 0) throw std::runtime_error("the run failed");
}

void WriteFloorOnce(const TempFile& report) {
  std::ofstream out(report.path(), std::ios::app);
  WriteLinesFlushed(out, ReferenceReportLines());
}

void SetGenerationCounter(benchmark::State& state) {
  state.counters["generations"] = static_cast<double>(GenerationLimit);
}

void BM_WholeRun(benchmark::State& state) {
  const TempFile report("run");
  for (auto _ : state) {
    state.PauseTiming();
    report.Remove();
    state.ResumeTiming();
    RunOnce(report);
  }
  SetGenerationCounter(state);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

void BM_ReportFloor(benchmark::State& state) {
  ReferenceReportLines();
  const TempFile report("floor");
  for (auto _ : state) {
    state.PauseTiming();
    report.Remove();
    state.ResumeTiming();
    WriteFloorOnce(report);
  }
  SetGenerationCounter(state);
}
BENCHMARK(BM_ReportFloor)->Unit(benchmark::kMillisecond);

// Run and floor alternately within each iteration, so that both see the same load
// of the machine; the ratio of their summed CPU and wall times is reported.
void BM_RunVersusFloor(benchmark::State& state) {
  ReferenceReportLines();
  const TempFile runReport("versus-run");
  const TempFile floorReport("versus-floor");
  double runCpu = 0, floorCpu = 0, runWall = 0, floorWall = 0;
  const auto measure = [](auto&& work, double& cpu, double& wall) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuNanoseconds();
    work();
    cpu += ThreadCpuNanoseconds() - cpuStart;
    wall += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wallStart).count();
  };
  bool runFirst = true;
  for (auto _ : state) {
    runReport.Remove();
    floorReport.Remove();
    const auto run = [&] { RunOnce(runReport); };
    const auto floor = [&] { WriteFloorOnce(floorReport); };
    if (runFirst) {
      measure(run, runCpu, runWall);
      measure(floor, floorCpu, floorWall);
    } else {
      measure(floor, floorCpu, floorWall);
      measure(run, runCpu, runWall);
    }
    runFirst = !runFirst;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["run_cpu_ms"] = runCpu / iterations / 1e6;
  state.counters["floor_cpu_ms"] = floorCpu / iterations / 1e6;
  state.counters["ratio_cpu"] = runCpu / floorCpu;
  state.counters["ratio_wall"] = runWall / floorWall;
}
BENCHMARK(BM_RunVersusFloor)->Unit(benchmark::kMillisecond);

// The floor of one generation: its 52 listing lines, each flushed, appended to a file
// that is started afresh every hundred listings, as a run's report is.
void BM_ListingFloor(benchmark::State& state) {
  const auto lines = ReferenceListingLines(GenerationLimit / 2);
  const TempFile report("listing");
  std::ofstream out(report.path(), std::ios::app);
  std::int64_t written = 0;
  for (auto _ : state) {
    if (++written % GenerationLimit == 0) {
      state.PauseTiming();
      out.close();
      report.Remove();
      out.open(report.path(), std::ios::app);
      state.ResumeTiming();
    }
    WriteLinesFlushed(out, lines);
  }
}
BENCHMARK(BM_ListingFloor)->Unit(benchmark::kMicrosecond);

// A stream buffer that discards everything: the report's formatting without I/O.
class DiscardingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// WriteGenerationListing into a stream that discards its bytes: the formatting cost.
void BM_ListingFormatting(benchmark::State& state) {
  const Population& population = ReferencePopulation(0);
  std::vector<double> fitnesses(PopulationSize);
  for (std::int32_t c = 0; c < PopulationSize; ++c) fitnesses[c] = 200.0 / (c + 1.0) + c * 1e-3;
  DiscardingBuffer discard;
  std::ostream report(&discard);
  std::ostringstream console;
  ReportWriter writer(Defaults, &report, &console);
  std::int32_t k = 0;
  for (auto _ : state) {
    writer.WriteGenerationListing(k, population.symbolic, fitnesses);
    k = (k + 1) % GenerationLimit;
  }
}
BENCHMARK(BM_ListingFormatting)->Unit(benchmark::kMicrosecond);

// Whole runs of consecutive seeds without report or console, as a batch runs them on
// one core: the runs per second of one worker. kept 1: every run with the one
// evaluator, keeping genes for one run (run_after_run 0) or for run after run (1, as a
// batch's worker does); kept 0: each run with an evaluator of its own.
void BM_QuietRuns(benchmark::State& state) {
  const bool kept = state.range(0) != 0;
  PopulationEvaluator evaluator(Defaults, GepFitnessCases(), state.range(1) != 0 ? KeptGenes::RunAfterRun : KeptGenes::OneRun);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    const RunOutcome outcome = kept ? RunQuietly(Defaults, GepFitnessCases(), seed++, evaluator)
                                       : RunQuietly(Defaults, GepFitnessCases(), seed++);
    benchmark::DoNotOptimize(outcome.bestFitness);
  }
  state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuietRuns)->ArgNames({"kept", "run_after_run"})->Args({1, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace gep::bench
