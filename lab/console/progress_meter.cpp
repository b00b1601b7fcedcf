/*
 * Shows the progress of a counted job, with helpers for the terminal's width, fitting the bar into
 * it, and durations in words. A ProgressMeter is told the count done and the time. In Bar style it
 * rewrites one line in place with '\r', and Finish must end that line before other output. In
 * Lines style it prints a whole line once enough time has passed. Both styles use Figures for the
 * count, the rate and the time left.
 */
#include "lab/console/progress_meter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace gep::lab {
namespace {

constexpr std::uint64_t BarWidth = 40;
constexpr std::uint64_t NarrowestBar = 10;
constexpr double FirstRateSeconds = 0.25;
constexpr auto BarInterval = std::chrono::milliseconds(100);
constexpr auto LineInterval = std::chrono::seconds(10);

double Seconds(ProgressMeter::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

std::size_t TerminalColumns(int descriptor) {
  winsize size{};
  if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::string FitBarLine(std::uint64_t done, std::uint64_t total, const std::string& figures, std::size_t width) {
  // "[" and "] " around the marks.
  const std::uint64_t room = width > figures.size() + 3 ? width - figures.size() - 3 : 0;
  const std::uint64_t marks = std::min(BarWidth, room);
  if (marks < NarrowestBar) return figures.substr(0, width);
  // A total of 0 shows a full bar and avoids dividing by zero, and a done above the total is
  // capped. Example: 3 of 12 with 40 marks fills 10.
  const std::uint64_t filled = total == 0 ? marks : std::min(done, total) * marks / total;
  std::string line = "[";
  line.append(filled, '#');
  line.append(marks - filled, '.');
  line += "] ";
  return line + figures;
}

std::string HumanDuration(std::chrono::seconds duration) {
  const long long total = duration.count();
  char text[48];
  if (total < 60) {
    // Examples: 425 s gives "7 min 05 s"; 11520 s gives "3 h 12 min", with the seconds dropped.
    std::snprintf(text, sizeof text, "%lld s", total);
  } else if (total < 3600) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", total / 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld h %02lld min", total / 3600, total % 3600 / 60);
  }
  return text;
}

ProgressMeter::ProgressMeter(std::ostream& out, ProgressStyle style, std::uint64_t total, Clock::time_point start,
                             std::string unit, std::optional<std::size_t> columns)
    : out_(out),
      style_(style),
      total_(total),
      unit_(std::move(unit)),
      columns_(columns),
      start_(start),
      lastShown_(start) {}

void ProgressMeter::Update(std::uint64_t done, Clock::time_point now) {
  if (style_ == ProgressStyle::Bar) {
    // Reaching the total for the first time draws at once, even within the 100 ms, so the bar
    // never stops short of the end.
    const bool lastRunNew = done == total_ && doneShown_ != total_;
    if (!barOnScreen_ || now - lastShown_ >= BarInterval || lastRunNew) DrawBar(done, now);
    return;
  }
  // lastShown_ starts at start_, so the first line comes ten seconds after the start.
  if (now - lastShown_ >= LineInterval) {
    lastShown_ = now;
    out_ << "gep-lab: " << Figures(done, now) << '\n';
    out_.flush();
  }
}

void ProgressMeter::Finish() {
  if (!barOnScreen_) return;
  out_ << '\n';
  out_.flush();
  barOnScreen_ = false;
}

std::string ProgressMeter::Figures(std::uint64_t done, Clock::time_point now) const {
  const double elapsed = Seconds(now - start_);
  char count[96];
  std::snprintf(count, sizeof count, "%llu of %llu %s, ", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(total_), unit_.c_str());
  std::string text = count;
  // Under a quarter of a second no rate is given; a job finished that quickly only says "done".
  if (done == total_ && elapsed < FirstRateSeconds) return text + "done";
  if (elapsed < FirstRateSeconds) return text + "time left unknown";
  const double rate = static_cast<double>(done) / elapsed;
  char speed[96];
  std::snprintf(speed, sizeof speed, "%.1f %s/s, ", rate, unit_.c_str());
  text += speed;
  if (done == total_) return text + "done";
  if (rate <= 0.0) return text + "time left unknown";
  // Example: 30 of 100 runs after 10 s is 3 runs/s; the 70 left take 23.3 s, rounded to 23 s.
  const auto left = std::chrono::seconds(static_cast<long long>(static_cast<double>(total_ - done) / rate + 0.5));
  return text + HumanDuration(left) + " left";
}

std::size_t ProgressMeter::Columns() const {
  const std::size_t columns = columns_ ? *columns_ : TerminalColumns(STDERR_FILENO);
  // The last column is left free: a character written there makes some terminals wrap.
  return columns == 0 ? std::numeric_limits<std::size_t>::max() : columns - 1;
}

void ProgressMeter::DrawBar(std::uint64_t done, Clock::time_point now) {
  lastShown_ = now;
  doneShown_ = done;
  const std::size_t columns = Columns();
  std::string line = FitBarLine(done, total_, Figures(done, now), columns);
  const std::size_t width = line.size();
  // Wipe the rest of a longer line, within the terminal.
  if (width < barWidthShown_) line.append(std::min(barWidthShown_, columns) - width, ' ');
  out_ << '\r' << line;
  out_.flush();
  barOnScreen_ = true;
  barWidthShown_ = width;
}

}  // namespace gep::lab
