#include "app/run_driver.h"

#include <algorithm>
#include <fstream>
#include <locale>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/fixed_program_buffers.h"
#include "report/constants_text.h"
#include "app/report_file.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "fitting/fitted_generation.h"
#include "fitting/least_squares.h"
#include "genome/allocation.h"
#include "genome/population.h"
#include "genome/population_generator.h"
#include "genome/symbols.h"
#include "reproduction/reproduction.h"
#include "reproduction/roulette.h"

namespace gep {
namespace {

// gep opens its report file once more, and closes it again, each time it generates a
// population; when that fails the console says so again.
void ReopenReportFile(const std::string& fileName, ReportWriter& writer) {
  const std::ofstream report(fileName, std::ios::app);
  if (!report.is_open()) writer.WriteOpenFailure(fileName);
}

// The a and b of the best chromosome of a run with linear scaling, worked out from its
// model output as its fitness was, after its best-of-run line. The best of a generation
// that scores is viable.
void WriteBestScaling(PopulationEvaluator& evaluator, Population& population, std::int32_t bestIndex,
                      std::span<const double> targets, ReportWriter& writer) {
  const auto output = evaluator.ModelOutput(population.Chromosome(bestIndex), &population.Constants(), bestIndex);
  if (output) writer.WriteLinearScaling(ChromosomeScaling(targets, *output));
}

// How the budget ends the run after a generation that is not its last, once `evaluations`
// were made: the evaluation budget first, since it alone is the same in every build.
std::optional<RunEnding> BudgetEnd(const Settings& settings, std::int64_t evaluations, const SearchStop& stop) {
  if (settings.maxEvaluations > 0 && evaluations >= settings.maxEvaluations) return RunEnding::EvaluationBudget;
  if (stop.TimeUp()) return RunEnding::TimeLimit;
  return std::nullopt;
}

BudgetEnding ReportedBudgetEnding(std::optional<RunEnding> budgetEnd) {
  if (!budgetEnd) return BudgetEnding::WithinBudget;
  return *budgetEnd == RunEnding::EvaluationBudget ? BudgetEnding::Spent : BudgetEnding::TimeUp;
}

// Whether a run is gep's own: its settings and fitness cases, whichever generator draws.
bool IsGepsOwnRun(Settings settings, const DataSet& data) {
  settings.generator = Settings{}.generator;
  return settings == Settings{} && data == GepFitnessCases();
}

}  // namespace

std::int32_t MostInitialDraws(const Settings& settings, const DataSet& data) {
  if (IsGepsOwnRun(settings, data)) return MaxInitialPopulations - 1;
  const std::int64_t population = settings.populationSize;
  const std::int64_t evaluations = std::max(population * settings.generationLimit / 10, InitialDrawEvaluations);
  return static_cast<std::int32_t>(1 + evaluations / population);
}

RunOutcome PerformRun(const Settings& settings, const DataSet& data, RandomSource& random, ReportWriter& writer,
                      const std::string* reportFile) {
  PopulationEvaluator evaluator(settings, data);
  return PerformRun(settings, data, random, writer, evaluator, reportFile);
}

RunOutcome PerformRun(const Settings& settings, const DataSet& data, RandomSource& random, ReportWriter& writer,
                      PopulationEvaluator& evaluator, const std::string* reportFile, const GenerationWatch& watch,
                      const StopRequest& stopRequested) {
  const SearchStop stop(settings.timeLimit, stopRequested);
  if (!evaluator.Serves(settings, data)) {
    throw std::invalid_argument("the evaluator was built from other settings or data");
  }
  const double maximumFitness = settings.MaximumFitness(data.RowCount());
  const OperatorCounts counts = CountsOf(settings);
  const SymbolSet symbols = SymbolsOf(settings, data);
  const std::int32_t chromosomeLength = settings.ChromosomeLength();
  const std::int32_t limit = settings.generationLimit;
  // The best chromosome of the generation before, in codes: elitism's copy for chromosome 0.
  std::vector<std::int32_t> elite(static_cast<std::size_t>(chromosomeLength));
  // Its domains and constants, for a run with constants.
  GeneConstants eliteConstants(settings, 1);
  // Refines the best chromosomes' constants after each evaluation, for a least-squares run.
  std::optional<LeastSquaresFitter> fitter;
  if (settings.Fitting() == ConstantFitting::LeastSquares && settings.HasConstants()) fitter.emplace(settings, data);

  Population population(settings);
  Buffer<char> symbolic = Allocate<char>(BufferName::pCromossomaSimbolico, settings.PopulationCodes());
  const auto generatePopulation = [&] {
    if (reportFile != nullptr) ReopenReportFile(*reportFile, writer);
    GeneratePopulation(settings, symbols, random, population.Codes());
    DrawGeneConstants(settings, random, population.Constants());
  };
  generatePopulation();

  FixedProgramBuffers fixedBuffers(settings);

  RunOutcome outcome;
  const std::int32_t mostDraws = MostInitialDraws(settings, data);
  std::int32_t populationsDrawn = 1;
  for (std::int32_t k = 0;;) {
    writer.WriteProgressLine(k);
    ApplyElitism(k, elite, population.Codes());
    if (k > 0 && !eliteConstants.Empty()) population.Constants().CopyChromosome(eliteConstants, 0, 0);
    GenerationStats stats = evaluator.Evaluate(population.Codes(), &population.Constants());
    outcome.evaluations += settings.populationSize;

    if (!(stats.averageFitness > 0.0)) {
      if (k == 0 && populationsDrawn < mostDraws && !BudgetEnd(settings, outcome.evaluations, stop)) {
        const bool watchStops =
            watch && !watch({.generation = 0, .evaluations = outcome.evaluations, .nothingScored = true});
        if (watchStops || stop.Requested()) {
          outcome.ending = RunEnding::Stopped;
          break;
        }
        ++populationsDrawn;
        stats = GenerationStats{};
        generatePopulation();
        continue;
      }
      writer.WriteExtinctionMessage();
      outcome.ending = RunEnding::Extinction;
      break;
    }

    // The listing, elitism and reproduction see the refined chromosomes and their fitnesses.
    if (fitter) {
      outcome.evaluations +=
          RefineBestChromosomes(*fitter, settings.fittedChromosomes, evaluator, population, stats, stop);
    }

    const bool reachedMaximum = stats.bestFitness == maximumFitness;
    const bool lastGeneration = reachedMaximum || k == limit - 1;
    const std::optional<RunEnding> budgetEnd =
        lastGeneration ? std::nullopt : BudgetEnd(settings, outcome.evaluations, stop);
    const bool endsRun = lastGeneration || budgetEnd.has_value();
    // Only a report reads the text form; a quiet run's best program is written out once, at its end.
    if (writer.WritesReport()) {
      CodesToSymbols(symbols, population.Codes(), symbolic);
      writer.WriteGenerationListing(k, symbolic, stats.fitnesses, &population.Constants());
      if (endsRun) {
        if (settings.HasBudget()) writer.WriteBudgetLine(ReportedBudgetEnding(budgetEnd), outcome.evaluations);
        writer.WriteBestOfRun(stats.bestIndex, symbolic, stats.fitnesses, &population.Constants());
        if (settings.Fitting() == ConstantFitting::LinearScaling) {
          WriteBestScaling(evaluator, population, stats.bestIndex, data.targets, writer);
        }
      }
    }
    const auto best = population.Chromosome(stats.bestIndex);
    std::copy(best.begin(), best.end(), elite.begin());
    if (!eliteConstants.Empty()) eliteConstants.CopyChromosome(population.Constants(), stats.bestIndex, 0);
    outcome.generationsListed = k + 1;
    outcome.bestFitness = stats.bestFitness;
    const bool watchStops = watch && !watch({k, stats.bestFitness, stats.averageFitness, outcome.evaluations});
    if (!endsRun && (watchStops || stop.Requested())) {
      outcome.ending = RunEnding::Stopped;
      break;
    }
    if (budgetEnd) {
      outcome.ending = *budgetEnd;
      break;
    }

    // The last generation is still reproduced; its offspring are discarded with the run.
    Reproduce(settings, symbols, counts, stats, population, random);
    ++k;
    if (reachedMaximum || k >= limit) {
      outcome.ending = reachedMaximum ? RunEnding::MaximumFitness : RunEnding::GenerationLimit;
      break;
    }
  }

  if (outcome.generationsListed > 0) {
    outcome.bestProgram = SymbolText(symbols, elite);
    if (!eliteConstants.Empty()) outcome.bestConstants = ConstantsText(eliteConstants, 0);
  }
  fixedBuffers.ReleaseLevelGrid();
  population.Release();
  symbolic.reset();
  fixedBuffers.ReleaseRecords();
  outcome.endState = random.StateFingerprint();
  return outcome;
}

RunOutcome RunQuietly(const Settings& settings, const DataSet& data, std::uint32_t seed) {
  PopulationEvaluator evaluator(settings, data);
  return RunQuietly(settings, data, seed, evaluator);
}

RunOutcome RunQuietly(const Settings& settings, const DataSet& data, std::uint32_t seed,
                      PopulationEvaluator& evaluator) {
  RandomSource random(settings.generator, seed);
  ReportWriter writer(settings, nullptr, nullptr);
  return PerformRun(settings, data, random, writer, evaluator);
}

namespace {

// Reads one whitespace-delimited word as `input >> word` does, but keeps no more than
// one character past the longest allowed name: a longer word is rejected anyway, and
// an endless line of input must not grow the name without bound.
std::string ReadFileName(std::istream& input) {
  std::string name;
  const std::istream::sentry leadingBlanksSkipped(input);
  if (!leadingBlanksSkipped) return name;
  const auto& ctype = std::use_facet<std::ctype<char>>(input.getloc());
  while (name.size() <= MaxFileNameLength) {
    const auto next = input.peek();
    if (next == std::istream::traits_type::eof()) break;
    const char ch = std::istream::traits_type::to_char_type(next);
    if (ctype.is(std::ctype_base::space, ch)) break;
    name += ch;
    input.ignore();
  }
  return name;
}

}  // namespace

int RunProgram(std::istream& input, std::ostream& console, std::uint32_t seed, std::ostream& errors) {
  RandomSource random(seed);
  console << "Enter file name: " << std::flush;
  const Settings settings;
  // The limit is on the name typed at the prompt, gep's own buffer for it.
  const std::string fileName = ReadFileName(input);
  if (fileName.size() > MaxFileNameLength) {
    console << "File name too long: at most 79 characters.\n" << std::flush;
    return 2;
  }
  return RunIntoReportFile(settings, GepFitnessCases(), random, fileName, console, errors);
}

int RunIntoReportFile(const Settings& settings, const DataSet& data, RandomSource& random, const std::string& fileName,
                      std::ostream& console, std::ostream& errors, const GenerationWatch& watch,
                      const StopRequest& stopRequested) {
  return RunIntoReportFile(RunSetup{settings, data, DataSet{}}, random, fileName, console, errors, watch, stopRequested);
}

int RunIntoReportFile(const RunSetup& setup, RandomSource& random, const std::string& fileName, std::ostream& console,
                      std::ostream& errors, const GenerationWatch& watch, const StopRequest& stopRequested) {
  const Settings& settings = setup.settings;
  const DataSet& data = setup.data;

  ReportFileBuffer reportFile;
  const bool opened = reportFile.Open(fileName);
  std::ostream report(&reportFile);
  ReportWriter writer(settings, &report, &console);
  if (!opened) writer.WriteOpenFailure(fileName);

  try {
    writer.WriteReportHeader(data, setup.heldOut);
    PopulationEvaluator evaluator(settings, data);
    PerformRun(settings, data, random, writer, evaluator, &fileName, watch, stopRequested);
  } catch (const AllocationFailure& failure) {
    console << "Error! No memory for " << failure.bufferName() << "!!" << std::flush;
    reportFile.Close();
    return 1;
  } catch (const std::bad_alloc&) {  // a request of the library rather than of a named buffer
    console << OutOfMemoryMessage << std::flush;
    reportFile.Close();
    return 1;
  }

  if (opened && !reportFile.Close()) {
    errors << "Unable to write " << fileName << "; the report is incomplete.\n" << std::flush;
    return 2;
  }
  return 0;
}

}  // namespace gep
