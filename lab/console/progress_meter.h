#pragma once
// How far a batch has come: runs done, runs per second and the time left. On a terminal
// a bar redrawn in place, at most ten times a second, never wider than the terminal;
// elsewhere (a log file, a pipe) a line at most every ten seconds, the first ten seconds
// after the start. The rate and the time left are told once a quarter of a second has
// passed: over less, a count divided by almost no time gives absurd figures.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace gep::lab {

enum class ProgressStyle { Bar, Lines };

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `unit`: what is counted, in the plural. `columns`: the width the bar must fit; none
  // for the width of the terminal on standard error, asked again at each redraw so that
  // a resized window is followed.
  ProgressMeter(std::ostream& out, ProgressStyle style, std::uint64_t total, Clock::time_point start = Clock::now(),
                std::string unit = "runs", std::optional<std::size_t> columns = std::nullopt);

  // Shows `done` runs of the total when it is time to; the bar always shows the last run.
  void Update(std::uint64_t done, Clock::time_point now = Clock::now());
  // Ends the bar's line, so that what follows starts on a line of its own.
  void Finish();

 private:
  std::string Figures(std::uint64_t done, Clock::time_point now) const;
  void DrawBar(std::uint64_t done, Clock::time_point now);
  std::size_t Columns() const;

  std::ostream& out_;
  ProgressStyle style_;
  std::uint64_t total_;
  std::string unit_;
  std::optional<std::size_t> columns_;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  std::uint64_t doneShown_ = 0;
  bool barOnScreen_ = false;
  std::size_t barWidthShown_ = 0;
};

// The columns of the terminal on `descriptor`; 0 when it is no terminal or does not say.
std::size_t TerminalColumns(int descriptor);

// A bar of at most `width` characters: "[###...] " and the figures, the bar shrunk to
// make room and left out below ten marks, the figures cut when even they are too wide.
std::string FitBarLine(std::uint64_t done, std::uint64_t total, const std::string& figures, std::size_t width);

// A duration for people: "42 s", "7 min 05 s", "3 h 12 min".
std::string HumanDuration(std::chrono::seconds duration);

}  // namespace gep::lab
