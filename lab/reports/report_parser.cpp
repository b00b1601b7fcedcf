#include "lab/reports/report_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <optional>
#include <sstream>
#include <system_error>

#include "genome/symbols.h"
#include "lab/reports/bounded_line_reader.h"
#include "lab/reports/program_values.h"
#include "lab/reports/report_header.h"
#include "lab/text/file_descriptor.h"
#include "lab/text/line_excerpt.h"
#include "lab/text/number_text.h"
#include "report/constants_text.h"
#include "report/report_texts.h"

namespace gep::lab {
namespace {

constexpr std::string_view GeneSeparator = "  ";

// A break in the layout: the line it was found on and the reason. One that stops the
// reading (an over-long line, a read error) leaves the rest of the file unread.
class Damage : public std::runtime_error {
 public:
  Damage(std::size_t line, const std::string& reason, bool stopsReading = false)
      : std::runtime_error(reason), line_(line), stopsReading_(stopsReading) {}
  std::size_t line() const { return line_; }
  bool stopsReading() const { return stopsReading_; }

 private:
  std::size_t line_;
  bool stopsReading_;
};

// The file's lines with their numbers, one line ahead of the reader. A last line
// without its line end was cut off in the middle (a kill can stop a write there): the
// file is read as if it ended before that line, so its run is cut off there.
class Lines {
 public:
  explicit Lines(BoundedLineReader& reader) : reader_(reader) {}

  bool AtEnd() {
    Fill();
    return !hasNext_;
  }
  std::size_t NextNumber() const { return taken_ + 1; }
  std::size_t LastNumber() const { return taken_; }

  // The next line, or nothing at the end of the file.
  std::optional<std::string_view> Peek() {
    Fill();
    if (!hasNext_) return std::nullopt;
    return next_;
  }
  // The next line as it stands, line end or not, for quoting it.
  std::string_view PeekText() {
    Fill();
    return next_;
  }
  // The line taken stays valid until the next Take.
  std::string_view Take() {
    Peek();
    last_.swap(next_);
    hasNext_ = false;
    ++taken_;
    return last_;
  }
  // True at the end of the file or where the next report starts: the run is cut off.
  bool RunCutOff() {
    const auto line = Peek();
    return !line || *line == HeaderFirstLine;
  }
  bool StartsARun() {
    Fill();
    return hasNext_ && next_ == HeaderFirstLine;
  }
  // Passes over every line up to the next report or the end of the file. A report whose
  // first line was glued onto an unfinished line (an older gep that stopped writing in
  // the middle of a line, then a new start) is found too, the line just taken included.
  void SkipToNextRun() {
    if (!hasNext_ && EndsInAGluedHeader(last_)) {
      --taken_;
      PutBackGluedHeader();
      return;
    }
    while (!AtEnd() && next_ != HeaderFirstLine) {
      if (EndsInAGluedHeader(next_)) {
        PutBackGluedHeader();
        return;
      }
      hasNext_ = false;
      ++taken_;
    }
  }

 private:
  void Fill() {
    if (hasNext_) return;
    std::optional<BoundedLineReader::Line> line;
    try {
      line = reader_.Next();
    } catch (const LineTooLongError&) {
      throw Damage(NextNumber(), "the line is longer than any line of a gep report (" +
                                     std::to_string(MaxReportLineLength) + " bytes): the file is not read further",
                   true);
    } catch (const std::system_error& error) {
      throw Damage(NextNumber(), std::string("the file cannot be read further: ") + error.code().message(), true);
    }
    if (!line || !line->hasLineEnd) return;
    std::string_view text = line->text;
    if (text.ends_with('\r')) text.remove_suffix(1);  // a report written with DOS line ends
    next_.assign(text);
    hasNext_ = true;
  }

  static bool EndsInAGluedHeader(std::string_view line) {
    return line.size() > HeaderFirstLine.size() && line.ends_with(HeaderFirstLine);
  }
  void PutBackGluedHeader() {
    next_.assign(HeaderFirstLine);
    hasNext_ = true;
  }

  BoundedLineReader& reader_;
  std::string next_, last_;
  bool hasNext_ = false;
  std::size_t taken_ = 0;
};

[[noreturn]] void Fail(std::size_t line, const std::string& message) { throw Damage(line, message); }

// What the listing of a run is read with, from the settings of its header.
struct RunLayout {
  RunLayout(const Settings& s, const DataSet& data)
      : settings(s), symbols(SymbolsOf(s, data)), listedMaximum(ListedFigure(s.MaximumFitness(data.RowCount()))) {}

  // A fitness as the listing writes it (7 significant digits) and read back.
  static double ListedFigure(double value) {
    const std::string text = ListingFigure(value);
    double read = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
  }

  const Settings& settings;
  SymbolSet symbols;
  double listedMaximum;  // the maximum fitness as a listed fitness reads
};

// A chromosome of the run's symbol set with tails of its terminals only.
std::optional<std::string> ChromosomeProblem(const RunLayout& layout, std::string_view program) {
  const std::int32_t geneLength = layout.settings.GeneLength();
  const SymbolSet& symbols = layout.symbols;
  // Positions are told from 1, as one counts the characters of the chromosome.
  for (std::size_t p = 0; p < program.size(); ++p) {
    const std::string at = "the symbol " + Excerpt(program.substr(p, 1)) + " at position " + std::to_string(p + 1);
    const std::int32_t code = symbols.CodeOf(program[p]);
    if (code == 0) {
      return at + " is not one of the set \"" + std::string(symbols.Table()) + "\"";
    }
    if (static_cast<std::int32_t>(p) % geneLength >= layout.settings.headLength && !symbols.IsTerminalCode(code)) {
      const std::string_view terminals = symbols.Table().substr(static_cast<std::size_t>(symbols.FunctionCount()));
      return at + " lies in a gene's tail and is not " +
             (terminals.size() == 1 ? std::string(terminals) : "one of " + std::string(terminals));
    }
  }
  return std::nullopt;
}

// The domains and constants listed after a chromosome's codes: none for a run without
// constants, one block a gene for a run with them.
std::optional<std::string> ConstantsProblem(const RunLayout& layout, std::string_view text) {
  if (!layout.settings.HasConstants()) return std::nullopt;
  GeneConstants constants(layout.settings, 1);
  return ReadConstantsText(text, layout.settings, constants, 0);
}

std::optional<double> ParseFitness(const RunLayout& layout, std::string_view text) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0.0 || value > layout.listedMaximum) return std::nullopt;
  return value;
}

std::string FitnessRange(const RunLayout& layout) {
  std::ostringstream text;
  text << "a number 0 ... " << ListingFigure(layout.listedMaximum);
  return text.str();
}

std::optional<std::int32_t> ParseIndex(const RunLayout& layout, std::string_view text) {
  std::int32_t value = 0;
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0 ||
      value >= layout.settings.populationSize) {
    return std::nullopt;
  }
  return value;
}

struct Listing {
  std::vector<std::string> programs;
  std::vector<double> fitnesses;
};

// One chromosome line of a listing: program, "-[", the index in two columns (or more),
// "] = ", fitness.
void ReadChromosomeLine(const RunLayout& layout, std::string_view line, std::size_t number, std::int32_t index,
                        Listing& listing) {
  const auto codes = static_cast<std::size_t>(layout.settings.ChromosomeLength());
  // A run with constants lists each gene's domain and constants after the codes, up to "-[".
  const std::size_t length =
      layout.settings.HasConstants() ? std::min(line.find("-[", codes), line.size()) : codes;
  const std::string indexField = std::string(index < 10 ? " " : "").append(std::to_string(index));
  const std::size_t fixed = length + 2 + indexField.size() + 4;
  if (line.size() <= fixed) Fail(number, "expected the line of chromosome " + std::to_string(index) + ", found " + Excerpt(line));
  const std::string_view program = line.substr(0, length);
  if (const auto problem = ChromosomeProblem(layout, program.substr(0, codes))) {
    Fail(number, "chromosome " + std::to_string(index) + ": " + *problem);
  }
  if (const auto problem = ConstantsProblem(layout, program.substr(codes))) {
    Fail(number, "chromosome " + std::to_string(index) + ": " + *problem);
  }
  if (line.substr(length, 2) != "-[" || line.substr(length + 2, indexField.size()) != indexField ||
      line.substr(length + 2 + indexField.size(), 4) != "] = ") {
    Fail(number, "expected \"-[" + indexField + "] = \" after chromosome " + std::to_string(index) + ", found " +
                     Excerpt(line.substr(length)));
  }
  const auto fitness = ParseFitness(layout, line.substr(fixed));
  if (!fitness) Fail(number, "the fitness " + Excerpt(line.substr(fixed)) + " is not " + FitnessRange(layout));
  listing.programs.emplace_back(program);
  listing.fitnesses.push_back(*fitness);
}

// The best-of-run line: the genes separated by two blanks, "-[", the index, "] = ", fitness.
void ReadBestOfRunLine(const RunLayout& layout, std::string_view line, std::size_t number, const Listing& listing,
                       ReportRun& run) {
  const std::int32_t geneCount = layout.settings.geneCount;
  const auto geneLength = static_cast<std::size_t>(layout.settings.GeneLength());
  std::string program;
  std::string_view rest = line;
  for (std::int32_t g = 0; g < geneCount; ++g) {
    if (rest.size() < geneLength) Fail(number, "the best-of-run line ends early");
    program.append(rest.substr(0, geneLength));
    rest.remove_prefix(geneLength);
    if (g + 1 < geneCount) {
      if (!rest.starts_with(GeneSeparator)) Fail(number, "expected two blanks after gene " + std::to_string(g + 1) + " of the best program");
      rest.remove_prefix(GeneSeparator.size());
    }
  }
  if (const auto problem = ChromosomeProblem(layout, program)) Fail(number, "best program: " + *problem);
  if (layout.settings.HasConstants()) {
    const std::string_view constants = rest.substr(0, std::min(rest.find("-["), rest.size()));
    if (const auto problem = ConstantsProblem(layout, constants)) Fail(number, "best program: " + *problem);
    program.append(constants);
    rest.remove_prefix(constants.size());
  }
  const auto close = rest.find("] = ");
  if (!rest.starts_with("-[") || close == std::string_view::npos) {
    Fail(number, "expected \"-[index] = fitness\" after the best program, found " + Excerpt(rest));
  }
  const auto index = ParseIndex(layout, rest.substr(2, close - 2));
  if (!index) {
    Fail(number, "the best program's index " + Excerpt(rest.substr(2, close - 2)) + " is not 0 ... " +
                     std::to_string(layout.settings.populationSize - 1));
  }
  const auto fitness = ParseFitness(layout, rest.substr(close + 4));
  if (!fitness) Fail(number, "the best fitness " + Excerpt(rest.substr(close + 4)) + " is not " + FitnessRange(layout));
  if (program != listing.programs[*index] || *fitness != listing.fitnesses[*index] || *fitness != run.bestFitness) {
    Fail(number, "the best program is not the best chromosome " + std::to_string(*index) + " of the last generation");
  }
  run.bestProgram = program;
  run.bestIndex = *index;
}

// A number of the linear-scaling line: the shortest text that reads back as a double.
std::optional<double> ParseExactNumber(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// "Linear scaling: a = A, b = B" after the best-of-run line of a run with linear scaling.
LinearScaling ReadLinearScalingLine(std::string_view line, std::size_t number) {
  const auto slope = line.find(LinearScalingSlope);
  const std::string expected = "expected \"" + std::string(LinearScalingPrefix) + "A" + std::string(LinearScalingSlope) +
                               "B\" (two finite numbers) after the best program of a run with linear scaling, found ";
  if (!line.starts_with(LinearScalingPrefix) || slope == std::string_view::npos) Fail(number, expected + Excerpt(line));
  const auto a = ParseExactNumber(line.substr(LinearScalingPrefix.size(), slope - LinearScalingPrefix.size()));
  const auto b = ParseExactNumber(line.substr(slope + LinearScalingSlope.size()));
  if (!a || !b) Fail(number, expected + Excerpt(line));
  return {*a, *b};
}

// Reads "Generation N: k" onwards; false when the run is cut off inside the listing.
bool ReadListing(const RunLayout& layout, Lines& lines, std::string_view title, std::size_t number, ReportRun& run,
                 Listing& listing) {
  const auto expected = static_cast<std::int32_t>(run.generations.size());
  if (title.substr(GenerationPrefix.size()) != std::to_string(expected)) {
    Fail(number, "expected \"" + std::string(GenerationPrefix) + std::to_string(expected) + "\", found " + Excerpt(title));
  }
  const std::int32_t population = layout.settings.populationSize;
  Listing read;
  for (std::int32_t c = 0; c < population; ++c) {
    if (lines.RunCutOff()) return false;
    const std::string_view line = lines.Take();
    ReadChromosomeLine(layout, line, lines.LastNumber(), c, read);
  }
  if (lines.RunCutOff()) return false;
  if (!lines.Take().empty()) Fail(lines.LastNumber(), "expected the empty line that closes generation " + std::to_string(expected));

  GenerationRecord record{expected, 0.0, 0.0};
  double total = 0.0;
  std::int32_t bestIndex = 0;
  for (std::int32_t c = 0; c < population; ++c) {
    total += read.fitnesses[c];
    if (read.fitnesses[c] >= record.bestFitness) {
      record.bestFitness = read.fitnesses[c];
      bestIndex = c;
    }
  }
  record.averageFitness = total / population;
  if (!(record.averageFitness > 0.0)) Fail(number, "generation " + std::to_string(expected) + " is listed with all fitnesses 0");
  run.generations.push_back(record);
  run.bestFitness = record.bestFitness;
  run.bestIndex = bestIndex;
  run.bestProgram = read.programs[bestIndex];
  if (expected == 0) run.firstPopulation = read.programs;
  listing = std::move(read);
  return true;
}

// The generation limit ends a run for certain. A best fitness listed as the maximum
// may end it, or may be a fitness just below the maximum, rounded up to it by the 7
// digits of the listing (a near hit with a relative error of 1e-12 %): the run goes on.
bool EndsTheRun(const RunLayout& layout, const GenerationRecord& generation) {
  return generation.number == layout.settings.generationLimit - 1;
}

bool MayEndTheRun(const RunLayout& layout, const GenerationRecord& generation) {
  return generation.bestFitness == layout.listedMaximum || EndsTheRun(layout, generation);
}

// How a run with a best-of-run block ended, as the run decided: it stops at the maximum
// fitness exactly, which a listed maximum only says before the last generation. At the
// last generation the best program is scored again on the header's cases.
ReportEnding EndingOf(const RunLayout& layout, const ReportRun& run) {
  if (run.bestFitness != layout.listedMaximum) return ReportEnding::GenerationLimit;
  if (!EndsTheRun(layout, run.generations.back())) return ReportEnding::MaximumFitness;
  const double maximum = run.settings.MaximumFitness(run.data.RowCount());
  return ProgramFitness(run.settings, run.data, run.bestProgram) == maximum ? ReportEnding::MaximumFitness
                                                                           : ReportEnding::GenerationLimit;
}

// The budget line of a run with a budget: why it ended and the evaluations it made.
struct BudgetLine {
  BudgetEnding ending;
  std::int64_t evaluations;
};

std::optional<BudgetEnding> BudgetLineKind(std::string_view line) {
  if (line.starts_with(BudgetSpentPrefix)) return BudgetEnding::Spent;
  if (line.starts_with(TimeLimitPrefix)) return BudgetEnding::TimeUp;
  if (line.starts_with(WithinBudgetPrefix)) return BudgetEnding::WithinBudget;
  return std::nullopt;
}

std::string_view BudgetPrefix(BudgetEnding ending) {
  switch (ending) {
    case BudgetEnding::Spent: return BudgetSpentPrefix;
    case BudgetEnding::TimeUp: return TimeLimitPrefix;
    case BudgetEnding::WithinBudget: return WithinBudgetPrefix;
  }
  return {};
}

// Reads the budget line of `kind` after the last listed generation of a run with a
// budget; it must agree with the run's settings and with how the listing ended.
BudgetLine ReadBudgetLine(const RunLayout& layout, const ReportRun& run, std::string_view line, BudgetEnding kind,
                          std::size_t number) {
  const Settings& s = layout.settings;
  if (!s.HasBudget()) Fail(number, "a budget line in a run without an evaluation budget or a time limit: " + Excerpt(line));
  if (run.generations.empty()) Fail(number, "a budget line before any generation: " + Excerpt(line));
  std::string_view count = line.substr(BudgetPrefix(kind).size());
  std::int64_t evaluations = -1;
  if (count.ends_with(EvaluationsSuffix)) {
    count.remove_suffix(EvaluationsSuffix.size());
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), evaluations);
    if (error != std::errc{} || end != count.data() + count.size()) evaluations = -1;
  }
  if (evaluations < 0) {
    Fail(number, "expected \"" + std::string(BudgetPrefix(kind)) + "N" + std::string(EvaluationsSuffix) +
                     "\" with a whole number N, found " + Excerpt(line));
  }
  const bool lastGeneration = EndsTheRun(layout, run.generations.back());
  switch (kind) {
    case BudgetEnding::Spent:
      if (s.maxEvaluations == 0 || evaluations < s.maxEvaluations || lastGeneration) {
        Fail(number, "the evaluation budget of " + std::to_string(s.maxEvaluations) + " cannot end the run after " +
                         std::to_string(evaluations) + " evaluations in generation " +
                         std::to_string(run.generations.back().number));
      }
      break;
    case BudgetEnding::TimeUp:
      if (s.timeLimit == 0.0 || lastGeneration) Fail(number, "no time limit can end the run here: " + Excerpt(line));
      break;
    case BudgetEnding::WithinBudget:
      if (!MayEndTheRun(layout, run.generations.back())) {
        Fail(number, "the run did not reach its maximum fitness or last generation: " + Excerpt(line));
      }
      break;
  }
  return {kind, evaluations};
}

// The best-of-run block that ends a run, from its "Best of run: " line on, and the
// linear scaling line after it for a run with linear scaling.
void ReadBestOfRunBlock(const RunLayout& layout, Lines& lines, const Listing& listing, ReportRun& run,
                        std::optional<BudgetLine> budget) {
  if (lines.RunCutOff()) return;
  const std::string_view bestLine = lines.Take();
  ReadBestOfRunLine(layout, bestLine, lines.LastNumber(), listing, run);
  run.ending = EndingOf(layout, run);
  if (budget && budget->ending == BudgetEnding::Spent) run.ending = ReportEnding::EvaluationBudget;
  if (budget && budget->ending == BudgetEnding::TimeUp) run.ending = ReportEnding::TimeLimit;
  if (run.settings.Fitting() == ConstantFitting::LinearScaling && !lines.RunCutOff()) {
    const std::string_view scalingLine = lines.Take();
    run.linearScaling = ReadLinearScalingLine(scalingLine, lines.LastNumber());
  }
}

// The header, starting at its "Fitness cases: " line, read into the run's settings;
// false when the run is cut off inside it.
bool ReadHeader(Lines& lines, ReportRun& run) {
  ReportHeaderReader header;
  for (bool first = true;; first = false) {
    if (!first && lines.RunCutOff()) return false;
    const std::string_view line = lines.Take();
    try {
      if (header.Read(line, lines.LastNumber())) break;
    } catch (const HeaderDamage& damage) {
      Fail(damage.line(), damage.what());
    }
  }
  run.settings = header.settings();
  run.data = header.data();
  run.heldOut = header.heldOut();
  run.headerRead = true;
  return true;
}

// Reads the run that starts at the next line into `run`; throws Damage where it breaks
// the layout.
void ReadRun(Lines& lines, ReportRun& run) {
  if (!ReadHeader(lines, run)) return;
  const RunLayout layout(run.settings, run.data);
  const std::string limits = "its maximum fitness or generation " + std::to_string(run.settings.generationLimit - 1);
  run.listingsFirstLine = lines.NextNumber();
  Listing listing;
  while (!lines.RunCutOff()) {
    const std::string_view line = lines.Take();
    const std::size_t number = lines.LastNumber();
    const bool ended = !run.generations.empty() && EndsTheRun(layout, run.generations.back());
    const bool mayHaveEnded = !run.generations.empty() && MayEndTheRun(layout, run.generations.back());
    if (line.starts_with(GenerationPrefix)) {
      if (ended) Fail(number, "a generation follows generation " + std::to_string(run.generations.back().number) + ", which ended the run");
      if (!ReadListing(layout, lines, line, number, run, listing)) return;
    } else if (const auto kind = BudgetLineKind(line)) {
      const BudgetLine budget = ReadBudgetLine(layout, run, line, *kind, number);
      run.evaluations = budget.evaluations;
      if (lines.RunCutOff()) return;
      if (lines.Take() != BestOfRunLine) {
        Fail(lines.LastNumber(), "expected \"" + std::string(BestOfRunLine) + "\" after the budget line");
      }
      ReadBestOfRunBlock(layout, lines, listing, run, budget);
      return;
    } else if (line == BestOfRunLine) {
      if (!mayHaveEnded) Fail(number, "a best-of-run block before the run reached " + limits);
      if (run.settings.HasBudget()) {
        Fail(number, "expected the budget line (\"" + std::string(WithinBudgetPrefix) + "N" +
                         std::string(EvaluationsSuffix) + "\") before the best-of-run block of a run with a budget");
      }
      ReadBestOfRunBlock(layout, lines, listing, run, std::nullopt);
      return;
    } else if (line == ExtinctionMessage) {
      // Straight after the header when no generation 0 could ever score (the run gives up
      // drawing it anew).
      if (ended) Fail(number, "the extinction message cannot follow the run's last generation");
      if (!lines.RunCutOff() && !lines.Take().empty()) Fail(lines.LastNumber(), "expected the empty line after the extinction message");
      run.ending = ReportEnding::Extinction;
      return;
    } else {
      Fail(number, "expected a generation listing, \"" + std::string(BestOfRunLine) + "\" or the extinction message, found " + Excerpt(line));
    }
  }
}

}  // namespace

std::string_view DescribeEnding(ReportEnding ending) {
  switch (ending) {
    case ReportEnding::MaximumFitness: return "maximum fitness (reached)";
    case ReportEnding::GenerationLimit: return "generation limit (the last generation listed)";
    case ReportEnding::Extinction: return "extinction (a generation with every fitness 0)";
    case ReportEnding::Incomplete: return "incomplete (the report is cut off)";
    case ReportEnding::EvaluationBudget: return "evaluation budget spent";
    case ReportEnding::TimeLimit: return "time limit reached";
  }
  return "unknown";
}

std::string DescribeEnding(const ReportRun& run) {
  std::ostringstream text;
  switch (run.ending) {
    case ReportEnding::MaximumFitness:
      text << "maximum fitness (" << ListingFigure(run.settings.MaximumFitness(run.data.RowCount())) << " reached)";
      break;
    case ReportEnding::GenerationLimit:
      text << "generation limit (generation " << run.settings.generationLimit - 1 << " listed)";
      break;
    case ReportEnding::EvaluationBudget:
      text << "evaluation budget spent (" << *run.evaluations << " evaluations of " << run.settings.maxEvaluations
           << ")";
      break;
    case ReportEnding::TimeLimit:
      text << "time limit reached (" << HeaderFigure(run.settings.timeLimit) << " s)";
      break;
    default: text << DescribeEnding(run.ending);
  }
  return text.str();
}

bool ReportContents::Damaged() const {
  return !strayText.empty() || readingStopped ||
         std::any_of(runs.begin(), runs.end(), [](const ReportRun& run) { return run.damage.has_value(); });
}

namespace {

// Reads one run, or one stretch of text that belongs to no run, up to the next report or
// the end of the file.
void ReadNextPart(Lines& lines, ReportContents& contents) {
  if (lines.StartsARun()) {
    ReportRun& run = contents.runs.emplace_back();
    run.firstLine = lines.NextNumber();
    try {
      ReadRun(lines, run);
      run.lastLine = lines.LastNumber();
      // A run cut off before its scaling line: a and b follow from the program and the rows.
      if (run.settings.Fitting() == ConstantFitting::LinearScaling && !run.linearScaling && !run.bestProgram.empty()) {
        run.linearScaling = ProgramScaling(run.settings, run.data, run.bestProgram);
      }
      return;
    } catch (const Damage& damage) {
      run.lastLine = damage.line() - 1;
      run.damage = ReportDamage{damage.line(), damage.what()};
      contents.readingStopped = damage.stopsReading();
      if (damage.stopsReading()) return;
    }
  } else {
    const std::size_t number = lines.NextNumber();
    const std::string found = Excerpt(lines.PeekText());
    contents.strayText.push_back(
        {number, number == 1 ? "not a gep report: it starts with " + found
                             : "expected the end of the file or a new report, found " + found});
  }
  lines.SkipToNextRun();
}

ReportContents Parse(BoundedLineReader& reader) {
  Lines lines(reader);
  ReportContents contents;
  try {
    if (lines.AtEnd()) {
      contents.strayText.push_back({1, "the file is empty: not a gep report"});
      return contents;
    }
    while (!contents.readingStopped && !lines.AtEnd()) ReadNextPart(lines, contents);
  } catch (const Damage& damage) {  // outside any run: reading stops
    contents.strayText.push_back({damage.line(), damage.what()});
    contents.readingStopped = true;
  }
  return contents;
}

}  // namespace

ReportContents ParseReport(std::string_view bytes) {
  BoundedLineReader reader(BytesSource(bytes), MaxReportLineLength);
  return Parse(reader);
}

ReportContents ReadReportFile(const std::filesystem::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) throw ReportFileError(std::string("cannot open the file: ") + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw ReportFileError(std::string("cannot read the file: ") + std::strerror(EISDIR));
  }
  BoundedLineReader reader(DescriptorSource(file.get()), MaxReportLineLength);
  return Parse(reader);
}

}  // namespace gep::lab
