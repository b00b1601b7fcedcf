// Runs the benchmarks and ends with the figures that matter for a run: the whole run
// against the floor of writing its report, one generation pass against the floor of
// writing one generation's listing, and whole quiet runs per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Console output as usual, then a summary built from the median (or the only) run
// of each benchmark, in nanoseconds.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps one Figures per benchmark name, skipping failed runs and every aggregate except the
  // median. A median replaces plain runs of its name, but later plain runs never replace a median.
  // The runs are then passed on for the usual console output.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
      const std::string& args = run.run_name.args;
      // Keys look like "BM_QuietRuns/kept:1/run_after_run:1", the form Finalize looks up.
      // operator[] creates a zero entry with fromMedian false on first sight.
      Figures& figures = figures_[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
      if (figures.fromMedian && !median) continue;
      // The multiplier for milliseconds is 1e3, so a 2.5 ms time becomes 2.5 * 1e6 = 2.5e6 ns.
      const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      figures = {run.GetAdjustedCPUTime() * toNanoseconds, run.GetAdjustedRealTime() * toNanoseconds, median,
                 run.counters};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Each summary line appears only when its benchmark ran, so a filtered run prints a partial
  // summary.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSummary (CPU time of the benchmark thread, user and system; wall time in brackets)\n");
    const Figures* run = Find("BM_WholeRun");
    const Figures* floor = Find("BM_ReportFloor");
    if (run && floor) {
      const double generations = Counter(*run, "generations");
      std::printf("  whole run           %9.3f ms  (%.3f)\n", run->cpu / 1e6, run->wall / 1e6);
      std::printf("  report floor        %9.3f ms  (%.3f)\n", floor->cpu / 1e6, floor->wall / 1e6);
      std::printf("  run / floor         %9.3f     (%.3f)   target <= 1.25\n", run->cpu / floor->cpu,
                  run->wall / floor->wall);
      // For example, a 30 ms run, a 25 ms floor and 100 generations give (30e6 - 25e6) / 100 / 1e3
      // = 50.0 us.
      std::printf("  run - floor         %9.1f us per generation\n", (run->cpu - floor->cpu) / generations / 1e3);
    }
    if (const Figures* versus = Find("BM_RunVersusFloor")) {
      std::printf("  interleaved         %9.3f     (%.3f)   run / floor, measured alternately\n",
                  Counter(*versus, "ratio_cpu"), Counter(*versus, "ratio_wall"));
    }
    const Figures* listing = Find("BM_ListingFloor");
    if (listing) std::printf("  listing floor       %9.0f ns  (%.0f), one generation's 52 lines\n", listing->cpu, listing->wall);
    // Only these argument values of the pass benchmark are summarized; a missing one is skipped.
    for (const char* generation : {"0", "50"}) {
      const Figures* pass = Find(std::string("BM_GenerationPass/generation:") + generation);
      if (pass == nullptr) continue;
      std::printf("  pass, generation %-2s %9.0f ns  (%.0f)\n", generation, pass->cpu, pass->wall);
      if (listing) {
        std::printf("    pass / listing    %9.3f     (%.3f)\n", pass->cpu / listing->cpu, pass->wall / listing->wall);
      }
    }
    for (const char* generation : {"0", "10"}) {
      const Figures* large = Find(std::string("BM_LargeGeneration/generation:") + generation);
      if (large == nullptr) continue;
      std::printf("  large generation %-2s %9.2f ms  (%.2f), 1000 chromosomes on 1000 rows of 3 variables\n", generation,
                  large->cpu / 1e6, large->wall / 1e6);
    }
    if (const Figures* quiet = Find("BM_QuietRuns/kept:1/run_after_run:1")) {
      // For example, 250,000 ns of CPU per run prints 4000 per second and 250.0 us.
      std::printf("  quiet runs          %9.0f per second on one core, %.1f us per run (one evaluator, as a batch's worker)\n",
                  1e9 / quiet->cpu, quiet->cpu / 1e3);
    }
    if (const Figures* alone = Find("BM_QuietRuns/kept:0/run_after_run:0")) {
      std::printf("    each on its own   %9.0f per second on one core, %.1f us per run\n", 1e9 / alone->cpu, alone->cpu / 1e3);
    }
    if (const Figures* store = Find("BM_StudyDatabaseAdd/rows_per_commit:1000")) {
      // Nanoseconds per stored run: 50,000 items per second give 1e9 / 50,000 = 20,000 ns, printed
      // as 20.0 us.
      const double perRun = 1e9 / Counter(*store, "items_per_second");
      std::printf("  study database      %9.1f us per run stored (wall, 1000 rows a commit)", perRun / 1e3);
      if (const Figures* quiet = Find("BM_QuietRuns/kept:1/run_after_run:1")) std::printf(", %.1f %% of a quiet run", 100 * perRun / quiet->cpu);
      std::printf("\n");
    }
    const Figures* studyOne = Find("BM_StudyRuns/jobs:1");
    const Figures* studyTwo = Find("BM_StudyRuns/jobs:2");
    if (studyOne && studyTwo) {
      const double one = Counter(*studyOne, "runs_per_s");
      const double two = Counter(*studyTwo, "runs_per_s");
      std::printf("  study runs          %9.0f per second on 1 thread, %.0f on 2 (wall): %.2f x   target >= 1.8 on 2 cores\n",
                  one, two, two / one);
    }
    if (const Figures* stored = Find("BM_StudyRunsStored")) {
      std::printf("  study database      %9.1f %% of a study's time at default settings (interleaved)   target < 5\n",
                  Counter(*stored, "database_share"));
    }
    // gep-lab seed tests the 2^31 states below the twin bit; the target is 60 s on 2 cores.
    constexpr double SearchedStates = 2147483648.0;
    if (const Figures* filter = Find("BM_FirstRootsFilter")) {
      const double rate = Counter(*filter, "items_per_second");
      // The whole-search time assumes two threads each at this one-core rate: a rate of 20e6 gives
      // 2^31 / 40e6, about 54 s.
      std::printf("  seed filter         %9.1f M states per second on one core: %.0f s for a whole search on 2\n",
                  rate / 1e6, SearchedStates / (2 * rate));
    }
    if (const Figures* search = Find("BM_StateSearch/jobs:2")) {
      const double rate = Counter(*search, "items_per_second");
      // This rate is already measured on two threads, so it is not doubled.
      std::printf("  seed search         %9.1f M states per second on 2 threads (wall): %.0f s for a whole search\n",
                  rate / 1e6, SearchedStates / rate);
    }
  }

 private:
  // Times are in nanoseconds. fromMedian keeps a repetition's median from being replaced by its
  // individual runs.
  struct Figures {
    double cpu = 0;
    double wall = 0;
    bool fromMedian = false;
    benchmark::UserCounters counters;
  };

  // Null when the benchmark did not run or was filtered out.
  const Figures* Find(const std::string& name) const {
    const auto found = figures_.find(name);
    return found == figures_.end() ? nullptr : &found->second;
  }

  static double Counter(const Figures& figures, const std::string& name) {
    const auto found = figures.counters.find(name);
    // A missing counter reads as 0.0.
    return found == figures.counters.end() ? 0.0 : found->second.value;
  }

  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows, so anything left over is unknown and ends the program
  // before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
