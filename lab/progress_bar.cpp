/*
 * Show throttles updates by the injected clock and hands off to DrawBar on a terminal or
 * WriteLogLine for a log. The one-argument constructor picks the style from the stream and uses
 * the steady clock, while the other takes both. Rates count from construction, and because
 * lastShown_ starts there, the first log line waits a full interval.
 */
#include "lab/progress_bar.h"

#include <unistd.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

namespace gep::lab {
namespace {

constexpr std::uint64_t BarWidth = 40;
constexpr auto TerminalInterval = std::chrono::milliseconds(100);
constexpr auto LogInterval = std::chrono::seconds(10);

ProgressBar::Style StyleFor(const std::ostream& out) {
  // Only std::cerr counts as a terminal, and only while standard error is one; any other stream
  // gets log lines.
  return &out == &std::cerr && ::isatty(STDERR_FILENO) == 1 ? ProgressBar::Style::Terminal : ProgressBar::Style::Log;
}

// "12.5 runs/s, 40 s left", or only the rate before there is one to go by.
std::string RateAndTimeLeft(std::uint64_t done, std::uint64_t total, double seconds, const std::string& unit) {
  std::ostringstream text;
  // For example, 25 of 100 done after 2 s gives 12.5 runs/s and 75 / 12.5 = 6 s left. With no time
  // elapsed the rate is 0 and no estimate is given.
  const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
  text << std::fixed << std::setprecision(1) << rate << ' ' << unit << "/s";
  if (rate > 0.0 && done < total) {
    text << ", " << static_cast<std::uint64_t>(std::ceil(static_cast<double>(total - done) / rate)) << " s left";
  }
  return text.str();
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::string unit)
    : ProgressBar(out, StyleFor(out), [] { return std::chrono::steady_clock::now(); }, std::move(unit)) {}

ProgressBar::ProgressBar(std::ostream& out, Style style, Clock clock, std::string unit)
    : out_(out),
      unit_(std::move(unit)),
      style_(style),
      clock_(std::move(clock)),
      start_(clock_()),
      lastShown_(start_) {}

void ProgressBar::Show(std::uint64_t done, std::uint64_t total) {
  // With a total of 0 nothing is shown, which also keeps DrawBar from dividing by zero.
  if (total == 0) return;
  const auto now = clock_();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  if (style_ == Style::Terminal) {
    // The first call and the finishing call are always drawn; other calls are drawn at most once
    // per interval.
    if (shownOnce_ && done < total && now - lastShown_ < TerminalInterval) return;
    DrawBar(done, total, seconds);
  } else {
    if (now - lastShown_ < LogInterval) return;
    WriteLogLine(done, total, seconds);
  }
  lastShown_ = now;
  shownOnce_ = true;
}

void ProgressBar::DrawBar(std::uint64_t done, std::uint64_t total, double seconds) {
  // For example, 25 of 100 gives 25 * 40 / 100 = 10 '#' followed by 30 '.'.
  const std::uint64_t filled = done * BarWidth / total;
  out_ << "\r[" << std::string(filled, '#') << std::string(BarWidth - filled, '.') << "] " << done << '/' << total
       << ' ' << unit_ << ", " << RateAndTimeLeft(done, total, seconds, unit_)
       << "\x1B[K";  // clears what a longer line left
  if (done == total) out_ << '\n';
  out_.flush();
}

void ProgressBar::WriteLogLine(std::uint64_t done, std::uint64_t total, double seconds) {
  out_ << "gep-lab: " << done << '/' << total << ' ' << unit_ << ", " << RateAndTimeLeft(done, total, seconds, unit_)
       << '\n'
       << std::flush;
}

}  // namespace gep::lab
