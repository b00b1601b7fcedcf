#pragma once
// gep-lab batch: full runs of a range of seeds on threads, summed up on the console
// and optionally tabled per seed as CSV, written as the runs finish.

#include <optional>
#include <ostream>
#include <string>

#include "genome/run_setup.h"
#include "lab/inputs/seed_arguments.h"

namespace gep::lab {

struct BatchOptions {
  SeedRange seeds;
  unsigned jobs = 1;
  std::optional<std::string> csvFile;
  bool terminal = false;  // `errors` is a terminal: a progress bar there, else progress lines
};

// A run of the batch failed; the CSV file could not be written.
inline constexpr int RunFailureStatus = 1;
inline constexpr int CsvFailureStatus = 2;

// Runs the batch and writes the summary to `out`; returns 0. The CSV file is created
// before any run: when it cannot be, a message on `errors` and CsvFailureStatus. A
// failed run is reported on `errors` at once and stops the batch; SIGINT and SIGTERM
// stop it too. A stopped batch keeps the CSV rows and sums up the runs of the unbroken
// sequence of seeds from the first that finished, says why it stopped and returns
// RunFailureStatus after a failed run, CsvFailureStatus when the CSV file cannot be
// written, and 128 + the signal's number after a signal.
int RunBatchCommand(const RunSetup& setup, const BatchOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace gep::lab
