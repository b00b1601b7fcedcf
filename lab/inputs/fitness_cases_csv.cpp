#include "lab/inputs/fitness_cases_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "lab/inputs/input_files.h"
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

std::vector<std::string_view> TrimmedFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const auto comma = line.find(',', start);
    fields.push_back(Trimmed(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) return fields;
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

// Two column names: two fields, neither a number (a line "1;2" is a bad row, not a header).
bool IsHeader(const std::vector<std::string_view>& fields) {
  double ignored = 0.0;
  return fields.size() == 2 && std::none_of(fields.begin(), fields.end(),
                      [&](std::string_view field) { return ParseNumber(field, ignored) != NumberKind::NotANumber; });
}

// One row of the file: the value of the variable and the target there.
struct FitnessCase {
  double input = 0.0;
  double target = 0.0;
};

// The case of a data line, or the reason it is none.
struct LineResult {
  std::optional<FitnessCase> fitnessCase;
  std::string problem;
};

LineResult ParseCaseLine(std::string_view line, const std::vector<std::string_view>& fields) {
  const std::string quoted = Excerpt(line) + ": ";
  FitnessCase fitnessCase;
  const NumberKind input = fields.size() == 2 ? ParseNumber(fields[0], fitnessCase.input) : NumberKind::NotANumber;
  const NumberKind target = fields.size() == 2 ? ParseNumber(fields[1], fitnessCase.target) : NumberKind::NotANumber;
  if (input == NumberKind::NotANumber || target == NumberKind::NotANumber) {
    return {std::nullopt, quoted + "two numbers a,y separated by a comma"};
  }
  if (input == NumberKind::OutOfRange || target == NumberKind::OutOfRange || !std::isfinite(fitnessCase.input) ||
      !std::isfinite(fitnessCase.target)) {
    return {std::nullopt, quoted + "finite numbers within the range of a double"};
  }
  if (fitnessCase.target == 0.0) {
    return {std::nullopt, quoted + "a target other than 0 (a relative error does not exist there)"};
  }
  return {fitnessCase, ""};
}

}  // namespace

FitnessCasesError::FitnessCasesError(std::string file, std::int64_t line, std::string text)
    : std::runtime_error(LocatedMessage(file, line, text)),
      file_(std::move(file)),
      line_(line),
      text_(std::move(text)) {}

DataSet ParseFitnessCasesCsv(std::istream& csv, const std::string& name) {
  DataSet cases = OneVariableData("a", {}, "y", {});
  bool headerAllowed = true;
  std::string line;
  for (std::int64_t number = 1; std::getline(csv, line); ++number) {
    if (const auto nul = line.find('\0'); nul != std::string::npos) {
      throw FitnessCasesError(name, number, Excerpt(line) + ": a NUL byte at column " + std::to_string(nul + 1) +
                                                "; a CSV file of cases is text");
    }
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    const std::vector<std::string_view> fields = TrimmedFields(content);
    const bool header = headerAllowed && IsHeader(fields);
    headerAllowed = false;
    if (header) {
      cases.variableNames.front() = std::string(fields[0]);
      cases.targetName = std::string(fields[1]);
      continue;
    }
    LineResult result = ParseCaseLine(content, fields);
    if (!result.fitnessCase) throw FitnessCasesError(name, number, result.problem);
    cases.variables.front().push_back(result.fitnessCase->input);
    cases.targets.push_back(result.fitnessCase->target);
  }
  if (cases.RowCount() == 0) throw FitnessCasesError(name, 0, "no fitness case: at least one line a,y");
  return cases;
}

DataSet ReadFitnessCasesCsv(const std::filesystem::path& path) {
  std::ifstream csv;
  if (const std::string problem = OpenInputFile(path, csv); !problem.empty()) {
    throw FitnessCasesError(path.string(), 0, problem);
  }
  return ParseFitnessCasesCsv(csv, path.string());
}

}  // namespace gep::lab
