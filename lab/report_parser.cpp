#include "lab/report_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

#include "genome/run_constants.h"
#include "lab/bounded_line_reader.h"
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

// The header lines exactly as the program writes them.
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

// The file's lines with their numbers, one line ahead of the reader; a last line
// without its line end is damage once it is reached.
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
    if (!nextHasLineEnd_) {
      throw Damage(NextNumber(), "the line has no line end: the report is truncated in the middle of " + Excerpt(next_));
    }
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
    return !line || *line == HeaderStart;
  }
  bool StartsARun() {
    Fill();
    return hasNext_ && next_ == HeaderStart;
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
    while (!AtEnd() && next_ != HeaderStart) {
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
    if (!line) return;
    std::string_view text = line->text;
    if (line->hasLineEnd && text.ends_with('\r')) text.remove_suffix(1);  // a report written with DOS line ends
    next_.assign(text);
    nextHasLineEnd_ = line->hasLineEnd;
    hasNext_ = true;
  }

  static bool EndsInAGluedHeader(std::string_view line) {
    return line.size() > HeaderStart.size() && line.ends_with(HeaderStart);
  }
  void PutBackGluedHeader() {
    next_.assign(HeaderStart);
    nextHasLineEnd_ = true;
    hasNext_ = true;
  }

  BoundedLineReader& reader_;
  std::string next_, last_;
  bool hasNext_ = false;
  bool nextHasLineEnd_ = true;
  std::size_t taken_ = 0;
};

[[noreturn]] void Fail(std::size_t line, const std::string& message) { throw Damage(line, message); }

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

// The header, starting at its "Fitness cases: " line; false when the run is cut off
// inside it.
bool ReadHeader(Lines& lines) {
  const auto& header = ExpectedHeader();
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0 && lines.RunCutOff()) return false;
    const std::string_view line = lines.Take();
    if (line != header[i]) {
      Fail(lines.LastNumber(), "expected " + Excerpt(header[i]) + " in the report header, found " + Excerpt(line));
    }
  }
  return true;
}

// Reads the run that starts at the next line into `run`; throws Damage where it breaks
// the layout.
void ReadRun(Lines& lines, ReportRun& run) {
  if (!ReadHeader(lines)) return;
  run.listingsFirstLine = lines.NextNumber();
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

// Closes the file when the reading is done.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

ReportContents ParseReport(std::string_view bytes) {
  BoundedLineReader reader(BytesSource(bytes), MaxReportLineLength);
  return Parse(reader);
}

bool StartsLikeAReport(const std::filesystem::path& path) {
  const OpenFile file(path);
  if (file.descriptor() < 0) return false;
  std::string start(HeaderStart.size() + 1, '\0');
  const ssize_t count = ::read(file.descriptor(), start.data(), start.size());
  return count == static_cast<ssize_t>(start.size()) && start == std::string(HeaderStart) + '\n';
}

ReportContents ReadReportFile(const std::filesystem::path& path) {
  const OpenFile file(path);
  if (file.descriptor() < 0) throw ReportFileError(std::string("cannot open the file: ") + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.descriptor(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw ReportFileError(std::string("cannot read the file: ") + std::strerror(EISDIR));
  }
  BoundedLineReader reader(DescriptorSource(file.descriptor()), MaxReportLineLength);
  return Parse(reader);
}

}  // namespace gep::lab
