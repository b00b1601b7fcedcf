#include "python/fit_runs.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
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
  TemporaryReport() {
    std::string pattern = (std::filesystem::temp_directory_path() / "geplab-run-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) throw std::runtime_error("cannot create a temporary report file: " + std::string(std::strerror(errno)));
    close(descriptor);
    path_ = pattern;
  }
  ~TemporaryReport() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TemporaryReport(const TemporaryReport&) = delete;
  TemporaryReport& operator=(const TemporaryReport&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How often the waiting thread asks whether the runs are to stop.
constexpr std::chrono::milliseconds StopPoll{50};

// Whether the outcome of a run holds its whole best program: a run without constants,
// whose chromosome is its codes alone, need not write a report to be read back.
bool OutcomeHoldsProgram(const Settings& settings) { return !settings.HasConstants(); }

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

// The watch of a run: keeps every generation's figures and ends the run once `stop` is set.
GenerationWatch Recording(std::vector<GenerationFigures>& history, const std::atomic<bool>& stop) {
  return [&history, &stop](const GenerationFigures& figures) {
    history.push_back(figures);
    return !stop.load();
  };
}

// One seed's run with nothing written (RunQuietly with a watch): the program from its outcome.
FittedRun RunUnwritten(const RunSetup& setup, std::uint32_t seed, const std::atomic<bool>& stop) {
  RandomSource random(setup.settings.generator, seed);
  ReportWriter writer(setup.settings, nullptr, nullptr);
  PopulationEvaluator evaluator(setup.settings, setup.data);
  std::vector<GenerationFigures> history;
  RunOutcome outcome;
  try {
    outcome = PerformRun(setup.settings, setup.data, random, writer, evaluator, nullptr, Recording(history, stop),
                         [&stop] { return stop.load(); });
  } catch (const AllocationFailure&) {
    throw std::bad_alloc();
  }
  FittedRun fitted;
  fitted.seed = seed;
  fitted.program = std::move(outcome.bestProgram);
  fitted.bestFitness = outcome.bestFitness;
  fitted.maximumFitness = setup.MaximumFitness();
  fitted.ending = EndingOf(outcome.ending);
  fitted.history = std::move(history);
  fitted.evaluations = outcome.evaluations;
  return fitted;
}

// One seed's run into its report file, read back; it ends after the generation in hand
// once `stop` is set.
FittedRun RunIntoFile(const RunSetup& setup, std::uint32_t seed, const std::filesystem::path& file,
                      const std::atomic<bool>& stop) {
  RandomSource random(setup.settings.generator, seed);
  std::ostream console(nullptr);  // progress lines go nowhere
  std::ostream errors(nullptr);
  std::vector<GenerationFigures> history;
  const int status = RunIntoReportFile(setup.settings, setup.data, random, file.string(), console, errors,
                                       Recording(history, stop), [&stop] { return stop.load(); });
  if (status == 1) throw std::bad_alloc();
  if (status != 0) throw std::runtime_error("the report of the run could not be written to " + file.string());
  lab::ReportContents contents = lab::ReadReportFile(file);
  if (contents.runs.empty() || contents.runs.back().damage) {
    throw std::runtime_error("the report of the run in " + file.string() + " cannot be read back");
  }
  lab::ReportRun& run = contents.runs.back();
  FittedRun fitted;
  fitted.seed = seed;
  fitted.program = std::move(run.bestProgram);
  fitted.bestFitness = history.empty() ? 0.0 : history.back().bestFitness;  // exact, where the report rounds
  fitted.maximumFitness = setup.MaximumFitness();
  fitted.ending = run.ending;
  // The watch saw every listed generation's count; a run that never listed one made only draws.
  fitted.evaluations = history.empty() ? 0 : history.back().evaluations;
  fitted.history = std::move(history);
  return fitted;
}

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
                         const std::function<bool()>& stopRequested) {
  if (seeds.empty()) throw std::invalid_argument("at least one seed");
  // A report is written only to be kept or read back.
  const bool written = report.has_value() || !OutcomeHoldsProgram(setup.settings);
  std::vector<std::optional<TemporaryReport>> files(seeds.size());
  std::vector<FittedRun> runs(seeds.size());
  std::vector<std::exception_ptr> failures(seeds.size());
  std::atomic<bool> stop{false};
  std::mutex finishing;
  std::condition_variable finished;
  std::size_t runsFinished = 0;
  const auto runOne = [&](std::size_t k) {
    try {
      if (written) {
        runs[k] = RunIntoFile(setup, seeds[k], files[k].emplace().Path(), stop);
      } else {
        runs[k] = RunUnwritten(setup, seeds[k], stop);
      }
    } catch (...) {
      failures[k] = std::current_exception();
    }
    const std::lock_guard lock(finishing);
    ++runsFinished;
    finished.notify_one();
  };
  {
    std::vector<std::jthread> workers;
    for (std::size_t k = 0; k < seeds.size(); ++k) workers.emplace_back(runOne, k);
    std::unique_lock lock(finishing);
    while (!finished.wait_for(lock, StopPoll, [&] { return runsFinished == seeds.size(); })) {
      if (stop.load() || !stopRequested) continue;
      lock.unlock();  // the question may wait for the interpreter
      if (stopRequested()) stop.store(true);
      lock.lock();
    }
  }
  if (stop.load()) throw RunsStopped();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < runs.size(); ++k) {
    if (runs[k].bestFitness > runs[best].bestFitness) best = k;
  }
  if (report) AppendFile(files[best]->Path(), *report);
  return std::move(runs[best]);
}

}  // namespace gep::python
