// The batch progress on a clock the test moves: how often it is drawn on a terminal and
// written to a log, and the rate and time left that it gives.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "lab/progress_bar.h"

namespace {

using gep::lab::ProgressBar;
using namespace std::chrono_literals;

struct Step {
  std::chrono::milliseconds at;  // since the start
  std::uint64_t done;
};

// What the progress shows for calls at the given times, split at every redraw.
std::vector<std::string> Shown(ProgressBar::Style style, const std::vector<Step>& steps, std::uint64_t total) {
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  auto now = start;
  std::ostringstream out;
  ProgressBar bar(out, style, [&now] { return now; });
  std::vector<std::string> shown;
  for (const Step& step : steps) {
    now = start + step.at;
    const auto before = out.str().size();
    bar.Show(step.done, total);
    if (out.str().size() > before) shown.push_back(out.str().substr(before));
  }
  return shown;
}

TEST(ProgressBarTest, ATerminalIsRedrawnAtMostTenTimesASecondAndAlwaysAtTheEnd) {
  const auto shown = Shown(ProgressBar::Style::Terminal,
                           {{0ms, 0}, {50ms, 1}, {99ms, 2}, {100ms, 3}, {150ms, 4}, {160ms, 10}}, 10);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "\r[........................................] 0/10 runs, 0.0 runs/s\x1B[K");
  EXPECT_EQ(shown[1], "\r[############............................] 3/10 runs, 30.0 runs/s, 1 s left\x1B[K");
  EXPECT_EQ(shown[2], "\r[########################################] 10/10 runs, 62.5 runs/s\x1B[K\n");
}

TEST(ProgressBarTest, ALogGetsOneLineAtMostEveryTenSeconds) {
  const auto shown = Shown(ProgressBar::Style::Log,
                           {{5s, 50}, {10s, 100}, {15s, 150}, {19'999ms, 199}, {20s, 250}, {21s, 1000}}, 1000);
  EXPECT_EQ(shown, (std::vector<std::string>{"gep-lab: 100/1000 runs, 10.0 runs/s, 90 s left\n",
                                             "gep-lab: 250/1000 runs, 12.5 runs/s, 60 s left\n"}));
}

}  // namespace
