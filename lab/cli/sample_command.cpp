/*
 * Writes the rows that a problem file's [sample] table draws as CSV. SampleCommand first checks
 * that the table exists. It then reads the problem one of two ways: as written settings, giving
 * every row to a single output, or as a full problem, giving training rows and held-out rows to
 * two outputs. Each output is checked against the files read so far before anything is written.
 * SampleError and OutputFileError become a message on `errors` and status 2.
 */
#include "lab/cli/sample_command.h"

#include <stdexcept>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/inputs/input_files.h"
#include "lab/inputs/problem_keys.h"
#include "lab/inputs/settings_file.h"
#include "lab/inputs/toml_file.h"
#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

// The status returned for every problem with the inputs that this command catches.
constexpr int InputStatus = 2;

// A problem of the command's inputs: told as it is, with status 2.
class SampleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data as CSV: a header of the variables' names and the target's, then a line a row.
std::string CsvOfData(const DataSet& data) {
  std::string csv;
  // Every name is followed by a comma and the target's name ends the line, so variables x and y
  // with target z give the header "x,y,z".
  for (const std::string& name : data.variableNames) csv.append(name) += ',';
  csv.append(data.targetName) += '\n';
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    // data.variables holds one vector per variable, so row r takes element r of each column in
    // variable order, then that row's target.
    for (const std::vector<double>& column : data.variables) csv.append(ExactNumber(column[row])) += ',';
    csv.append(ExactNumber(data.targets[row])) += '\n';
  }
  return csv;
}

void CheckSampleTable(const std::string& problemFile) {
  // Only the key's presence is checked here; whether the table can be used is left to the reading
  // that follows.
  if (!ReadTomlFile(problemFile).contains(SampleKey)) {
    throw SampleError(problemFile + ": no [sample] table: gep-lab sample writes the rows that a problem file's "
                                    "[sample] draws from its truth");
  }
}

}  // namespace

int SampleCommand(const SampleOptions& options, std::ostream& errors) {
  const InputFileLog inputs;
  try {
    CheckSampleTable(options.problemFile);
    // outputs[0] is always --out; outputs[1] exists only with --test-out, which the two-file path
    // below relies on.
    std::vector<OutputFile> outputs = {{"--out", options.outFile}};
    if (options.testOutFile) outputs.push_back({"--test-out", *options.testOutFile});
    // Without --test-out the written settings are enough: their data hold every row in the order
    // drawn, with none held out.
    if (!options.testOutFile) {
      const WrittenSettings written = ReadWrittenSettingsFile(options.problemFile);
      CheckOutputFile(outputs[0], inputs.Files());
      WriteOutputFile(outputs[0], CsvOfData(written.setup.data), inputs.Files());
      return 0;
    }
    const Problem problem = ReadProblemFile(options.problemFile);
    // A problem with no held-out rows would leave --test-out empty, so it is refused before any
    // output is checked or written.
    if (problem.setup.heldOut.RowCount() == 0) {
      throw SampleError("--test-out: " + options.problemFile +
                        " holds out no rows; holdout = FRACTION (e.g. 0.25) holds out that part of them");
    }
    // Both outputs are checked, and then told apart from each other, before either is written, so
    // a refused pair writes nothing.
    for (const OutputFile& output : outputs) CheckOutputFile(output, inputs.Files());
    CheckDistinctOutputs(outputs);
    WriteOutputFile(outputs[0], CsvOfData(problem.setup.data), inputs.Files());
    WriteOutputFile(outputs[1], CsvOfData(problem.setup.heldOut), inputs.Files());
  } catch (const SampleError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return InputStatus;
  } catch (const OutputFileError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return InputStatus;
  }
  return 0;
}

}  // namespace gep::lab
