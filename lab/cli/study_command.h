#pragma once
// gep-lab study: every configuration of a study file run for every seed, the results
// kept in a database so that a stopped study goes on where it stopped, and summed up
// per configuration. Started by an MPI launcher, the processes share the runs out and
// the first one alone keeps the database.

#include <ostream>

#include "lab/studies/study_options.h"

namespace gep::lab {

// Returns the exit status: 0 when every run is stored, 1 after a failed run, 2 when
// the study, the database or an output file cannot be used (nothing is run), 128 + the
// signal after SIGINT or SIGTERM.
int RunStudyCommand(const StudyOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace gep::lab
