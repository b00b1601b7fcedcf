#include "bench_support.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/allocation.h"
#include "app/run_driver.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/level_grid.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "genome/symbols.h"

namespace gep::bench {
namespace {

constexpr std::int32_t ListingLineCount = 1 + PopulationSize + 1;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Population MakeReferencePopulation() {
  const TempFile report("population");
  RandomSource::Seed(ReferenceSeed);
  Population population{std::vector<std::int32_t>(PopulationCodes), std::vector<char>(PopulationCodes)};
  Buffer<char> parseTree = Allocate<char>("pParseTree", ParseTreeCells);
  std::ostringstream console;
  // The driver discards a generation 0 whose average fitness is 0; so does this.
  do {
    GeneratePopulation(report.name(), PopulationSize, GeneCount, HeadLength, TailLength, FunctionCount,
                       TerminalCount, SymbolCodes, std::span<const char>(SymbolTable, SymbolCount),
                       population.numeric, population.symbolic, console);
  } while (!(EvaluatePopulation(population.numeric, population.symbolic, parseTree).averageFitness > 0.0));
  return population;
}

std::vector<std::string> MakeReferenceReportLines() {
  const TempFile report("report");
  std::istringstream input(report.name() + "\n");
  std::ostringstream console, errors;
  if (RunProgram(input, console, ReferenceSeed, errors) != 0) throw std::runtime_error("reference run failed");
  std::ifstream in(report.path(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return SplitLines(content.str());
}

}  // namespace

TempFile::TempFile(const std::string& stem)
    : path_(std::filesystem::temp_directory_path() /
            ("gep-bench-" + std::to_string(::getpid()) + "-" + stem + ".txt")) {
  Remove();
}

TempFile::~TempFile() { Remove(); }

void TempFile::Remove() const {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

const Population& ReferencePopulation() {
  static const Population population = MakeReferencePopulation();
  return population;
}

const std::vector<std::string>& ReferenceReportLines() {
  static const std::vector<std::string> lines = MakeReferenceReportLines();
  return lines;
}

std::span<const std::string> ReferenceListingLines(std::int32_t k) {
  const auto& lines = ReferenceReportLines();
  const std::string heading = "Generation N: " + std::to_string(k);
  const auto first = std::find(lines.begin(), lines.end(), heading);
  if (lines.end() - first < ListingLineCount) throw std::runtime_error("no listing of generation " + std::to_string(k));
  return {&*first, static_cast<std::size_t>(ListingLineCount)};
}

void WriteLinesFlushed(std::ostream& out, std::span<const std::string> lines) {
  for (const std::string& line : lines) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out << '\n' << std::flush;
  }
}

double ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace gep::bench
