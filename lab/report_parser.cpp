#include "lab/report_parser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "genome/run_constants.h"
#include "report/report_writer.h"

namespace gep::lab {
namespace {

constexpr std::string_view HeaderStart = "Fitness cases: ";
constexpr std::string_view GenerationPrefix = "Generation N: ";
constexpr std::string_view BestOfRunLine = "Best of run: ";
constexpr std::string_view ExtinctionLine = "Popula\xE7\xE3o exclu\xED" "da!";
constexpr std::string_view GeneSeparator = "  ";

// A line as it may be quoted in a message: at most 40 characters, unprintable bytes escaped.
std::string Excerpt(std::string_view line) {
  std::string text;
  for (std::size_t i = 0; i < line.size() && i < 40; ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += static_cast<char>(byte);
    }
  }
  if (line.size() > 40) text += "...";
  return "\"" + text + "\"";
}

// The header lines exactly as gep writes them.
const std::vector<std::string>& ExpectedHeader() {
  static const std::vector<std::string> lines = [] {
    std::ostringstream report;
    const Settings defaults;
    ReportWriter(defaults, &report, nullptr).WriteReportHeader();
    std::vector<std::string> result;
    std::istringstream text(report.str());
    for (std::string line; std::getline(text, line);) result.push_back(line);
    return result;
  }();
  return lines;
}

// The file's lines with their numbers; a last line without its line end is an error
// once it is reached.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : bytes_(bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
      const auto end = bytes.find('\n', start);
      if (end == std::string_view::npos) {
        lines_.push_back(bytes.substr(start));
        cutOff_ = true;
        break;
      }
      std::string_view line = bytes.substr(start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);  // a report written with DOS line ends
      lines_.push_back(line);
      start = end + 1;
    }
  }

  bool AtEnd() const { return next_ >= lines_.size(); }
  std::size_t NextNumber() const { return next_ + 1; }
  std::size_t LastNumber() const { return next_; }
  // The byte offset at which the next line starts (the size of the text at its end).
  std::size_t NextOffset() const {
    return AtEnd() ? bytes_.size() : static_cast<std::size_t>(lines_[next_].data() - bytes_.data());
  }

  // The next line, or nothing at the end of the file.
  std::optional<std::string_view> Peek() const {
    if (AtEnd()) return std::nullopt;
    if (cutOff_ && next_ + 1 == lines_.size()) {
      throw ReportFormatError(NextNumber(), "the line has no line end: the report is truncated in the middle of " +
                                                Excerpt(lines_[next_]));
    }
    return lines_[next_];
  }
  std::string_view Take() {
    const std::string_view line = *Peek();
    ++next_;
    return line;
  }
  // True at the end of the file or where the next report starts: the run is cut off.
  bool RunCutOff() const {
    const auto line = Peek();
    return !line || *line == HeaderStart;
  }

 private:
  std::string_view bytes_;
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  bool cutOff_ = false;
};

[[noreturn]] void Fail(std::size_t line, const std::string& message) { throw ReportFormatError(line, message); }

bool IsSymbol(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == 'a'; }

// 91 symbols of the function and terminal set with tails of the terminal only.
std::optional<std::string> ChromosomeProblem(std::string_view program) {
  for (std::int32_t p = 0; p < ChromosomeLength; ++p) {
    if (!IsSymbol(program[p])) return "symbol " + std::to_string(p) + " is not one of * + - / a";
    if (p % GeneLength >= HeadLength && program[p] != 'a') {
      return "symbol " + std::to_string(p) + " lies in a gene's tail and is not a";
    }
  }
  return std::nullopt;
}

std::optional<double> ParseFitness(std::string_view text) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0.0 || value > MaximumFitness) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseIndex(std::string_view text) {
  std::int32_t value = 0;
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value >= PopulationSize) {
    return std::nullopt;
  }
  return value;
}

struct Listing {
  std::vector<std::string> programs;
  std::vector<double> fitnesses;
};

// One chromosome line of a listing: program, "-[", the index in two columns, "] = ", fitness.
void ReadChromosomeLine(std::string_view line, std::size_t number, std::int32_t index, Listing& listing) {
  const std::size_t fixed = ChromosomeLength + 2 + 2 + 4;
  if (line.size() <= fixed) Fail(number, "expected the line of chromosome " + std::to_string(index) + ", found " + Excerpt(line));
  const std::string_view program = line.substr(0, ChromosomeLength);
  if (const auto problem = ChromosomeProblem(program)) Fail(number, "chromosome " + std::to_string(index) + ": " + *problem);
  const std::string indexField = std::string(index < 10 ? " " : "").append(std::to_string(index));
  if (line.substr(ChromosomeLength, 2) != "-[" || line.substr(ChromosomeLength + 2, 2) != indexField ||
      line.substr(ChromosomeLength + 4, 4) != "] = ") {
    Fail(number, "expected \"-[" + indexField + "] = \" after chromosome " + std::to_string(index) + ", found " +
                     Excerpt(line.substr(ChromosomeLength)));
  }
  const auto fitness = ParseFitness(line.substr(fixed));
  if (!fitness) Fail(number, "the fitness " + Excerpt(line.substr(fixed)) + " is not a number 0 ... 200");
  listing.programs.emplace_back(program);
  listing.fitnesses.push_back(*fitness);
}

// The best-of-run line: the genes separated by two blanks, "-[", the index, "] = ", fitness.
void ReadBestOfRunLine(std::string_view line, std::size_t number, const Listing& listing, ReportRun& run) {
  std::string program;
  std::string_view rest = line;
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    if (rest.size() < static_cast<std::size_t>(GeneLength)) Fail(number, "the best-of-run line ends early");
    program.append(rest.substr(0, GeneLength));
    rest.remove_prefix(GeneLength);
    if (g + 1 < GeneCount) {
      if (!rest.starts_with(GeneSeparator)) Fail(number, "expected two blanks after gene " + std::to_string(g + 1) + " of the best program");
      rest.remove_prefix(GeneSeparator.size());
    }
  }
  if (const auto problem = ChromosomeProblem(program)) Fail(number, "best program: " + *problem);
  const auto close = rest.find("] = ");
  if (!rest.starts_with("-[") || close == std::string_view::npos) {
    Fail(number, "expected \"-[index] = fitness\" after the best program, found " + Excerpt(rest));
  }
  const auto index = ParseIndex(rest.substr(2, close - 2));
  if (!index) Fail(number, "the best program's index " + Excerpt(rest.substr(2, close - 2)) + " is not 0 ... 49");
  const auto fitness = ParseFitness(rest.substr(close + 4));
  if (!fitness) Fail(number, "the best fitness " + Excerpt(rest.substr(close + 4)) + " is not a number 0 ... 200");
  if (program != listing.programs[*index] || *fitness != listing.fitnesses[*index] || *fitness != run.bestFitness) {
    Fail(number, "the best program is not the best chromosome " + std::to_string(*index) + " of the last generation");
  }
  run.bestProgram = program;
  run.bestIndex = *index;
}

// Reads "Generation N: k" onwards; false when the run is cut off inside the listing.
bool ReadListing(Lines& lines, std::string_view title, std::size_t number, ReportRun& run, Listing& listing) {
  const auto expected = static_cast<std::int32_t>(run.generations.size());
  if (title.substr(GenerationPrefix.size()) != std::to_string(expected)) {
    Fail(number, "expected \"Generation N: " + std::to_string(expected) + "\", found " + Excerpt(title));
  }
  Listing read;
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    if (lines.RunCutOff()) return false;
    const std::string_view line = lines.Take();
    ReadChromosomeLine(line, lines.LastNumber(), c, read);
  }
  if (lines.RunCutOff()) return false;
  if (!lines.Take().empty()) Fail(lines.LastNumber(), "expected the empty line that closes generation " + std::to_string(expected));

  GenerationRecord record{expected, 0.0, 0.0};
  double total = 0.0;
  std::int32_t bestIndex = 0;
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    total += read.fitnesses[c];
    if (read.fitnesses[c] >= record.bestFitness) {
      record.bestFitness = read.fitnesses[c];
      bestIndex = c;
    }
  }
  record.averageFitness = total / PopulationSize;
  if (!(record.averageFitness > 0.0)) Fail(number, "generation " + std::to_string(expected) + " is listed with all fitnesses 0");
  run.generations.push_back(record);
  run.bestFitness = record.bestFitness;
  run.bestIndex = bestIndex;
  run.bestProgram = read.programs[bestIndex];
  if (expected == 0) run.firstPopulation = read.programs;
  listing = std::move(read);
  return true;
}

bool EndsTheRun(const GenerationRecord& generation) {
  return generation.bestFitness == MaximumFitness || generation.number == GenerationLimit - 1;
}

void ReadHeader(Lines& lines, bool firstRun) {
  const auto& header = ExpectedHeader();
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto line = lines.Peek();
    if (!line) Fail(lines.NextNumber(), "the file ends inside the report header: the report is truncated");
    lines.Take();
    if (*line != header[i]) {
      if (i == 0 && firstRun) Fail(lines.LastNumber(), "not a gep report: it starts with " + Excerpt(*line));
      if (i == 0) Fail(lines.LastNumber(), "expected the end of the file or a new report, found " + Excerpt(*line));
      Fail(lines.LastNumber(), "expected " + Excerpt(header[i]) + " in the report header, found " + Excerpt(*line));
    }
  }
}

void ReadRunBody(Lines& lines, ReportRun& run) {
  Listing listing;
  while (!lines.RunCutOff()) {
    const std::string_view line = lines.Take();
    const std::size_t number = lines.LastNumber();
    const bool ended = !run.generations.empty() && EndsTheRun(run.generations.back());
    if (line.starts_with(GenerationPrefix)) {
      if (ended) Fail(number, "a generation follows generation " + std::to_string(run.generations.back().number) + ", which ended the run");
      if (!ReadListing(lines, line, number, run, listing)) return;
    } else if (line == BestOfRunLine) {
      if (!ended) Fail(number, "a best-of-run block before the run reached fitness 200 or generation 99");
      if (lines.RunCutOff()) return;
      const std::string_view bestLine = lines.Take();
      ReadBestOfRunLine(bestLine, lines.LastNumber(), listing, run);
      run.ending = run.bestFitness == MaximumFitness ? ReportEnding::MaximumFitness : ReportEnding::GenerationLimit;
      return;
    } else if (line == ExtinctionLine) {
      if (run.generations.empty() || ended) Fail(number, "the extinction message cannot follow " + std::string(run.generations.empty() ? "the header" : "the run's last generation"));
      if (!lines.RunCutOff() && !lines.Take().empty()) Fail(lines.LastNumber(), "expected the empty line after the extinction message");
      run.ending = ReportEnding::Extinction;
      return;
    } else {
      Fail(number, "expected a generation listing, \"Best of run: \" or the extinction message, found " + Excerpt(line));
    }
  }
}

ReportRun ReadRun(Lines& lines, bool firstRun) {
  ReportRun run;
  run.firstLine = lines.NextNumber();
  ReadHeader(lines, firstRun);
  run.listingsBegin = lines.NextOffset();
  ReadRunBody(lines, run);
  run.end = lines.NextOffset();
  return run;
}

}  // namespace

std::string_view DescribeEnding(ReportEnding ending) {
  switch (ending) {
    case ReportEnding::MaximumFitness: return "maximum fitness (200 reached)";
    case ReportEnding::GenerationLimit: return "generation limit (generation 99 listed)";
    case ReportEnding::Extinction: return "extinction (a generation with every fitness 0)";
    case ReportEnding::Incomplete: return "incomplete (the report is cut off)";
  }
  return "unknown";
}

ReportFormatError::ReportFormatError(std::size_t line, const std::string& message)
    : std::runtime_error(message), line_(line) {}

std::vector<ReportRun> ParseReport(std::string_view bytes) {
  Lines lines(bytes);
  if (lines.AtEnd()) throw ReportFormatError(1, "the file is empty: not a gep report");
  std::vector<ReportRun> runs;
  while (!lines.AtEnd()) runs.push_back(ReadRun(lines, runs.empty()));
  return runs;
}

std::vector<ReportRun> ReadReportFile(const std::filesystem::path& path) { return ParseReport(ReadReportText(path)); }

std::string ReadReportText(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw ReportFormatError(0, "this is a folder, not a report file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReportFormatError(0, "cannot open the file");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw ReportFormatError(0, "cannot read the file");
  return content.str();
}

}  // namespace gep::lab
