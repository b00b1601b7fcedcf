#pragma once
// gep-lab batch: full runs of a range of seeds, summed up on the console and
// optionally tabled per seed as CSV.

#include <optional>
#include <ostream>
#include <string>

#include "lab/seed_arguments.h"

namespace gep::lab {

struct BatchOptions {
  SeedRange seeds;
  unsigned jobs = 1;
  std::optional<std::string> csvFile;
  bool progressBar = false;  // drawn on `errors`
};

// Runs the batch, writes the summary to `out` and returns 0; a failed worker or an
// unwritable CSV file gives a message on `errors` and status 1.
int RunBatchCommand(const BatchOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace gep::lab
