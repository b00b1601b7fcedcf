#pragma once
// How a batch of runs (a batch or a study) ended, and what that means for the user: the
// exit status and the line that says why it stopped early.

#include <string>

namespace gep::lab {

// Stopped: a stop request came before every task had run (one that came later changes nothing).
enum class BatchEnd { Completed, Stopped, Failed };

// The worse of two endings: a failure before a stop before completion.
BatchEnd Worse(BatchEnd a, BatchEnd b);

// 0 when complete; 128 + the signal after a stop that a signal to this process asked
// for; 1 after a failed run, or a stop that came from elsewhere (another process of a study).
int StatusOf(BatchEnd end, int stopSignal);

// Why the runs stopped early: "Interrupted by SIGINT", "Stopped by a failed run", or
// "Stopped" for a stop that came from elsewhere; empty when complete.
std::string StopReason(BatchEnd end, int stopSignal);

}  // namespace gep::lab
