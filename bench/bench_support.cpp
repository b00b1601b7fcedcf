/*
 * Builds the benchmarks' reference material from one real run of the program. The report is
 * produced once by running the program with ReferenceSeed and reading back its report file. Each
 * generation's listing is then found in that report by its heading, and populations are parsed
 * from those listings and kept per generation. TempFile gives each process its own file paths, and
 * ThreadCpuNanoseconds reads this thread's CPU clock.
 */
#include "bench_support.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/run_driver.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace gep::bench {
namespace {

const Settings Defaults;
const std::int32_t PopulationSize = Defaults.populationSize;
const std::int32_t ChromosomeLength = Defaults.ChromosomeLength();
const std::int32_t PopulationCodes = Defaults.PopulationCodes();
// The heading, one line per chromosome and one more line, so the 52 lines of a listing mean a
// population of 50.
const std::int32_t ListingLineCount = 1 + PopulationSize + 1;

// getline drops each '\n'; a last line without a line end is still kept, and an empty text gives
// no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Population MakeReferencePopulation(std::int32_t k) {
  const auto listing = ReferenceListingLines(k);
  Population population{std::vector<std::int32_t>(PopulationCodes), std::vector<char>(PopulationCodes)};
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    const std::string& line = listing[1 + c];
    std::copy_n(line.begin(), ChromosomeLength, population.symbolic.begin() + c * ChromosomeLength);
  }
  SymbolsToCodes(SymbolsOf(Defaults, GepFitnessCases()), population.symbolic, population.numeric);
  return population;
}

// Feeds the report file's name as the console input, as a user would type it. A nonzero exit
// throws, and the file is read in binary so its line ends stay as written.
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
  // Clears a file left under the same name by an earlier process with the same id.
  Remove();
}

TempFile::~TempFile() { Remove(); }

void TempFile::Remove() const {
  std::error_code ignored;
  // The error_code overload keeps a missing file or a failed removal from throwing.
  std::filesystem::remove(path_, ignored);
}

const Population& ReferencePopulation(std::int32_t k) {
  static std::map<std::int32_t, Population> populations;
  auto found = populations.find(k);
  // Built on first request for k and reused afterwards; std::map nodes do not move, so returned
  // references stay valid.
  if (found == populations.end()) found = populations.emplace(k, MakeReferencePopulation(k)).first;
  return found->second;
}

const std::vector<std::string>& ReferenceReportLines() {
  static const std::vector<std::string> lines = MakeReferenceReportLines();
  return lines;
}

std::span<const std::string> ReferenceListingLines(std::int32_t k) {
  const auto& lines = ReferenceReportLines();
  const std::string heading = "Generation N: " + std::to_string(k);
  const auto first = std::find(lines.begin(), lines.end(), heading);
  // When no line equals the heading, first is end and the distance is 0, so this also throws for a
  // missing generation.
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
  // For example, 2 s and 500 ns give 2,000,000,500.
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace gep::bench
