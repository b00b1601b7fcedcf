#pragma once
// gep-lab sample: the rows a problem file's [sample] table draws, as CSV, for another
// program to fit the same data.

#include <optional>
#include <ostream>
#include <string>

namespace gep::lab {

struct SampleOptions {
  std::string problemFile;
  std::string outFile;                     // every row, or the training rows with testOutFile
  std::optional<std::string> testOutFile;  // the held-out rows, as a run holds them out
};

// Writes the problem's rows to outFile, its variables' columns and then its target with
// a header line of their names, every number the shortest text that reads back as the
// same double. Without testOutFile every row in the order drawn; with it the rows a run
// trains on to outFile and the rows it holds out to testOutFile. A problem file that
// cannot be used, one without [sample], an output that is an input, and testOutFile for
// a problem that holds out no rows are told on `errors` with status 2, and nothing is
// written. Throws SettingsFileError for a problem file that cannot be used.
int SampleCommand(const SampleOptions& options, std::ostream& errors);

}  // namespace gep::lab
