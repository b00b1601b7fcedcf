/*
 * Turns the settings, the data and each generation's population into the text of the report stream
 * and of the console. Every report method returns at once when the report stream is null, and the
 * console methods do the same for a null console. WriteReportHeader walks ReportHeaderLayout and
 * picks what to write by each line's kind. Each finished line goes through EndReportLine, and a
 * kind that writes nothing skips it with continue, so it leaves no blank line.
 * WriteGenerationListing sets 7 significant digits on the report stream, and that precision stays
 * for the numbers written after it, such as WriteBestOfRun's fitness.
 */
#include "report/report_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iomanip>
#include <string>
#include <string_view>
#include <vector>

#include "genome/setting_table.h"
#include "report/constants_text.h"
#include "report/header_layout.h"
#include "report/report_texts.h"

namespace gep {
namespace {

// Seven significant digits: to_chars uses them for each listing fitness, and the listing sets them
// on the stream, so listed fitnesses and later streamed fitnesses agree.
constexpr int ListingPrecision = 7;

// The codes lie chromosome after chromosome, `length` chars each, so chromosome c starts at
// c*length, a product taken in size_t: with length 13, chromosome 2 is chars 26 to 38.
std::string_view ChromosomeText(std::span<const char> symbolic, std::int32_t c, std::int32_t length) {
  return {symbolic.data() + static_cast<std::size_t>(c) * length, static_cast<std::size_t>(length)};
}

// A listing line with its line end: the symbols, "-[", the index right-aligned in a
// field of 2, "] = " and the fitness in general notation with 7 significant digits.
// std::to_chars in general format with a precision gives the "%.7g" text that the
// report stream itself writes at that precision, without the printf machinery, and the
// whole line reaches the file in one write.
std::string_view ComposeListingLine(std::string& line, std::string_view chromosome, std::int32_t c,
                                    double fitness) {
  // The caller's string is reused, so it keeps its capacity from one chromosome to the next. The
  // returned view points into it and holds only until the next call.
  line.assign(chromosome);
  line += "-[";
  // The pad gives the field of 2 only for 0 to 9: c = 7 gives "-[ 7] = ", c = 42 gives "-[42] = ",
  // and 100 or more takes three places unpadded.
  if (c < 10) line += ' ';
  line += std::to_string(c);
  line += "] = ";
  std::array<char, 32> number;
  const auto end = std::to_chars(number.data(), number.data() + number.size(), fitness,
                                 std::chars_format::general, ListingPrecision)
                       .ptr;
  line.append(number.data(), end);
  line += '\n';
  return line;
}

// The value of a setting line as its kind writes it: numbers as the report stream
// writes them, lengths joined by ", ".
void WriteSettingValue(std::ostream& out, const SettingEntry& entry, const Settings& s) {
  // Each kind reads its field with the type it stores. The numbers use whatever precision the
  // report stream has when the header is written.
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      out << FieldOf<std::int32_t>(s, entry);
      break;
    case SettingKind::Number:
    case SettingKind::Rate:
      out << FieldOf<double>(s, entry);
      break;
    case SettingKind::Generator:
      out << GeneratorName(FieldOf<GeneratorKind>(s, entry));
      break;
    case SettingKind::Lengths: {
      const std::vector<std::int32_t>& values = FieldOf<std::vector<std::int32_t>>(s, entry);
      for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "" : ", ") << values[i];
      break;
    }
    case SettingKind::NumberRange: {
      const std::array<double, 2>& range = FieldOf<std::array<double, 2>>(s, entry);
      out << '[' << range[0] << ", " << range[1] << ']';
      break;
    }
    case SettingKind::Flag:
      out << (FieldOf<bool>(s, entry) ? "yes" : "no");
      break;
    case SettingKind::Choice:
      out << FieldOf<std::string>(s, entry);
      break;
    case SettingKind::FunctionSymbols:
    case SettingKind::Letter:
    case SettingKind::Data:
    case SettingKind::HeldOutData:
      break;  // shown in lines of their own layout, never on a setting line
  }
}

// The terminals of the data's variables, in column order, joined by `separator`.
std::string TerminalList(const Settings& s, const DataSet& data, std::string_view separator) {
  // The terminals are the consecutive chars from the first terminal: with 'a' and three variables,
  // " " gives "a b c" and "," gives "a,b,c".
  std::string list;
  for (std::size_t v = 0; v < data.VariableCount(); ++v) {
    if (v > 0) list += separator;
    list += static_cast<char>(s.terminal + v);
  }
  return list;
}

}  // namespace

// Only a reference to the settings is kept, so they must outlive the writer.
ReportWriter::ReportWriter(const Settings& settings, std::ostream* report, std::ostream* console)
    : settings_(settings), report_(report), console_(console) {}

// Each line is flushed as it ends, so every finished line has been handed on by the stream before
// the run goes on.
void ReportWriter::EndReportLine() { *report_ << '\n' << std::flush; }

void ReportWriter::WriteReportHeader(const DataSet& data, const DataSet& heldOut) {
  if (report_ == nullptr) return;
  std::ostream& out = *report_;
  const Settings& s = settings_;
  for (const HeaderLine& line : ReportHeaderLayout()) {
    switch (line.kind) {
      case HeaderLineKind::Text:
        out << line.text;
        break;
      case HeaderLineKind::Setting: {
        // The result is not checked, so every Setting key in the layout must name an entry of the
        // setting table.
        const SettingEntry& entry = *FindSetting(line.text);
        // A setting kept out of the header writes no line, not even a blank one.
        if (!IsInHeader(entry, s)) continue;
        out << entry.headerLabel;
        WriteSettingValue(out, entry, s);
        out << HeaderUnitOf(entry, s);
        break;
      }
      case HeaderLineKind::Derived: {
        // Derived values come from the fitted data only, never from the held-out rows.
        const double value = line.derived->value(s, data);
        out << line.derived->label;
        if (line.derived->whole) {
          // A whole value is truncated toward zero: 13.0 is written as "13".
          out << static_cast<std::int64_t>(value);
        } else {
          out << value;
        }
        break;
      }
      case HeaderLineKind::Terminal:
        if (data.VariableCount() == 1) {
          // One variable gives "terminal a     f(a)", five blanks between the terminal and f.
          out << "terminal " << s.terminal << "     " << "f(" << s.terminal << ")";
        } else {
          out << TerminalsPrefix << TerminalList(s, data, " ") << "     f(" << TerminalList(s, data, ",") << ")";
        }
        break;
      case HeaderLineKind::Columns:
        // One variable of an unnamed file keeps gep's header.
        if (!NamesItsColumns(s, data)) continue;
        // Each column line ends itself, and the target line is ended by the shared line end below.
        // With terminal 'x' and columns u and v, this gives "column x: u", "column y: v", then the
        // target line.
        for (std::size_t v = 0; v < data.VariableCount(); ++v) {
          out << ColumnPrefix << static_cast<char>(s.terminal + v) << ": " << data.variableNames[v];
          EndReportLine();
        }
        out << TargetColumnPrefix << data.targetName;
        break;
      case HeaderLineKind::Cases:
        // A line a case; the blank line after them is the layout's next line.
        WriteCaseLines(data);
        continue;
      case HeaderLineKind::HeldOutCases:
        // No line at all for a run without held-out rows: its header stays as it was.
        if (heldOut.RowCount() == 0) continue;
        // The label's line is ended here, each row's line by WriteCaseLines, and the break reaches
        // the line end after the switch, which gives the blank line after the rows.
        out << HeldOutCasesLine;
        EndReportLine();
        WriteCaseLines(heldOut);
        break;
      case HeaderLineKind::SymbolSet: {
        const SymbolSet symbols = SymbolsOf(s, data);  // the table lives in the set: keep it for the loop
        // Every symbol, the last included, is followed by two blanks.
        for (char symbol : symbols.Table()) out << symbol << "  ";
        break;
      }
    }
    EndReportLine();
  }
}

// report_ is dereferenced unchecked; WriteReportHeader has checked it before it calls here.
void ReportWriter::WriteCaseLines(const DataSet& rows) {
  std::ostream& out = *report_;
  for (std::size_t row = 0; row < rows.RowCount(); ++row) {
    // setw applies only to the next value, so it is set again for each one. Each variable's vector
    // is indexed by row, so every variable must hold RowCount values: 1.5 and target 3 give "
    // 1.5\t  3".
    for (const std::vector<double>& column : rows.variables) out << std::setw(7) << column[row] << "\t";
    out << "  " << rows.targets[row];
    EndReportLine();
  }
}

void ReportWriter::WriteProgressLine(std::int32_t k) {
  // std::endl also flushes, so each progress line shows as soon as it is written.
  if (console_ != nullptr) *console_ << ProgressPrefix << k << std::endl;
}

void ReportWriter::WriteOpenFailure(const std::string& fileName) {
  if (console_ != nullptr) *console_ << "Unable to open " << fileName << " for appending.\n";
}

void ReportWriter::WriteGenerationListing(std::int32_t k, std::span<const char> symbolic,
                                          std::span<const double> fitnesses, const GeneConstants* constants) {
  // An empty set of constants counts as none, so its chromosomes take the plain path below.
  if (constants != nullptr && constants->Empty()) constants = nullptr;
  if (report_ == nullptr) return;
  *report_ << GenerationPrefix << k;
  EndReportLine();
  *report_ << std::setprecision(ListingPrecision);
  const std::int32_t length = settings_.ChromosomeLength();
  std::string line;
  // There is one line per chromosome, 0 to populationSize - 1, so fitnesses must hold at least
  // that many values.
  for (std::int32_t c = 0; c < settings_.populationSize; ++c) {
    if (constants == nullptr) {
      *report_ << ComposeListingLine(line, ChromosomeText(symbolic, c, length), c, fitnesses[c]) << std::flush;
    } else {
      // With constants, each chromosome's text is built anew: its codes, then ConstantsText for
      // the same index.
      const std::string chromosome = std::string(ChromosomeText(symbolic, c, length)) + ConstantsText(*constants, c);
      *report_ << ComposeListingLine(line, chromosome, c, fitnesses[c]) << std::flush;
    }
  }
  // This second line end leaves a blank line after the listing.
  EndReportLine();
}

void ReportWriter::WriteBestOfRun(std::int32_t bestIndex, std::span<const char> symbolic,
                                  std::span<const double> fitnesses, const GeneConstants* constants) {
  if (report_ == nullptr) return;
  *report_ << BestOfRunLine;
  EndReportLine();
  // The best chromosome is written gene by gene with two blanks between genes. Three genes of
  // length 13 give 13 codes, two blanks, 13, two blanks, 13.
  const std::int32_t geneLength = settings_.GeneLength();
  const std::string_view best = ChromosomeText(symbolic, bestIndex, settings_.ChromosomeLength());
  for (std::int32_t g = 0; g < settings_.geneCount; ++g) {
    if (g > 0) *report_ << "  ";
    *report_ << best.substr(static_cast<std::size_t>(g * geneLength), static_cast<std::size_t>(geneLength));
  }
  if (constants != nullptr && !constants->Empty()) *report_ << ConstantsText(*constants, bestIndex);
  *report_ << "-[" << bestIndex << "]" << " = " << fitnesses[bestIndex];
  EndReportLine();
}

void ReportWriter::WriteLinearScaling(const LinearScaling& scaling) {
  if (report_ == nullptr) return;
  // to_chars with no format gives the shortest text that reads back as the same double. The buffer
  // is reused for b because a has already been streamed out.
  std::array<char, 32> number;
  *report_ << LinearScalingPrefix;
  *report_ << std::string_view(number.data(), std::to_chars(number.data(), number.data() + number.size(), scaling.intercept).ptr);
  *report_ << LinearScalingSlope;
  *report_ << std::string_view(number.data(), std::to_chars(number.data(), number.data() + number.size(), scaling.slope).ptr);
  EndReportLine();
}

void ReportWriter::WriteBudgetLine(BudgetEnding ending, std::int64_t evaluations) {
  if (report_ == nullptr) return;
  // The prefix names why the run ended, and the count of evaluations follows it on the same line.
  switch (ending) {
    case BudgetEnding::Spent:
      *report_ << BudgetSpentPrefix;
      break;
    case BudgetEnding::TimeUp:
      *report_ << TimeLimitPrefix;
      break;
    case BudgetEnding::WithinBudget:
      *report_ << WithinBudgetPrefix;
      break;
  }
  *report_ << evaluations << EvaluationsSuffix;
  EndReportLine();
}

void ReportWriter::WriteExtinctionMessage() {
  if (report_ == nullptr) return;
  *report_ << ExtinctionMessage;
  EndReportLine();
  // The second line end leaves a blank line after the message.
  EndReportLine();
}

}  // namespace gep
