#pragma once
// The end of a study: what stopped it, the summary of every stored run, and the CSV
// and chart files asked for.

#include <ostream>

#include "lab/batches/batch_end.h"
#include "lab/studies/study_options.h"
#include "lab/studies/study_preparation.h"

namespace gep::lab {

// Writes the summary of every stored run on `out` and into the files asked for, and
// returns the study's status. `stopSignal` is the signal that stopped this process, or
// 0 when the stop came from another process of the study. `unwritable`: the database
// could not be written on the way, which stopped the study and makes the status 2.
int ConcludeStudy(const PreparedStudy& prepared, const StudyOptions& options, BatchEnd end, int stopSignal,
                  std::ostream& out, std::ostream& errors, bool unwritable = false);

}  // namespace gep::lab
