/*
 * Without a positive limit, deadline_ stays empty, so TimeUp never fires.
 */
#include "fitting/search_stop.h"

#include <utility>

namespace gep {

SearchStop::SearchStop(double seconds, StopRequest requested) : requested_(std::move(requested)) {
  if (seconds > 0.0) {
    deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
}

}  // namespace gep
