#pragma once
// The runs of a study on this machine's threads.

#include <span>

#include "lab/batches/task_pool.h"
#include "lab/studies/study.h"

namespace gep::lab {

// The whole quiet run of one configuration and seed, with its wall time.
StudyRun RunStudyTask(const Study& study, StudyTask task);

// Runs `tasks` on min(jobs, tasks) threads; the results arrive in any order.
BatchEnd RunStudyTasks(const Study& study, std::span<const StudyTask> tasks, unsigned jobs,
                       const TaskCallbacks<StudyRun>& callbacks);

}  // namespace gep::lab
