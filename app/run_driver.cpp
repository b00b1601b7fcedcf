#include "app/run_driver.h"

#include <locale>

#include "app/allocation.h"
#include "app/report_file.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "evaluation/gene_value_cache.h"
#include "evaluation/level_grid.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "genome/symbols.h"
#include "reproduction/reproduction.h"
#include "reproduction/roulette.h"

namespace gep {

RunOutcome PerformRun(const std::string& fileName, ReportWriter& writer, std::ostream& console) {
  RandomSource random;
  Buffer<std::int32_t> numeric = Allocate<std::int32_t>("pCromossomaNumerico", PopulationCodes);
  Buffer<char> symbolic = Allocate<char>("pCromossomaSimbolico", PopulationCodes);
  const auto generatePopulation = [&] {
    GeneratePopulation(fileName, PopulationSize, GeneCount, HeadLength, TailLength, FunctionCount, TerminalCount,
                       SymbolCodes, std::span<const char>(SymbolTable, SymbolCount), numeric, symbolic, console);
  };
  generatePopulation();

  RunHistory history;
  history.bestFitness = Allocate<double>("pArrayMelhorFitness", GenerationLimit);
  history.averageFitness = Allocate<double>("pArrayAverageFitness", GenerationLimit);
  history.bestProgram = Allocate<char>("pArrayMelhorPrograma", GenerationLimit * ChromosomeLength);
  Buffer<char> parseTree = Allocate<char>("pParseTree", ParseTreeCells);
  GeneValueCache knownGenes;

  RunOutcome outcome;
  for (std::int32_t k = 0;;) {
    writer.WriteProgressLine(k);
    ApplyElitism(k, history.bestProgram, numeric, symbolic);
    GenerationStats stats = EvaluatePopulation(numeric, symbolic, parseTree, knownGenes);

    if (!(stats.averageFitness > 0.0)) {
      if (k == 0) {
        stats = GenerationStats{};
        generatePopulation();
        continue;
      }
      writer.WriteExtinctionMessage();
      outcome.ending = RunEnding::Extinction;
      break;
    }

    writer.WriteGenerationListing(k, symbolic, stats.fitnesses);
    RecordHistory(k, stats, symbolic, history);
    outcome.generationsListed = k + 1;
    outcome.bestFitness = stats.bestFitness;
    outcome.bestProgram.assign(symbolic.data() + stats.bestIndex * ChromosomeLength, ChromosomeLength);
    const bool reachedMaximum = stats.bestFitness == MaximumFitness;
    if (reachedMaximum || k == GenerationLimit - 1) {
      writer.WriteBestOfRun(stats.bestIndex, symbolic, stats.fitnesses);
    }

    // The last generation is still reproduced; its offspring are discarded with the run.
    Reproduce(stats, numeric, random);
    ++k;
    CodesToSymbols(numeric, symbolic);
    if (reachedMaximum || k >= GenerationLimit) {
      outcome.ending = reachedMaximum ? RunEnding::MaximumFitness : RunEnding::GenerationLimit;
      break;
    }
  }

  parseTree.reset();
  numeric.reset();
  symbolic.reset();
  history.bestFitness.reset();
  history.bestProgram.reset();
  history.averageFitness.reset();
  return outcome;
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
  RandomSource::Seed(seed);
  console << "Enter file name: " << std::flush;
  return RunIntoReportFile(ReadFileName(input), console, errors);
}

int RunIntoReportFile(const std::string& fileName, std::ostream& console, std::ostream& errors) {
  if (fileName.size() > MaxFileNameLength) {
    console << "File name too long: at most 79 characters.\n" << std::flush;
    return 2;
  }

  ReportFileBuffer reportFile;
  const bool opened = reportFile.Open(fileName);
  if (!opened) console << "Unable to open " << fileName << " for appending.\n";
  std::ostream report(&reportFile);

  ReportWriter writer(report, console);
  try {
    writer.WriteReportHeader();
    PerformRun(fileName, writer, console);
  } catch (const AllocationFailure& failure) {
    console << "Error! No memory for " << failure.bufferName() << "!!" << std::flush;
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
