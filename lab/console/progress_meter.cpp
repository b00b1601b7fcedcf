#include "lab/console/progress_meter.h"

#include <algorithm>
#include <utility>

#include <cstdio>

namespace gep::lab {
namespace {

constexpr std::uint64_t BarWidth = 40;
constexpr auto BarInterval = std::chrono::milliseconds(100);
constexpr auto LineInterval = std::chrono::seconds(10);

double Seconds(ProgressMeter::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

std::string HumanDuration(std::chrono::seconds duration) {
  const long long total = duration.count();
  char text[48];
  if (total < 60) {
    std::snprintf(text, sizeof text, "%lld s", total);
  } else if (total < 3600) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", total / 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld h %02lld min", total / 3600, total % 3600 / 60);
  }
  return text;
}

ProgressMeter::ProgressMeter(std::ostream& out, ProgressStyle style, std::uint64_t total, Clock::time_point start,
                             std::string unit)
    : out_(out), style_(style), total_(total), unit_(std::move(unit)), start_(start), lastShown_(start) {}

void ProgressMeter::Update(std::uint64_t done, Clock::time_point now) {
  if (style_ == ProgressStyle::Bar) {
    const bool lastRunNew = done == total_ && doneShown_ != total_;
    if (!barOnScreen_ || now - lastShown_ >= BarInterval || lastRunNew) DrawBar(done, now);
    return;
  }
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
  const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
  char figures[160];
  std::snprintf(figures, sizeof figures, "%llu of %llu %s, %.1f %s/s, ", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(total_), unit_.c_str(), rate, unit_.c_str());
  std::string text = figures;
  if (done == total_) return text + "done";
  if (rate <= 0.0) return text + "time left unknown";
  const auto left = std::chrono::seconds(static_cast<long long>(static_cast<double>(total_ - done) / rate + 0.5));
  return text + HumanDuration(left) + " left";
}

void ProgressMeter::DrawBar(std::uint64_t done, Clock::time_point now) {
  lastShown_ = now;
  doneShown_ = done;
  const std::uint64_t filled = total_ == 0 ? BarWidth : std::min(done, total_) * BarWidth / total_;
  std::string line = "[";
  line.append(filled, '#');
  line.append(BarWidth - filled, '.');
  line += "] ";
  line += Figures(done, now);
  const std::size_t width = line.size();
  if (width < barWidthShown_) line.append(barWidthShown_ - width, ' ');  // wipe the rest of a longer line
  out_ << '\r' << line;
  out_.flush();
  barOnScreen_ = true;
  barWidthShown_ = width;
}

}  // namespace gep::lab
