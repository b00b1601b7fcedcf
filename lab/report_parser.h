#pragma once
// Reads back the report file that gep appends to: every run in it, with the best and
// average fitness of each listed generation, how the run ended and its best program.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gep::lab {

enum class ReportEnding { MaximumFitness, GenerationLimit, Extinction, Incomplete };

std::string_view DescribeEnding(ReportEnding ending);

struct GenerationRecord {
  std::int32_t number = 0;
  double bestFitness = 0.0;
  double averageFitness = 0.0;  // of the 50 fitnesses as printed (7 significant digits)
};

struct ReportRun {
  std::size_t firstLine = 0;  // the line of its "Fitness cases: ", counted from 1
  ReportEnding ending = ReportEnding::Incomplete;
  std::vector<GenerationRecord> generations;  // the completely listed generations
  // The best-of-run block's program, or for a run without one the last listed
  // generation's best chromosome (the last of equal ones, as the run chooses).
  // Empty when no generation was listed.
  std::string bestProgram;
  double bestFitness = 0.0;
  std::int32_t bestIndex = 0;
  // Generation 0's chromosomes as listed; empty when it is not completely listed.
  std::vector<std::string> firstPopulation;
  // Byte offsets within the parsed text: where the lines after the header start, and
  // where the run ends (the next report or the end of the file).
  std::size_t listingsBegin = 0;
  std::size_t end = 0;
};

// A file that is not a well-formed report; `line` is counted from 1 (0: the file
// itself could not be read).
class ReportFormatError : public std::runtime_error {
 public:
  ReportFormatError(std::size_t line, const std::string& message);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// The runs of a report, in file order. A run may be cut off at a line end (gep was
// stopped): it is Incomplete, and a new report may follow it. Anything else that does
// not match the layout gep writes, including a last line without its line end, throws
// ReportFormatError naming the first offending line.
std::vector<ReportRun> ParseReport(std::string_view bytes);
std::vector<ReportRun> ReadReportFile(const std::filesystem::path& path);
// The bytes of a report file; throws ReportFormatError (line 0) when it cannot be read.
std::string ReadReportText(const std::filesystem::path& path);

}  // namespace gep::lab
