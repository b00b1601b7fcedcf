#include "lab/inputs/fitness_cases_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "lab/inputs/input_files.h"
#include "lab/text/available_memory.h"
#include "lab/text/line_excerpt.h"

namespace gep::lab {

namespace {

std::string LocatedMessage(const std::string& file, std::int64_t line, const std::string& text) {
  std::string message = file;
  if (line > 0) message.append(":").append(std::to_string(line));
  return message.append(": ").append(text);
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view Blanks = " \t\r";
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A field without its surrounding blanks and, inside them, the double quotes around it.
std::string_view Unquoted(std::string_view field) {
  field = Trimmed(field);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') return field.substr(1, field.size() - 2);
  return field;
}

// The fields of a line with double quotes in it: a comma between quotes belongs to its
// field. A quote doubled inside a quoted field stays doubled: no name or number has one.
void SplitQuotedFields(std::string_view line, std::vector<std::string_view>& fields) {
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= line.size(); ++k) {
    if (k < line.size() && line[k] == '"') quoted = !quoted;
    if (k == line.size() || (line[k] == ',' && !quoted)) {
      fields.push_back(Unquoted(line.substr(start, k - start)));
      start = k + 1;
    }
  }
}

// The fields of a line, each without its surrounding blanks and quotes, in `fields`
// (reused from line to line, so that reading a row allocates nothing).
void SplitTrimmedFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  if (line.find('"') != std::string_view::npos) {
    SplitQuotedFields(line, fields);
    return;
  }
  for (std::size_t start = 0;;) {
    const auto comma = line.find(',', start);
    fields.push_back(Trimmed(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

enum class NumberKind { Number, OutOfRange, NotANumber };

// The whole field must be one number in the plain form std::from_chars reads.
NumberKind ParseNumber(std::string_view field, double& value) {
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || end != field.data() + field.size()) return NumberKind::NotANumber;
  if (error == std::errc::result_out_of_range) return NumberKind::OutOfRange;
  if (error != std::errc()) return NumberKind::NotANumber;
  return NumberKind::Number;
}

// The first line is a header when it names the columns: two fields, neither a number (a
// line "1;2" is a bad row, not a header), or more fields, any of them not a number.
bool IsHeader(const std::vector<std::string_view>& fields) {
  double ignored = 0.0;
  const auto isNumber = [&](std::string_view field) { return ParseNumber(field, ignored) != NumberKind::NotANumber; };
  if (fields.size() == 2) return std::none_of(fields.begin(), fields.end(), isNumber);
  return fields.size() > 2 && !std::all_of(fields.begin(), fields.end(), isNumber);
}

std::string ColumnList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

// Every column a name of its own; with `asFormulas`, named as formulas use them.
std::string HeaderProblem(const std::vector<std::string_view>& fields, bool asFormulas) {
  for (std::size_t column = 0; column < fields.size(); ++column) {
    const std::string number = std::to_string(column + 1);
    if (fields[column].empty()) return "column " + number + " has no name: a header names every column";
    const auto first = std::find(fields.begin(), fields.end(), fields[column]);
    if (first != fields.begin() + static_cast<std::ptrdiff_t>(column)) {
      return "column " + number + " repeats the name " + std::string(fields[column]) + " of column " +
             std::to_string(first - fields.begin() + 1) + ": every column a name of its own";
    }
    if (asFormulas && !IsColumnName(fields[column])) {
      return "column " + number + " is named " + Excerpt(fields[column]) +
             ": a name of letters, digits and _ that starts with a letter or _";
    }
  }
  return {};
}

// What is wrong with a row of a file of two columns, told as it always was; empty for none.
std::string TwoColumnRowProblem(const std::vector<std::string_view>& fields) {
  double input = 0.0;
  double target = 0.0;
  const NumberKind inputKind = fields.size() == 2 ? ParseNumber(fields[0], input) : NumberKind::NotANumber;
  const NumberKind targetKind = fields.size() == 2 ? ParseNumber(fields[1], target) : NumberKind::NotANumber;
  if (inputKind == NumberKind::NotANumber || targetKind == NumberKind::NotANumber) {
    return "two numbers a,y separated by a comma";
  }
  if (inputKind == NumberKind::OutOfRange || targetKind == NumberKind::OutOfRange || !std::isfinite(input) ||
      !std::isfinite(target)) {
    return "finite numbers within the range of a double";
  }
  return {};
}

// What is wrong with row `row` of a file of more columns, by row and column; empty for none.
std::string RowProblem(const std::vector<std::string_view>& fields, const std::vector<std::string>& names,
                       std::size_t row) {
  const std::string rowText = "row " + std::to_string(row);
  if (fields.size() != names.size()) {
    return rowText + " has " + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
           ": one number for each of the " + std::to_string(names.size()) + " columns " + ColumnList(names);
  }
  for (std::size_t column = 0; column < fields.size(); ++column) {
    double value = 0.0;
    const NumberKind kind = ParseNumber(fields[column], value);
    const std::string where = rowText + ", column " + names[column] + ": " + Excerpt(fields[column]);
    if (kind == NumberKind::NotANumber) return where + " is not a number: a plain decimal such as 0.387, -2 or 1e-3";
    if (kind == NumberKind::OutOfRange || !std::isfinite(value)) {
      return where + ": a finite number within the range of a double";
    }
  }
  return {};
}

}  // namespace

FitnessCasesError::FitnessCasesError(std::string file, std::int64_t line, std::string text)
    : std::runtime_error(LocatedMessage(file, line, text)),
      file_(std::move(file)),
      line_(line),
      text_(std::move(text)) {}

UnknownTargetError::UnknownTargetError(std::string target, std::vector<std::string> columns)
    : std::runtime_error("no column is named " + target), columns_(std::move(columns)) {}

bool IsColumnName(std::string_view name) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  return !name.empty() && isLetter(name.front()) &&
         std::all_of(name.begin(), name.end(), [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}

namespace {

// Each field of a row as a finite number, one a column, in `numbers`; false when the row
// is not such a row (the problem functions above then tell what is wrong with it).
bool ReadRowNumbers(const std::vector<std::string_view>& fields, std::size_t columns, std::vector<double>& numbers) {
  if (fields.size() != columns) return false;
  numbers.resize(columns);
  for (std::size_t column = 0; column < columns; ++column) {
    if (ParseNumber(fields[column], numbers[column]) != NumberKind::Number || !std::isfinite(numbers[column])) {
      return false;
    }
  }
  return true;
}

// The columns of `csv`: with `headerAlways`, its first line that is neither blank nor a
// comment names them, whatever it holds; otherwise as a file of fitness cases.
CsvColumns ParseColumns(std::istream& csv, const std::string& name, bool headerAlways) {
  CsvColumns table{name, {"a", "y"}, {{}, {}}, 0, std::vector<std::optional<ZeroRow>>(2)};
  bool headerAllowed = true;
  std::size_t rows = 0;
  std::string line;
  std::vector<std::string_view> fields;
  std::vector<double> numbers;
  for (std::int64_t number = 1; std::getline(csv, line); ++number) {
    if (const auto nul = line.find('\0'); nul != std::string::npos) {
      throw FitnessCasesError(name, number, Excerpt(line) + ": a NUL byte at column " + std::to_string(nul + 1) +
                                                "; a CSV file of cases is text");
    }
    // A byte-order mark some editors write first is no part of the text.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view content =
        Trimmed(number == 1 && line.starts_with(ByteOrderMark) ? std::string_view(line).substr(3) : std::string_view(line));
    if (content.empty() || content.front() == '#') continue;
    SplitTrimmedFields(content, fields);
    const bool header = headerAllowed && (headerAlways || IsHeader(fields));
    headerAllowed = false;
    if (header) {
      if (const std::string problem = HeaderProblem(fields, !headerAlways); !problem.empty()) {
        throw FitnessCasesError(name, number, Excerpt(content) + ": " + problem);
      }
      table.names.assign(fields.begin(), fields.end());
      table.values.assign(fields.size(), {});
      table.firstZeros.assign(fields.size(), std::nullopt);
      table.headerLine = number;
      continue;
    }
    if (!ReadRowNumbers(fields, table.names.size(), numbers)) {
      const std::string problem =
          table.names.size() == 2 && !headerAlways ? TwoColumnRowProblem(fields) : RowProblem(fields, table.names, rows + 1);
      throw FitnessCasesError(name, number, Excerpt(content) + ": " + problem);
    }
    for (std::size_t column = 0; column < numbers.size(); ++column) {
      table.values[column].push_back(numbers[column]);
      if (numbers[column] == 0.0 && !table.firstZeros[column]) {
        table.firstZeros[column] = ZeroRow{rows, number, std::string(content)};
      }
    }
    ++rows;
  }
  if (headerAlways && table.headerLine == 0) {
    throw FitnessCasesError(name, 0, "no header: a first line of column names");
  }
  if (!headerAlways && rows == 0) {
    throw FitnessCasesError(name, 0, table.names.size() == 2 ? "no fitness case: at least one line a,y"
                                                             : "no fitness case: at least one row under the header");
  }
  return table;
}

// Opens `path` for reading into `in` after checking that its values can be held; throws
// FitnessCasesError of line 0 when it cannot be read or is too large.
void OpenDataFile(const std::filesystem::path& path, std::ifstream& in) {
  std::string problem = OpenInputFile(path, in);
  std::error_code error;
  if (const std::uintmax_t bytes = std::filesystem::file_size(path, error); problem.empty() && !error) {
    problem = DataSizeProblem(bytes, AvailableMemoryBytes());
  }
  if (!problem.empty()) throw FitnessCasesError(path.string(), 0, problem);
}

}  // namespace

CsvColumns ParseCsvColumns(std::istream& csv, const std::string& name) { return ParseColumns(csv, name, false); }

CsvColumns ParseNamedColumns(std::istream& csv, const std::string& name) { return ParseColumns(csv, name, true); }

std::string DataSizeProblem(std::uintmax_t fileBytes, std::optional<std::uint64_t> availableBytes) {
  if (!availableBytes || fileBytes <= *availableBytes) return {};
  return "a file of " + std::to_string(fileBytes) + " bytes, more than the " + std::to_string(*availableBytes) +
         " bytes of memory available (MemAvailable of /proc/meminfo): its values could not be held; a data "
         "file must fit in the memory available";
}

CsvColumns ReadNamedColumns(const std::filesystem::path& path) {
  std::ifstream csv;
  OpenDataFile(path, csv);
  return ParseNamedColumns(csv, path.string());
}

DataSet DataOfColumns(CsvColumns columns, std::string_view target, bool zeroTargets) {
  std::size_t targetColumn = columns.names.size() - 1;
  if (!target.empty()) {
    const auto found = std::find(columns.names.begin(), columns.names.end(), target);
    if (found == columns.names.end()) throw UnknownTargetError(std::string(target), columns.names);
    targetColumn = static_cast<std::size_t>(found - columns.names.begin());
  }
  const std::vector<double>& targets = columns.values[targetColumn];
  if (const auto zero = std::find(targets.begin(), targets.end(), 0.0); !zeroTargets && zero != targets.end()) {
    const auto row = static_cast<std::size_t>(zero - targets.begin());
    const std::string& targetName = columns.names[targetColumn];
    // A row of a file is quoted (a file of two columns by its text alone, as always); one
    // of data at hand is named by its number.
    const bool fromFile = !columns.firstZeros.empty();
    std::string where = fromFile ? Excerpt(columns.firstZeros[targetColumn]->text) + ": " : std::string();
    if (columns.names.size() != 2 || !fromFile) {
      where += "row " + std::to_string(row + 1) + ", column " + targetName + ": ";
    }
    throw FitnessCasesError(columns.file, fromFile ? columns.firstZeros[targetColumn]->line : 0,
                            where + "a target other than 0 (a relative error does not exist there)");
  }
  DataSet data;
  for (std::size_t column = 0; column < columns.names.size(); ++column) {
    if (column == targetColumn) continue;
    data.variableNames.push_back(columns.names[column]);
    data.variables.push_back(std::move(columns.values[column]));
  }
  data.targetName = columns.names[targetColumn];
  data.targets = std::move(columns.values[targetColumn]);
  return data;
}

DataSet ParseFitnessCasesCsv(std::istream& csv, const std::string& name, std::string_view target, bool zeroTargets) {
  return DataOfColumns(ParseCsvColumns(csv, name), target, zeroTargets);
}

DataSet ReadFitnessCasesCsv(const std::filesystem::path& path, std::string_view target, bool zeroTargets) {
  std::ifstream csv;
  OpenDataFile(path, csv);
  return ParseFitnessCasesCsv(csv, path.string(), target, zeroTargets);
}

}  // namespace gep::lab
