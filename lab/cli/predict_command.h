#pragma once
// gep-lab predict: the values of a run's best program on rows of new data, its variables
// found by their columns' names.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace gep::lab {

struct PredictOptions {
  std::string reportFile;
  std::optional<std::size_t> run;  // counted from 1, as show counts; the last run when absent
  std::string dataFile;            // a CSV file whose header names its columns
  std::optional<std::string> outFile;  // standard output when absent; never a file the command reads
};

// Writes "prediction" and one value a row of the data file, as CSV, and returns 0; a
// row where the program has no value (a division by zero, ...) gets "nan". A report or
// data file that cannot be used, a run that is not there or has no best program, or a
// column of the run's variables that the data file lacks is told on `errors` with
// status 2, and nothing is written.
int PredictCommand(const PredictOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace gep::lab
