/*
 * Reads a report's header back, one line per call, into the settings, data and held-out rows of
 * the run it describes. Any line that a report could not have written, or that a run could not
 * have, is rejected with HeaderDamage at that line. Read walks ReportHeaderLayout with the cursor
 * next_ and hands each line to the reader for the current entry's kind. When an optional entry
 * does not match the line, Read skips it by advancing the cursor and reading the same line again.
 * Entries that span several lines keep the cursor in place until their last line. lineOf_ records
 * where each entry was read, so that CheckRunnable, run once the layout is done, can report the
 * earliest setting's problem.
 */
#include "lab/reports/report_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "lab/text/line_excerpt.h"
#include "lab/text/number_text.h"
#include "report/report_texts.h"

namespace gep::lab {
namespace {

// Every rejection throws HeaderDamage carrying the number of the offending line.
[[noreturn]] void Fail(std::size_t line, const std::string& reason) { throw HeaderDamage(line, reason); }

// Returns what follows `prefix`. A line that does not start with it fails at once.
std::string_view After(std::string_view line, std::string_view prefix, std::size_t number) {
  if (!line.starts_with(prefix)) {
    Fail(number, "expected " + Excerpt(prefix) + " in the report header, found " + Excerpt(line));
  }
  return line.substr(prefix.size());
}

void Expect(std::string_view line, std::string_view expected, std::size_t number) {
  if (line != expected) Fail(number, "expected " + Excerpt(expected) + " in the report header, found " + Excerpt(line));
}

// A number written as the header writes numbers; `gepValue` when it is written the same.
double ParseNumber(std::string_view text, std::size_t number, std::string_view what, double gepValue) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only the exact text HeaderFigure writes for the value is accepted. The text must parse in full
  // and print back the same, so any spelling HeaderFigure would not produce fails even if it
  // parses.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || HeaderFigure(value) != text) {
    Fail(number, "the " + std::string(what) + " " + Excerpt(text) + " is not a number as a report writes it");
  }
  // A figure that prints the same as gep's own value returns that exact double rather than the
  // parsed one. This way a setting at gep's value is not moved by any rounding in HeaderFigure's
  // text.
  return text == HeaderFigure(gepValue) ? gepValue : value;
}

std::int32_t ParseWhole(std::string_view text, std::size_t number, std::string_view what) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The round trip through std::to_string rejects leading zeros and "-0": "007" parses as 7 but
  // prints as "7". A value outside int32 makes from_chars report an error, so it fails too.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || std::to_string(value) != text) {
    Fail(number, "the " + std::string(what) + " " + Excerpt(text) + " is not a whole number as a report writes it");
  }
  return value;
}

// "1, 2, 3" (nothing for no lengths).
std::vector<std::int32_t> ParseLengths(std::string_view text, std::size_t number, std::string_view what) {
  std::vector<std::int32_t> lengths;
  while (!text.empty()) {
    // Example: "4, 5" gives 4, then 5. A trailing ", " leaves an empty rest and fails. Empty text
    // gives no lengths at all.
    const auto comma = text.find(", ");
    lengths.push_back(ParseWhole(text.substr(0, comma), number, what));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 2);
    if (comma != std::string_view::npos && text.empty()) Fail(number, "the " + std::string(what) + " end in a comma");
  }
  return lengths;
}

// What a setting's problem makes of the header.
[[noreturn]] void FailUnrunnable(std::size_t line, const SettingsProblem& problem) {
  Fail(line, "the header's settings are not ones a run can have: " + problem.Message());
}

}  // namespace

// Reads one setting line into settings_ according to its kind. The label must open the line, and
// the header's unit, if any, must close it.
void ReportHeaderReader::ReadSetting(const SettingEntry& entry, std::string_view line, std::size_t number) {
  // gep's defaults, built once. ParseNumber uses them so that default values read back exactly.
  static const Settings gep;
  const std::string what = NameOfLabel(entry.headerLabel);
  std::string_view value = After(line, entry.headerLabel, number);
  // The error type's line comes before the lines whose unit depends on it.
  const std::string_view headerUnit = HeaderUnitOf(entry, settings_);
  // The unit is checked and stripped before parsing, e.g. "%" after a rate. A value without its
  // unit fails here.
  if (!headerUnit.empty()) {
    if (!value.ends_with(headerUnit)) {
      const std::string unit = headerUnit == "%" ? "per cent" : Excerpt(headerUnit);
      Fail(number, "expected the " + what + " in " + unit + ", found " + Excerpt(line));
    }
    value.remove_suffix(headerUnit.size());
  }
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      FieldOf<std::int32_t>(settings_, entry) = ParseWhole(value, number, what);
      break;
    case SettingKind::Number:
    case SettingKind::Rate:
      FieldOf<double>(settings_, entry) = ParseNumber(value, number, what, FieldOf<double>(gep, entry));
      break;
    case SettingKind::Lengths:
      FieldOf<std::vector<std::int32_t>>(settings_, entry) = ParseLengths(value, number, what);
      break;
    case SettingKind::Generator: {
      const auto kind = GeneratorOfName(value);
      if (!kind) Fail(number, "the " + what + " " + Excerpt(value) + " is not a generator's name: \"gep\" or \"pcg32\"");
      FieldOf<GeneratorKind>(settings_, entry) = *kind;
      break;
    }
    case SettingKind::NumberRange: {
      const std::array<double, 2> gepRange = FieldOf<std::array<double, 2>>(gep, entry);
      const auto comma = value.find(", ");
      if (!value.starts_with('[') || !value.ends_with(']') || comma == std::string_view::npos) {
        Fail(number, "the " + what + " " + Excerpt(value) + " is not a range as a report writes it: [LOW, HIGH]");
      }
      // Example: "[-1, 1]" has its comma at 3, so low is the two characters "-1" after the
      // bracket, and high is the one character "1" before the closing bracket.
      const std::string_view low = value.substr(1, comma - 1);
      const std::string_view high = value.substr(comma + 2, value.size() - comma - 3);
      FieldOf<std::array<double, 2>>(settings_, entry) = {ParseNumber(low, number, what, gepRange[0]),
                                                          ParseNumber(high, number, what, gepRange[1])};
      break;
    }
    case SettingKind::Flag:
      if (value != "yes" && value != "no") Fail(number, "the " + what + " " + Excerpt(value) + " is not a yes or no");
      FieldOf<bool>(settings_, entry) = value == "yes";
      break;
    case SettingKind::Choice:
      // The name is stored first because ProblemsOfOwnRule judges it in settings_. A rejected name
      // fails, and the message lists what AllowedByOwnRule accepts.
      FieldOf<std::string>(settings_, entry) = std::string(value);
      if (!ProblemsOfOwnRule(entry, settings_, data_).empty()) {
        Fail(number, "the " + what + " " + Excerpt(value) + " is not a name it may have: " +
                         AllowedByOwnRule(entry, settings_));
      }
      break;
    case SettingKind::FunctionSymbols:
    case SettingKind::Letter:
    case SettingKind::Data:
    case SettingKind::HeldOutData:
      break;  // shown in lines of their own layout, never on a setting line
  }
  // The derived lines are computed from whole numbers such as the head: one outside its
  // range is told at its line, before any of them.
  if (entry.rule == SettingRule::WholeRange) {
    const std::vector<SettingsProblem> problems = ProblemsOfOwnRule(entry, settings_, data_);
    if (!problems.empty()) FailUnrunnable(number, problems.front());
  }
}

// A derived line stores nothing: its figure must match what the settings and data read so far
// give. That means everything it depends on must come earlier in the layout.
void ReportHeaderReader::ReadDerived(const DerivedLine& derived, std::string_view line, std::size_t number) {
  const std::string what = NameOfLabel(derived.label);
  const std::string_view text = After(line, derived.label, number);
  const double value = derived.value(settings_, data_);
  if (derived.whole) {
    const std::int32_t found = ParseWhole(text, number, what);
    // The parsed whole number is compared with the computed double, so a computed value that is
    // not whole never matches.
    if (found != value) {
      Fail(number, "the " + what + " " + std::to_string(found) + " is not " + derived.madeOf(settings_, data_));
    }
  } else if (text != HeaderFigure(value)) {
    Fail(number, "the " + what + " " + Excerpt(text) + " is not " + derived.madeOf(settings_, data_));
  }
}

// The one-variable form. A line with the plural prefix goes to ReadTerminals instead.
void ReportHeaderReader::ReadTerminal(std::string_view line, std::size_t number) {
  if (line.starts_with(TerminalsPrefix)) {
    ReadTerminals(line, number);
    return;
  }
  const std::string_view rest = After(line, "terminal ", number);
  // rest is the letter, five blanks, "f(", the same letter and ")": 10 characters, as in "x
  // f(x)".
  if (rest.size() != 10 || rest.substr(1, 7) != "     f(" || rest[8] != rest[0] || rest[9] != ')') {
    Fail(number, "expected \"terminal x     f(x)\" for the terminal x, found " + Excerpt(line));
  }
  settings_.terminal = rest[0];
  data_.variableNames.front() = std::string(1, settings_.terminal);
}

// "terminals a b c     f(a,b,c)": two or more letters in a row, a terminal a variable.
void ReportHeaderReader::ReadTerminals(std::string_view line, std::size_t number) {
  const std::string_view rest = line.substr(TerminalsPrefix.size());
  const auto fail = [&] {
    Fail(number, "expected \"terminals x y ...     f(x,y,...)\" for two or more terminals in letter order, found " +
                     Excerpt(line));
  };
  const auto gap = rest.find("     f(");
  // With count letters separated by single blanks, the gap starts at 2*count-1, which is odd. For
  // example, "a b c" puts it at 5, giving a count of 3.
  if (gap == std::string_view::npos || gap % 2 == 0) fail();
  const std::size_t count = (gap + 1) / 2;
  const char first = rest[0];
  // There must be at least two letters, the first lower-case, and no more than
  // MostVariablesFrom(first) allows.
  if (count < 2 || first < 'a' || first > 'z' || static_cast<std::int64_t>(count) > MostVariablesFrom(first)) fail();
  std::string spaced;
  std::string joined;
  for (std::size_t v = 0; v < count; ++v) {
    spaced.append(v == 0 ? "" : " ") += static_cast<char>(first + v);
    joined.append(v == 0 ? "" : ",") += static_cast<char>(first + v);
  }
  // Rebuilding the expected text and comparing it whole checks every letter, blank and comma at
  // once.
  if (rest != spaced + "     f(" + joined + ")") fail();
  settings_.terminal = first;
  // Replacing data_ discards any earlier columns. It starts one empty column per terminal, named
  // by its letter, and naming restarts from the first column.
  data_ = DataSet{};
  for (std::size_t v = 0; v < count; ++v) {
    data_.variableNames.emplace_back(1, static_cast<char>(first + v));
    data_.variables.emplace_back();
  }
  columnsNamed_ = 0;
}

// "column a: NAME" for each terminal in turn, then "target: NAME"; true after the target's.
bool ReportHeaderReader::ReadColumn(std::string_view line, std::size_t number) {
  // A name may not be empty or repeat any of the first `before` names. For the target, `before`
  // covers every variable's name.
  const auto named = [&](std::string_view name, std::size_t before, const std::string& what) {
    if (name.empty()) Fail(number, "the " + what + " has no name");
    const auto end = data_.variableNames.begin() + static_cast<std::ptrdiff_t>(before);
    if (std::find(data_.variableNames.begin(), end, name) != end) {
      Fail(number, "the " + what + " repeats the name " + Excerpt(name) + " of another column");
    }
    return std::string(name);
  };
  // Columns are named in letter order from the terminal. columnsNamed_ counts them, and the target
  // line comes after the last one.
  if (columnsNamed_ < data_.VariableCount()) {
    const std::string terminal(1, static_cast<char>(settings_.terminal + columnsNamed_));
    const std::string expected = std::string(ColumnPrefix) + terminal + ": ";
    if (!line.starts_with(expected)) {
      Fail(number, "expected " + Excerpt(expected + "NAME") + ", the column of terminal " + terminal + ", found " +
                       Excerpt(line));
    }
    data_.variableNames[columnsNamed_] =
        named(line.substr(expected.size()), columnsNamed_, "column of terminal " + terminal);
    ++columnsNamed_;
    return false;
  }
  data_.targetName = named(After(line, TargetColumnPrefix, number), data_.VariableCount(), "target column");
  return true;
}

void ReportHeaderReader::ReadCase(std::string_view line, std::size_t number, DataSet& rows) {
  // Each input right-aligned in 7 columns and followed by a tab, then two blanks, the target.
  const std::size_t inputs = rows.VariableCount();
  const std::string shape = inputs == 1 ? "input, a tab, two blanks, target" : "each input and a tab, two blanks, target";
  std::vector<double> values;
  std::string_view rest = line;
  for (std::size_t v = 0; v < inputs; ++v) {
    const auto tab = rest.find('\t');
    if (tab == std::string_view::npos) {
      Fail(number, "expected a fitness case (" + shape + ") or an empty line, found " + Excerpt(line));
    }
    std::string_view input = rest.substr(0, tab);
    const std::size_t padding = input.find_first_not_of(' ');
    // An input is either exactly 7 characters with leading blanks, or longer with none. All
    // blanks, or fewer than 7 characters, fails. For example, "    1.5" and "12345678" pass, but "
    // 1.5" does not.
    if (padding == std::string_view::npos || (input.size() > 7 && padding > 0) || (input.size() < 7)) {
      Fail(number, "the input " + Excerpt(input) + " of a fitness case is not right-aligned in 7 columns");
    }
    input.remove_prefix(padding);
    values.push_back(ParseNumber(input, number, "input", 0.0));
    rest = rest.substr(tab + 1);
  }
  if (!rest.starts_with("  ")) {
    Fail(number, "expected a fitness case (" + shape + ") or an empty line, found " + Excerpt(line));
  }
  const double target = ParseNumber(rest.substr(2), number, "target", 0.0);
  const bool finite = std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
  const std::string what =
      std::string(&rows == &heldOut_ ? "held-out row " : "fitness case ") + std::to_string(rows.RowCount() + 1);
  const std::string unrunnable = what + " is not one a run can have: finite numbers and a target other than 0";
  if (!finite || !std::isfinite(target)) Fail(number, unrunnable);
  // A zero target is not rejected here. Only the first one is kept, and CheckRunnable fails it
  // only if the fitness measure is relative.
  if (target == 0.0 && !zeroTarget_) zeroTarget_.emplace(number, unrunnable);
  // Values are stored only after every check, so a failing line adds nothing to `rows`.
  for (std::size_t v = 0; v < inputs; ++v) rows.variables[v].push_back(values[v]);
  rows.targets.push_back(target);
}

// The label of the held-out rows, then a row a line up to a blank line; true once that
// blank line is read. A line other than the label: the header has no held-out rows.
bool ReportHeaderReader::ReadHeldOut(std::string_view line, std::size_t number) {
  if (!inHeldOut_) {
    // The first call is the label line itself, which Read has matched. It starts heldOut_ with the
    // data's names and one empty column per variable.
    inHeldOut_ = true;
    heldOut_ = DataSet{data_.variableNames, std::vector<std::vector<double>>(data_.VariableCount()),
                       data_.targetName, {}};
    return false;
  }
  if (line.empty()) {
    // An empty line ends the rows, but only after at least one row.
    if (heldOut_.RowCount() == 0) Fail(number, "the held-out rows' label is followed by no row");
    return true;
  }
  ReadCase(line, number, heldOut_);
  return false;
}

void ReportHeaderReader::ReadSet(std::string_view line, std::size_t number) {
  // Every symbol followed by two blanks, the terminal last.
  if (line.size() < 3 || line.size() % 3 != 0) {
    Fail(number, "expected the function and terminal set, each symbol followed by two blanks, found " + Excerpt(line));
  }
  std::string symbols;
  for (std::size_t at = 0; at < line.size(); at += 3) {
    if (line.substr(at + 1, 2) != "  ") {
      Fail(number, "expected the function and terminal set, each symbol followed by two blanks, found " + Excerpt(line));
    }
    symbols += line[at];
  }
  // A run with numeric constants ends its set in the constant terminal, after pi.
  constantTerminal_ = symbols.ends_with(ConstantTerminal);
  if (constantTerminal_) symbols.pop_back();
  // The constants of the set (pi) follow the terminals and belong to the function set.
  std::string constants;
  while (!symbols.empty() && IsConstantSymbol(symbols.back())) {
    constants.insert(constants.begin(), symbols.back());
    symbols.pop_back();
  }
  std::string terminals;
  for (std::size_t v = 0; v < data_.VariableCount(); ++v) terminals += static_cast<char>(settings_.terminal + v);
  // The terminals are the consecutive letters from settings_.terminal, so the terminal line must
  // already have been read.
  if (!symbols.ends_with(terminals)) {
    Fail(number, "the set " + Excerpt(symbols + constants) + " does not end in the " +
                     (terminals.size() == 1 ? "terminal " : "terminals ") + terminals);
  }
  symbols.resize(symbols.size() - terminals.size());
  // Constants such as pi go back after the functions, so settings_.functions holds the functions,
  // then the constants.
  symbols += constants;
  const auto function = [](char s) { return ArityOfFunction(s) > 0; };
  // The set needs at least one function with arguments. Each symbol must be in the repertoire and
  // must not appear again later in the set.
  bool valid = std::any_of(symbols.begin(), symbols.end(), function);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    valid = valid && IsRepertoireSymbol(symbols[i]) && symbols.find(symbols[i], i + 1) == std::string::npos;
  }
  if (!valid) {
    Fail(number, "the function set " + Excerpt(symbols) + " is not one or more different symbols of \"" +
                     std::string(FunctionRepertoire) + "\", at least one a function");
  }
  settings_.functions = symbols;
}

// Reads one header line. Returns true once the whole layout has been read and CheckRunnable has
// passed.
bool ReportHeaderReader::Read(std::string_view line, std::size_t number) {
  const auto layout = ReportHeaderLayout();
  const HeaderLine& expected = layout[next_];
  switch (expected.kind) {
    case HeaderLineKind::Text:
      Expect(line, expected.text, number);
      break;
    case HeaderLineKind::Setting: {
      const SettingEntry& entry = *FindSetting(expected.text);
      // A setting left out at gep's value: a line without its label is the layout's
      // next line, and the setting keeps gep's value.
      if (!entry.alwaysInHeader && (!entry.writtenAtGepsValue || entry.onlyWithConstants) &&
          !line.starts_with(entry.headerLabel)) {
        ++next_;
        return Read(line, number);
      }
      ReadSetting(entry, line, number);
      break;
    }
    case HeaderLineKind::Derived:
      ReadDerived(*expected.derived, line, number);
      break;
    case HeaderLineKind::Terminal:
      ReadTerminal(line, number);
      break;
    case HeaderLineKind::Columns:
      // One variable: column lines when its data named it (a report written before
      // they were has none); else the line is the layout's next one.
      if (data_.VariableCount() == 1 && columnsNamed_ == 0 &&
          !line.starts_with(std::string(ColumnPrefix) + settings_.terminal + ": ")) {
        ++next_;
        return Read(line, number);
      }
      // ReadColumn returns false until the target line. Returning here, before the ++next_ below,
      // keeps this entry for the next line.
      if (!ReadColumn(line, number)) return false;
      break;
    case HeaderLineKind::Cases:
      if (!line.empty()) {
        ReadCase(line, number, data_);
        return false;
      }
      // The empty line after the cases is the layout's next line.
      lineOf_[std::string(expected.text)] = number;
      ++next_;
      return Read(line, number);
    case HeaderLineKind::SymbolSet:
      ReadSet(line, number);
      break;
    case HeaderLineKind::HeldOutCases:
      // A run without held-out rows has no such lines: the line is the layout's next one.
      if (!inHeldOut_ && line != HeldOutCasesLine) {
        ++next_;
        return Read(line, number);
      }
      if (!ReadHeldOut(line, number)) return false;
      break;
  }
  // Text and derived lines hold no setting, so only the other kinds record their line, keyed by
  // the layout's text, for CheckRunnable to find.
  if (expected.kind != HeaderLineKind::Text && expected.kind != HeaderLineKind::Derived) {
    lineOf_[std::string(expected.text)] = number;
  }
  // The header is complete when the layout runs out. Only then are the settings checked as a
  // whole.
  if (++next_ < layout.size()) return false;
  CheckRunnable(number);
  return true;
}

// The problem of the settings whose setting comes first in the header, at its line.
void ReportHeaderReader::CheckRunnable(std::size_t closingLine) const {
  // A zero target fails only under the relative measure, and the error points at the first zero
  // target's line.
  if (zeroTarget_ && settings_.Measure() == FitnessMeasure::Relative) Fail(zeroTarget_->first, zeroTarget_->second);
  // The constant terminal is in the set exactly when the header lists constants.
  if (constantTerminal_ != settings_.HasConstants()) {
    // The mismatch is reported at the function set's line, or at the closing line when no set line
    // was recorded.
    const auto set = lineOf_.find("functions");
    Fail(set == lineOf_.end() ? closingLine : set->second,
         constantTerminal_ ? "the set ends in the constant terminal " + std::string(1, ConstantTerminal) +
                                 " but the header lists no constants per gene"
                           : "the header lists constants per gene but the set does not end in the constant terminal " +
                                 std::string(1, ConstantTerminal));
  }
  const std::vector<SettingsProblem> problems = ValidateSettings(settings_, data_);
  const SettingsProblem* first = nullptr;
  std::size_t firstLine = 0;
  // Each problem is placed at its setting's line, or at the closing line if that setting has none.
  // The earliest line wins, and among equal lines the problem listed first wins.
  for (const SettingsProblem& problem : problems) {
    const auto line = lineOf_.find(problem.setting);
    const std::size_t number = line == lineOf_.end() ? closingLine : line->second;
    if (first == nullptr || number < firstLine) {
      first = &problem;
      firstLine = number;
    }
  }
  if (first != nullptr) FailUnrunnable(firstLine, *first);
}

}  // namespace gep::lab
