#pragma once
// Reads back the report file that gep (or gep-lab run) appends to: every run in it,
// with the settings of its header, the best and average fitness of each listed
// generation, how the run ended and its best program.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/linear_scaling.h"
#include "genome/settings.h"

namespace gep::lab {

// EvaluationBudget, TimeLimit: a run with a budget ended by it after a generation.
enum class ReportEnding { MaximumFitness, GenerationLimit, Extinction, Incomplete, EvaluationBudget, TimeLimit };

std::string_view DescribeEnding(ReportEnding ending);

struct GenerationRecord {
  std::int32_t number = 0;
  double bestFitness = 0.0;
  double averageFitness = 0.0;  // of the listed fitnesses as printed (7 significant digits)
};

// Where a run or a stretch of the file breaks the layout gep writes, and how.
struct ReportDamage {
  std::size_t line = 0;  // counted from 1
  std::string reason;
};

struct ReportRun {
  std::size_t firstLine = 0;  // the line of its "Fitness cases: ", counted from 1
  // The settings its header states; the listing is read with them. gep's settings until
  // the header is read in full (headerRead).
  Settings settings;
  DataSet data = GepFitnessCases();  // the fitness cases its header lists
  DataSet heldOut;                   // the rows its header lists as held out of it; none for most
  bool headerRead = false;
  ReportEnding ending = ReportEnding::Incomplete;
  std::vector<GenerationRecord> generations;  // the completely listed generations
  // The best-of-run block's program, or for a run without one the last listed
  // generation's best chromosome (the last of equal ones, as the run chooses).
  // Empty when no generation was listed.
  std::string bestProgram;
  double bestFitness = 0.0;
  std::int32_t bestIndex = 0;
  // A run with linear scaling: the best program's a and b, its formula being
  // a + b*(sum of the genes). From the best-of-run block's line; for a run cut off before
  // it, worked out from the header's fitness cases (ProgramScaling). Nothing for a run
  // without linear scaling, or a best program that is invalid on the header's cases.
  std::optional<LinearScaling> linearScaling;
  // The evaluations the run made, which a run with an evaluation budget or a time limit
  // states before its best-of-run block; nothing for any other run.
  std::optional<std::int64_t> evaluations;
  // Set for a run that breaks the layout: nothing of it past that line is read.
  std::optional<ReportDamage> damage;
  // Generation 0's chromosomes as listed; empty when it is not completely listed.
  std::vector<std::string> firstPopulation;
  // The first line after the header (0 when the run is cut off inside it) and the last
  // line read as part of the run, counted from 1.
  std::size_t listingsFirstLine = 0;
  std::size_t lastLine = 0;
};

// How the run ended, with its own maximum fitness and last generation.
std::string DescribeEnding(const ReportRun& run);

// Every run of a report in file order, each read on its own: damage to one run leaves
// the others readable.
struct ReportContents {
  std::vector<ReportRun> runs;
  // Text that belongs to no run (before the first report, or after a run's end): the
  // first line of each such stretch.
  std::vector<ReportDamage> strayText;
  // A line longer than any report line, or a read error: nothing after it was read.
  bool readingStopped = false;

  bool Damaged() const;
};

// A report file that cannot be opened or read at all; the message gives the system's
// reason.
class ReportFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No line of a report is longer than this; a longer one stops the reading at once, so
// that an endless line never fills the memory. The longest line a run can write is the
// best-of-run line of its longest chromosome (16383 symbols, with two blanks between
// genes of at least 2 symbols): under 33000 bytes.
inline constexpr std::size_t MaxReportLineLength = 64 * 1024;

// Each run is read with the settings of its own header (population size, chromosome
// layout, symbol set, generation limit, maximum fitness). A header that disagrees with
// itself or states settings no run can have is damage at its line. A run may be cut off
// (gep was stopped), even inside its header: it is Incomplete, and a new report may
// follow it. A last line without its line end is a line cut in the middle: the run is
// read as cut off before it. Anything else that does not match the layout the report
// writer writes is damage, named by its first offending line. The input is read as a stream, in memory bounded by the longest
// line, the headers' fitness cases and the generations of the runs.
ReportContents ParseReport(std::string_view bytes);
ReportContents ReadReportFile(const std::filesystem::path& path);

}  // namespace gep::lab
