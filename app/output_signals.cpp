/*
 * Makes writes to a closed reader or past a file-size limit fail with an error instead of ending
 * the process.
 */
#include "app/output_signals.h"

#include <csignal>

namespace gep {

void IgnoreOutputSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace gep
