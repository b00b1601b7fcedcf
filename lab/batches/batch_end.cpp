/*
 * Combines batch outcomes and turns one into an exit status and a stop message.
 */
#include "lab/batches/batch_end.h"

#include "lab/console/stop_signals.h"

namespace gep::lab {

BatchEnd Worse(BatchEnd a, BatchEnd b) {
  // Ranks outcomes so that Failed beats Stopped, which beats Completed.
  auto rank = [](BatchEnd end) { return end == BatchEnd::Failed ? 2 : end == BatchEnd::Stopped ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

int StatusOf(BatchEnd end, int stopSignal) {
  if (end == BatchEnd::Completed) return 0;
  // Follows the shell convention of 128 plus the signal number, so SIGINT (2) gives 130.
  if (end == BatchEnd::Stopped && stopSignal != 0) return 128 + stopSignal;
  return 1;
}

std::string StopReason(BatchEnd end, int stopSignal) {
  switch (end) {
    case BatchEnd::Completed:
      return {};
    case BatchEnd::Stopped:
      return stopSignal != 0 ? std::string("Interrupted by ") + StopSignalName(stopSignal) : std::string("Stopped");
    case BatchEnd::Failed:
      break;
  }
  return "Stopped by a failed run";
}

}  // namespace gep::lab
