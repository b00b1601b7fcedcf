#pragma once
// Whether a run must stop now, asked between steps of its longer work (each iteration of
// least squares, each generation): its time limit has passed, or its caller asked it to
// stop (Ctrl-C). The only clock a run reads; nothing else it decides depends on time.

#include <chrono>
#include <functional>
#include <optional>

namespace gep {

// Asked by a run whether its caller wants it to stop; an empty one never does.
using StopRequest = std::function<bool()>;

class SearchStop {
 public:
  using Clock = std::chrono::steady_clock;

  // Never stops.
  SearchStop() = default;
  // A time limit of `seconds` from now (0: none), and the caller's request.
  SearchStop(double seconds, StopRequest requested);

  // Whether the time limit has passed.
  bool TimeUp() const { return deadline_ && Clock::now() >= *deadline_; }
  // Whether the caller asked to stop.
  bool Requested() const { return requested_ && requested_(); }
  bool Now() const { return Requested() || TimeUp(); }

 private:
  std::optional<Clock::time_point> deadline_;
  StopRequest requested_;
};

}  // namespace gep
