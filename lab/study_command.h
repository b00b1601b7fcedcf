#pragma once
// gep-lab study: every configuration of a study file run for every seed, the results
// kept in a database so that a stopped study goes on where it stopped, and summed up
// per configuration. Started by an MPI launcher, the processes share the runs out and
// the first one alone keeps the database.

#include <optional>
#include <ostream>
#include <string>

namespace gep::lab {

struct StudyOptions {
  std::string studyFile;
  std::optional<std::string> database;  // default: the study file's name with .sqlite
  unsigned jobs = 1;                    // worker threads in each process
  std::optional<std::string> csvFile;   // the summary as CSV
  std::optional<std::string> plotFile;  // the success rates as an SVG chart
  bool terminal = false;                // progress as a bar rather than lines
};

// The database a study keeps its results in when no --db is given: the study file's
// name with .sqlite in place of its extension.
std::string DefaultStudyDatabase(const std::string& studyFile);

// Returns the exit status: 0 when every run is stored, 1 after a failed run, 2 when
// the study, the database or an output file cannot be used (nothing is run), 128 + the
// signal after SIGINT or SIGTERM.
int RunStudyCommand(const StudyOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace gep::lab
