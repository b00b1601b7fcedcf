#include "lab/cli/predict_command.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/inputs/fitness_cases_csv.h"
#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

constexpr int InputStatus = 2;

// A problem of the command's inputs: told as it is, with status 2.
class PredictError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string List(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

// The run whose best program predicts: run `number` of the report, or its last.
ReportRun ChosenRun(const PredictOptions& options) {
  ReportContents contents;
  try {
    contents = ReadReportFile(options.reportFile);
  } catch (const ReportFileError& error) {
    throw PredictError(options.reportFile + ": " + error.what());
  }
  std::vector<ReportRun>& runs = contents.runs;
  if (runs.empty()) throw PredictError(options.reportFile + ": no run of gep's report in the file");
  const std::size_t number = options.run.value_or(runs.size());
  if (number == 0 || number > runs.size()) {
    throw PredictError(options.reportFile + " holds " + std::to_string(runs.size()) +
                       (runs.size() == 1 ? " run" : " runs") + ", no run " + std::to_string(number));
  }
  ReportRun& run = runs[number - 1];
  const std::string name = options.reportFile + ", run " + std::to_string(number);
  if (run.damage) {
    throw PredictError(name + " is damaged at line " + std::to_string(run.damage->line) + ": " + run.damage->reason);
  }
  if (run.bestProgram.empty()) throw PredictError(name + " lists no generation: it has no best program");
  return std::move(run);
}

// The column a run of one variable reads when no column has its name: the file's only
// column other than the run's target, if it has exactly one (a report written before
// one-variable runs kept their column's name calls it a).
std::optional<std::size_t> OnlyOtherColumn(const DataSet& runData, const CsvColumns& columns) {
  if (runData.VariableCount() != 1) return std::nullopt;
  std::optional<std::size_t> only;
  for (std::size_t column = 0; column < columns.names.size(); ++column) {
    if (columns.names[column] == runData.targetName) continue;
    if (only) return std::nullopt;
    only = column;
  }
  return only;
}

// The rows of the data file as the run's variables, found by name in any column order;
// the targets are placeholders (a prediction has none to score).
DataSet RowsForRun(const DataSet& runData, const CsvColumns& columns, const std::string& reportFile) {
  DataSet rows;
  rows.targetName = runData.targetName;
  if (const auto only = OnlyOtherColumn(runData, columns);
      only && std::find(columns.names.begin(), columns.names.end(), runData.variableNames.front()) == columns.names.end()) {
    rows.variableNames.push_back(runData.variableNames.front());
    rows.variables.push_back(columns.values[*only]);
    rows.targets.assign(columns.RowCount(), 1.0);
    return rows;
  }
  for (const std::string& name : runData.variableNames) {
    const auto found = std::find(columns.names.begin(), columns.names.end(), name);
    if (found == columns.names.end()) {
      throw PredictError(columns.file + ":" + std::to_string(columns.headerLine) + ": no column " + name +
                         ": the run of " + reportFile + " reads the columns " + List(runData.variableNames) +
                         " (in any order; others are left alone); the file has " + List(columns.names));
    }
    rows.variableNames.push_back(name);
    rows.variables.push_back(columns.values[static_cast<std::size_t>(found - columns.names.begin())]);
  }
  rows.targets.assign(columns.RowCount(), 1.0);
  return rows;
}

}  // namespace

int PredictCommand(const PredictOptions& options, std::ostream& out, std::ostream& errors) {
  const std::vector<std::string> inputs = {options.reportFile, options.dataFile};
  std::string csv;
  try {
    if (options.outFile) CheckOutputFile({"--out", *options.outFile}, inputs);
    const ReportRun run = ChosenRun(options);
    CsvColumns columns;
    try {
      columns = ReadNamedColumns(options.dataFile);
    } catch (const FitnessCasesError& error) {
      throw PredictError(error.what());
    }
    csv = "prediction\n";
    const DataSet rows = RowsForRun(run.data, columns, options.reportFile);
    for (const double value : ProgramValuesByRow(run.settings, rows, run.bestProgram, run.linearScaling)) {
      csv.append(ExactNumber(value)) += '\n';
    }
    if (options.outFile) {
      WriteOutputFile({"--out", *options.outFile}, csv, inputs);
    } else {
      out << csv;
    }
  } catch (const PredictError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return InputStatus;
  } catch (const OutputFileError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return InputStatus;
  }
  return 0;
}

}  // namespace gep::lab
