/*
 * Runs one seed per thread and keeps the run with the highest final best fitness. When a report is
 * wanted, each run writes its report into its own temporary file and reads it back. Otherwise a
 * run writes nothing and takes its program and constants from its outcome. Every run shares the
 * `stop` flag and a RunsProgress, and each fills only its own slot of the result and failure
 * vectors. The calling thread waits on a condition variable, asks about stopping and shows
 * progress between waits, and picks the best run only after every worker has joined.
 */
#include "python/fit_runs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "genome/allocation.h"
#include "genome/random_source.h"

namespace gep::python {
namespace {

// A file of the system's temporary folder, removed with this value.
class TemporaryReport {
 public:
  // mkstemp replaces the trailing XXXXXX in place and creates the file, so the name is unique. The
  // descriptor is closed at once because only the path is needed; the run reopens the file by
  // name.
  TemporaryReport() {
    std::string pattern = (std::filesystem::temp_directory_path() / "geplab-run-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) throw std::runtime_error("cannot create a temporary report file: " + std::string(std::strerror(errno)));
    close(descriptor);
    path_ = pattern;
  }
  // Removal errors go to an error_code rather than an exception, so destruction never throws.
  ~TemporaryReport() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // Copies are refused because two values would each remove the same file.
  TemporaryReport(const TemporaryReport&) = delete;
  TemporaryReport& operator=(const TemporaryReport&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How often the waiting thread asks whether the runs are to stop, and shows the progress.
constexpr std::chrono::milliseconds StopPoll{50};
constexpr std::chrono::seconds ProgressEvery{1};

// The latest figures of every run, written by the runs and read by the waiting thread.
class RunsProgress {
 public:
  // One empty slot per run, indexed by the run's position in `seeds`.
  explicit RunsProgress(std::size_t runs) : latest_(runs) {}

  // Called from the run threads; each call replaces the run's earlier figures, so only the latest
  // figures are kept.
  void Note(std::size_t run, const GenerationFigures& figures) {
    const std::lock_guard lock(mutex_);
    latest_[run] = figures;
  }

  // The generation is set only when every run has listed a scored generation, and it is the lowest
  // of them. For example, runs at 7, 5 and 9 give 5, but if one run has nothing yet the generation
  // stays at -1. Evaluations also count figures with nothing scored.
  FitProgress Summary(double seconds) const {
    const std::lock_guard lock(mutex_);
    FitProgress progress{.seconds = seconds};
    bool everyRunListed = true;
    std::int32_t slowest = std::numeric_limits<std::int32_t>::max();
    for (const std::optional<GenerationFigures>& figures : latest_) {
      if (!figures || figures->nothingScored) {
        everyRunListed = false;
      } else {
        slowest = std::min(slowest, figures->generation);
        progress.bestFitness = std::max(progress.bestFitness, figures->bestFitness);
      }
      if (figures) progress.evaluations += figures->evaluations;
    }
    if (everyRunListed) progress.generation = slowest;
    return progress;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::optional<GenerationFigures>> latest_;
};

// Stopped, and any value not listed, becomes Incomplete.
lab::ReportEnding EndingOf(RunEnding ending) {
  switch (ending) {
    case RunEnding::MaximumFitness:
      return lab::ReportEnding::MaximumFitness;
    case RunEnding::GenerationLimit:
      return lab::ReportEnding::GenerationLimit;
    case RunEnding::Extinction:
      return lab::ReportEnding::Extinction;
    case RunEnding::EvaluationBudget:
      return lab::ReportEnding::EvaluationBudget;
    case RunEnding::TimeLimit:
      return lab::ReportEnding::TimeLimit;
    case RunEnding::Stopped:
      break;
  }
  return lab::ReportEnding::Incomplete;
}

// The watch of a run: keeps every generation's figures, tells `progress` of each, and
// ends the run once `stop` is set.
GenerationWatch Recording(std::vector<GenerationFigures>& history, const std::atomic<bool>& stop,
                          const std::function<void(const GenerationFigures&)>& progress) {
  // The lambda captures by reference, so `history`, `stop` and `progress` must outlive the run
  // that calls it. Generations with nothing scored still reach `progress` but are kept out of the
  // history. Returning false ends the run after this generation.
  return [&history, &stop, &progress](const GenerationFigures& figures) {
    if (!figures.nothingScored) history.push_back(figures);
    progress(figures);
    return !stop.load();
  };
}

// One seed's run with nothing written (RunQuietly with a watch): the program and its
// constants from its outcome.
FittedRun RunUnwritten(const RunSetup& setup, std::uint32_t seed, const std::atomic<bool>& stop,
                       const std::function<void(const GenerationFigures&)>& progress) {
  RandomSource random(setup.settings.generator, seed);
  ReportWriter writer(setup.settings, nullptr, nullptr);
  PopulationEvaluator evaluator(setup.settings, setup.data);
  std::vector<GenerationFigures> history;
  RunOutcome outcome;
  try {
    outcome = PerformRun(setup.settings, setup.data, random, writer, evaluator, nullptr,
                         Recording(history, stop, progress), [&stop] { return stop.load(); });
  } catch (const AllocationFailure&) {
    throw std::bad_alloc();
  }
  FittedRun fitted;
  fitted.seed = seed;
  // A run with constants: the codes, then each gene's domain and constants, as listed.
  fitted.program = std::move(outcome.bestProgram) + outcome.bestConstants;
  fitted.bestFitness = outcome.bestFitness;
  fitted.maximumFitness = setup.MaximumFitness();
  fitted.evaluations = outcome.evaluations;
  fitted.ending = EndingOf(outcome.ending);
  fitted.history = std::move(history);
  return fitted;
}

// One seed's run into its report file, read back; it ends after the generation in hand
// once `stop` is set.
FittedRun RunIntoFile(const RunSetup& setup, std::uint32_t seed, const std::filesystem::path& file,
                      const std::atomic<bool>& stop, const std::function<void(const GenerationFigures&)>& progress) {
  RandomSource random(setup.settings.generator, seed);
  // A stream with no buffer discards whatever is written to it.
  std::ostream console(nullptr);  // progress lines go nowhere
  std::ostream errors(nullptr);
  std::vector<GenerationFigures> history;
  const int status = RunIntoReportFile(setup.settings, setup.data, random, file.string(), console, errors,
                                       Recording(history, stop, progress), [&stop] { return stop.load(); });
  // Status 1 is taken as out of memory; any other nonzero status is a report that could not be
  // written.
  if (status == 1) throw std::bad_alloc();
  if (status != 0) throw std::runtime_error("the report of the run could not be written to " + file.string());
  lab::ReportContents contents = lab::ReadReportFile(file);
  // The file is fresh for this run, so its last listed run is this run.
  if (contents.runs.empty() || contents.runs.back().damage) {
    throw std::runtime_error("the report of the run in " + file.string() + " cannot be read back");
  }
  lab::ReportRun& run = contents.runs.back();
  FittedRun fitted;
  fitted.seed = seed;
  fitted.program = std::move(run.bestProgram);
  fitted.bestFitness = history.empty() ? 0.0 : history.back().bestFitness;  // exact, where the report rounds
  fitted.maximumFitness = setup.MaximumFitness();
  fitted.evaluations = history.empty() ? 0 : history.back().evaluations;  // those of the listed generations
  fitted.ending = run.ending;
  fitted.history = std::move(history);
  return fitted;
}

// Bytes are copied unchanged and appended after whatever the report already holds. The stream
// state is checked after the flush, so a failed write is caught.
void AppendFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream source(from, std::ios::binary);
  std::ofstream target(to, std::ios::binary | std::ios::app);
  if (!target) throw std::runtime_error("cannot open the report file " + to.string() + " for appending");
  target << source.rdbuf();
  target.flush();
  if (!target) throw std::runtime_error("cannot write the report file " + to.string());
}

}  // namespace

FittedRun FitBestOfSeeds(const RunSetup& setup, std::span<const std::uint32_t> seeds,
                         const std::optional<std::filesystem::path>& report,
                         const std::function<bool()>& stopRequested, const ProgressShown& showProgress) {
  // Picking the best needs at least run 0.
  if (seeds.empty()) throw std::invalid_argument("at least one seed");
  // A report is written only to be kept.
  const bool written = report.has_value();
  // Each vector is indexed by seed position, and each worker touches only its own index, so they
  // need no lock. They are read only after the workers join.
  std::vector<std::optional<TemporaryReport>> files(seeds.size());
  std::vector<FittedRun> runs(seeds.size());
  std::vector<std::exception_ptr> failures(seeds.size());
  std::atomic<bool> stop{false};
  std::mutex finishing;
  std::condition_variable finished;
  std::size_t runsFinished = 0;
  RunsProgress progress(seeds.size());
  // Any exception is stored rather than left to end the thread. The counter is raised under
  // `finishing`, so the waiter cannot miss the last notification.
  const auto runOne = [&](std::size_t k) {
    const std::function<void(const GenerationFigures&)> noted = [&progress, k](const GenerationFigures& figures) {
      progress.Note(k, figures);
    };
    try {
      if (written) {
        // The temporary file lives in `files` until this function returns, so the kept run's file
        // still exists when it is appended.
        runs[k] = RunIntoFile(setup, seeds[k], files[k].emplace().Path(), stop, noted);
      } else {
        runs[k] = RunUnwritten(setup, seeds[k], stop, noted);
      }
    } catch (...) {
      failures[k] = std::current_exception();
    }
    const std::lock_guard lock(finishing);
    ++runsFinished;
    finished.notify_one();
  };
  {
    // The jthreads join when this block ends, so every run has finished before `runs` and
    // `failures` are read.
    std::vector<std::jthread> workers;
    for (std::size_t k = 0; k < seeds.size(); ++k) workers.emplace_back(runOne, k);
    const auto start = std::chrono::steady_clock::now();
    auto shown = start;
    std::unique_lock lock(finishing);
    // wait_for returns false after each 50 ms without all runs finished, and the body then runs
    // once.
    while (!finished.wait_for(lock, StopPoll, [&] { return runsFinished == seeds.size(); })) {
      // Once stop is set, nothing more is asked or shown; the loop only waits for each run to end
      // its current generation.
      if (stop.load()) continue;
      lock.unlock();  // the question and the progress line may wait for the interpreter
      // Called with the lock released, so workers can record their finishing meanwhile.
      if (stopRequested && stopRequested()) stop.store(true);
      const auto now = std::chrono::steady_clock::now();
      // `shown` moves only when a line is shown, so lines come about once a second, to within one
      // poll.
      if (showProgress && !stop.load() && now - shown >= ProgressEvery) {
        shown = now;
        showProgress(progress.Summary(std::chrono::duration<double>(now - start).count()));
      }
      lock.lock();
    }
  }
  // A stop outranks any failure, and no report is written.
  if (stop.load()) throw RunsStopped();
  // Only the first failure in seed order is rethrown.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  // Strict comparison keeps the first of equal ones: fitnesses 3, 5, 5 pick index 1.
  std::size_t best = 0;
  for (std::size_t k = 1; k < runs.size(); ++k) {
    if (runs[k].bestFitness > runs[best].bestFitness) best = k;
  }
  // `written` equals `report.has_value()`, so `files[best]` was emplaced whenever this runs.
  if (report) AppendFile(files[best]->Path(), *report);
  return std::move(runs[best]);
}

}  // namespace gep::python
