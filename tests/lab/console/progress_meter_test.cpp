// The batch's progress: a bar redrawn at most ten times a second on a terminal, a line
// at most every ten seconds elsewhere, with runs done, runs per second and time left.

#include "lab/console/progress_meter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using gep::lab::ProgressMeter;
using gep::lab::ProgressStyle;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ProgressMeterTest, TheBarIsRedrawnAtMostTenTimesASecondAndAlwaysForTheLastRun) {
  std::ostringstream terminal;
  const auto start = ProgressMeter::Clock::now();
  ProgressMeter meter(terminal, ProgressStyle::Bar, 10, start);
  meter.Update(5, start + milliseconds(500));
  const std::string first = "\r[####################....................] 5 of 10 runs, 10.0 runs/s, 1 s left";
  EXPECT_EQ(terminal.str(), first);
  meter.Update(6, start + milliseconds(599));
  EXPECT_EQ(terminal.str(), first) << "less than a tenth of a second later";
  meter.Update(7, start + milliseconds(600));
  const std::string second = "\r[############################............] 7 of 10 runs, 11.7 runs/s, 0 s left";
  EXPECT_EQ(terminal.str(), first + second);
  meter.Update(10, start + milliseconds(610));
  meter.Update(10, start + milliseconds(620));
  const std::string last = "\r[########################################] 10 of 10 runs, 16.4 runs/s, done";
  EXPECT_EQ(terminal.str(), first + second + last + std::string(second.size() - last.size(), ' '))
      << "drawn once, over the whole of the longer line before";
  meter.Finish();
  EXPECT_EQ(terminal.str().back(), '\n');
}

TEST(ProgressMeterTest, WithoutATerminalALineEveryTenSecondsAtMost) {
  std::ostringstream log;
  const auto start = ProgressMeter::Clock::now();
  ProgressMeter meter(log, ProgressStyle::Lines, 1000, start);
  meter.Update(99, start + milliseconds(9999));
  EXPECT_EQ(log.str(), "") << "nothing in the first ten seconds";
  meter.Update(100, start + seconds(10));
  meter.Update(150, start + seconds(15));
  const std::string first = "gep-lab: 100 of 1000 runs, 10.0 runs/s, 1 min 30 s left\n";
  EXPECT_EQ(log.str(), first);
  meter.Update(200, start + seconds(20));
  EXPECT_EQ(log.str(), first + "gep-lab: 200 of 1000 runs, 10.0 runs/s, 1 min 20 s left\n");
  meter.Finish();
  EXPECT_EQ(log.str(), first + "gep-lab: 200 of 1000 runs, 10.0 runs/s, 1 min 20 s left\n") << "no bar to end";
}

TEST(ProgressMeterTest, DurationsReadAsSecondsMinutesOrHours) {
  const std::pair<long, const char*> cases[] = {{0, "0 s"},           {59, "59 s"},          {60, "1 min 00 s"},
                                                {3599, "59 min 59 s"}, {3600, "1 h 00 min"}, {7325, "2 h 02 min"}};
  for (const auto& [duration, text] : cases) EXPECT_EQ(gep::lab::HumanDuration(seconds(duration)), text);
}

}  // namespace
