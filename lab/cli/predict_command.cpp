#include "lab/cli/predict_command.h"

#include <algorithm>
#include <limits>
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

// The rows of the data file as the run's variables, found by name in any column order;
// the targets are placeholders (a prediction has none to score).
DataSet RowsForRun(const DataSet& runData, const CsvColumns& columns, const std::string& reportFile) {
  DataSet rows;
  rows.targetName = runData.targetName;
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

// The program's value at each row, as the run computes it; NaN where it has none. The
// run's evaluator marks a program invalid when any row fails, so such rows are found one
// by one.
std::vector<double> Predictions(const ReportRun& run, const DataSet& rows) {
  if (rows.RowCount() == 0) return {};
  if (const auto values = EvaluateProgram(run.settings, rows, run.bestProgram)) return *values;
  std::vector<double> values;
  for (std::size_t row = 0; row < rows.RowCount(); ++row) {
    DataSet one{rows.variableNames, {}, rows.targetName, {1.0}};
    for (const std::vector<double>& column : rows.variables) one.variables.push_back({column[row]});
    const auto value = EvaluateProgram(run.settings, one, run.bestProgram);
    values.push_back(value ? value->front() : std::numeric_limits<double>::quiet_NaN());
  }
  return values;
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
    for (const double value : Predictions(run, RowsForRun(run.data, columns, options.reportFile))) {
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
