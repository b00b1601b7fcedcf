#pragma once
// How far a batch has come: runs done, runs per second and the time left. On a terminal
// a bar redrawn in place, at most ten times a second; elsewhere (a log file, a pipe) a
// line at most every ten seconds, the first ten seconds after the start.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace gep::lab {

enum class ProgressStyle { Bar, Lines };

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `unit`: what is counted, in the plural.
  ProgressMeter(std::ostream& out, ProgressStyle style, std::uint64_t total, Clock::time_point start = Clock::now(),
                std::string unit = "runs");

  // Shows `done` runs of the total when it is time to; the bar always shows the last run.
  void Update(std::uint64_t done, Clock::time_point now = Clock::now());
  // Ends the bar's line, so that what follows starts on a line of its own.
  void Finish();

 private:
  std::string Figures(std::uint64_t done, Clock::time_point now) const;
  void DrawBar(std::uint64_t done, Clock::time_point now);

  std::ostream& out_;
  ProgressStyle style_;
  std::uint64_t total_;
  std::string unit_;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  std::uint64_t doneShown_ = 0;
  bool barOnScreen_ = false;
  std::size_t barWidthShown_ = 0;
};

// A duration for people: "42 s", "7 min 05 s", "3 h 12 min".
std::string HumanDuration(std::chrono::seconds duration);

}  // namespace gep::lab
