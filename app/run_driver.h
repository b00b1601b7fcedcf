#pragma once
// The program as a whole: start-up, one evolutionary run, the exit status.

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "evaluation/evaluate_population.h"
#include "fitting/search_stop.h"
#include "genome/random_source.h"
#include "genome/run_setup.h"
#include "genome/settings.h"
#include "report/report_writer.h"

namespace gep {

inline constexpr std::size_t MaxFileNameLength = 79;

// The end of the console when the heap refuses a request outside the named buffers (a
// string of the report, a container of the library), in the form of a buffer's message.
inline constexpr const char* OutOfMemoryMessage = "Error! No memory!!";

// A generation 0 in which nothing scores is drawn anew. With settings under which nothing
// can ever score (fitness cases out of reach of the function set) that would go on for
// ever, so after MostInitialDraws draws the run ends as extinct with no generation listed.
// gep's own settings on its fitness cases need a second draw now and then and keep gep's
// limit of MaxInitialPopulations - 1 draws.
inline constexpr std::int32_t MaxInitialPopulations = 1'000'000;

// Any other run draws generation 0 again while its draws have cost at most a tenth of
// its budget (population x generations evaluations), or this many chromosome evaluations
// for a small run: data that no program of the function set reaches are told within that
// share, while a small run whose first scoring population is merely rare still finds it.
inline constexpr std::int64_t InitialDrawEvaluations = 1'000'000;

// The most draws of generation 0 (the first included) a run of `settings` on `data` makes.
std::int32_t MostInitialDraws(const Settings& settings, const DataSet& data);

// Stopped: a GenerationWatch or a StopRequest asked the run to end before its last
// generation. EvaluationBudget, TimeLimit: the settings' budget ended it after a generation.
enum class RunEnding { MaximumFitness, GenerationLimit, Extinction, Stopped, EvaluationBudget, TimeLimit };

// What a run tells its watch after each listed generation, and after each draw of
// generation 0 in which nothing scored (nothingScored: no generation is listed, and the
// figures are 0) so that a watch can stop a run that draws again and again.
struct GenerationFigures {
  std::int32_t generation = 0;
  double bestFitness = 0.0;
  double averageFitness = 0.0;
  std::int64_t evaluations = 0;  // the run's evaluations up to the end of this generation
  bool nothingScored = false;
};

// Called after each listed generation and each draw of generation 0 that scored nothing;
// returning false ends the run there (RunEnding::Stopped), its report complete up to that
// generation and without a best-of-run block, as a run cut off between two generations.
// An empty watch lets every run go to its end.
using GenerationWatch = std::function<bool(const GenerationFigures&)>;

// What a finished run reached, for callers that study runs.
struct RunOutcome {
  RunEnding ending = RunEnding::GenerationLimit;
  std::int32_t generationsListed = 0;  // generations 0 ... generationsListed - 1 were reported
  double bestFitness = 0.0;            // best fitness of the last listed generation
  std::string bestProgram;             // its best chromosome, as symbols
  // The generator's state when the run ended (RandomSource::StateFingerprint): runs of
  // different seeds that end in the same state made the same run.
  std::uint64_t endState = 0;
  // Chromosome evaluations: the whole population each time one is evaluated (a generation 0
  // drawn again included), plus every model output least squares computed, its Jacobians'
  // included.
  std::int64_t evaluations = 0;
  // For a run with constants, that chromosome's domains and constants as a listing writes
  // them after its symbols (ConstantsText); empty for a run without.
  std::string bestConstants = {};

  bool Succeeded() const { return ending == RunEnding::MaximumFitness; }
  // The generation number in which the maximum fitness was first reached.
  std::optional<std::int32_t> SuccessGeneration() const {
    if (!Succeeded()) return std::nullopt;
    return generationsListed - 1;
  }

  bool operator==(const RunOutcome&) const = default;
};

// One evolutionary run of `settings` on `data`, every random decision drawn from `random`: the
// initial population, then generation passes until the maximum fitness, the last
// generation or extinction, with every text written through `writer`. `reportFile`,
// when given, is the report file that the run opens and closes again each time it
// generates a population, as gep always has: a failed open shows "Unable to open NAME
// for appending." on the console once more. Throws AllocationFailure when a buffer
// cannot be obtained. `settings` and `data` must be valid (ValidateSettings).
RunOutcome PerformRun(const Settings& settings, const DataSet& data, RandomSource& random, ReportWriter& writer,
                      const std::string* reportFile = nullptr);

// PerformRun evaluating with `evaluator`, which may have served earlier runs of the same
// settings and data. Throws std::invalid_argument when it was built from others.
// `stopRequested`, asked between iterations of least squares and after each generation,
// ends the run as a watch that returns false does, after the generation in hand, whose
// least squares it cuts short: a generation's fitting never holds up a Ctrl-C.
RunOutcome PerformRun(const Settings& settings, const DataSet& data, RandomSource& random, ReportWriter& writer,
                      PopulationEvaluator& evaluator, const std::string* reportFile = nullptr,
                      const GenerationWatch& watch = {}, const StopRequest& stopRequested = {});

// The whole run of `seed` with no report file and no console (nothing is formatted).
RunOutcome RunQuietly(const Settings& settings, const DataSet& data, std::uint32_t seed);

// RunQuietly evaluating with `evaluator`, as PerformRun with an evaluator does: a
// batch's worker that keeps one evaluator (KeptGenes::RunAfterRun) evaluates a third of
// the genes that runs with evaluators of their own do.
RunOutcome RunQuietly(const Settings& settings, const DataSet& data, std::uint32_t seed,
                      PopulationEvaluator& evaluator);

// The whole program: seeds the generator with `seed`, prompts for the report file name
// on `console`, reads it from `input`, appends the report and returns the exit status:
// 0 after a complete run, 1 after an allocation failure (of a named buffer or any other
// request), 2 for a name over 79
// characters or a report that could not be completely written.
int RunProgram(std::istream& input, std::ostream& console, std::uint32_t seed, std::ostream& errors = std::cerr);

// The program once the report file name is known: opens the file for appending, writes
// the header of `settings` and `data` and one run drawn from `random`, and returns the
// exit status as RunProgram does. The name may be of any length: only a typed one is limited.
// `watch`, when given, sees every listed generation and may stop the run, and so may
// `stopRequested` (PerformRun).
int RunIntoReportFile(const Settings& settings, const DataSet& data, RandomSource& random, const std::string& fileName,
                      std::ostream& console, std::ostream& errors = std::cerr, const GenerationWatch& watch = {},
                      const StopRequest& stopRequested = {});

// The same for a setup, whose held-out rows the header lists after the fitness cases (the
// run itself never sees them).
int RunIntoReportFile(const RunSetup& setup, RandomSource& random, const std::string& fileName, std::ostream& console,
                      std::ostream& errors = std::cerr, const GenerationWatch& watch = {},
                      const StopRequest& stopRequested = {});

}  // namespace gep
