#pragma once
// The progress of a batch on standard error: on a terminal a one-line bar redrawn in
// place at most ten times a second; elsewhere (a log file, a pipe) one plain line at
// most every ten seconds. Both give the runs per second and the time left.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace gep::lab {

class ProgressBar {
 public:
  enum class Style { Terminal, Log };
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // A terminal bar when `out` is standard error on a terminal, log lines otherwise.
  // `unit`: what is counted, in the plural.
  explicit ProgressBar(std::ostream& out, std::string unit = "runs");
  ProgressBar(std::ostream& out, Style style, Clock clock, std::string unit = "runs");

  // Draws the progress when it is due; on a terminal the last call (done = total) is
  // always drawn and ends the line.
  void Show(std::uint64_t done, std::uint64_t total);

 private:
  void DrawBar(std::uint64_t done, std::uint64_t total, double seconds);
  void WriteLogLine(std::uint64_t done, std::uint64_t total, double seconds);

  std::ostream& out_;
  std::string unit_;
  Style style_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_;
  bool shownOnce_ = false;
};

}  // namespace gep::lab
