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
  ProgressMeter meter(terminal, ProgressStyle::Bar, 10, start, "runs", 120);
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

// The bar never reaches the terminal's last column, so it never wraps onto a new line
// and each redraw stays on the line it overwrites.
TEST(ProgressMeterTest, TheBarFitsTheTerminalShrinkingTheBarFirstThenTheFigures) {
  const auto start = ProgressMeter::Clock::now();
  struct Case {
    std::size_t columns;
    std::size_t marks;  // marks between the brackets; 0: no bar
  };
  const std::string figures = "70 of 100 runs, 7.0 runs/s, 4 s left";  // 36 characters
  for (const Case& c : {Case{120, 40}, Case{80, 40}, Case{60, 20}, Case{50, 10}, Case{49, 0}, Case{20, 0}}) {
    std::ostringstream terminal;
    ProgressMeter meter(terminal, ProgressStyle::Bar, 100, start, "runs", c.columns);
    meter.Update(70, start + seconds(10));
    const std::string line = terminal.str().substr(1);
    EXPECT_LT(line.size(), c.columns) << c.columns << " columns: " << line;
    if (c.marks == 0) {
      EXPECT_EQ(line, figures.substr(0, c.columns - 1)) << c.columns << " columns";
    } else {
      std::string bar = "[";
      bar.append(c.marks * 7 / 10, '#');
      bar.append(c.marks - c.marks * 7 / 10, '.');
      EXPECT_EQ(line, bar + "] " + figures) << c.columns << " columns";
    }
  }
}

// The first frame comes at once; a count over almost no time gives no rate, rather than
// millions of states a second.
TEST(ProgressMeterTest, NoRateIsToldBeforeAQuarterOfASecond) {
  const auto start = ProgressMeter::Clock::now();
  std::ostringstream terminal;
  ProgressMeter meter(terminal, ProgressStyle::Bar, 1'000'000'000, start, "states", 200);
  meter.Update(5'765'932, start + std::chrono::microseconds(1));
  EXPECT_EQ(terminal.str().find("/s"), std::string::npos) << terminal.str();
  EXPECT_NE(terminal.str().find("5765932 of 1000000000 states, time left unknown"), std::string::npos) << terminal.str();
  meter.Update(250'000'000, start + milliseconds(250));
  EXPECT_NE(terminal.str().find("250000000 of 1000000000 states, 1000000000.0 states/s, 1 s left"), std::string::npos)
      << terminal.str();
}

TEST(ProgressMeterTest, DurationsReadAsSecondsMinutesOrHours) {
  const std::pair<long, const char*> cases[] = {{0, "0 s"},           {59, "59 s"},          {60, "1 min 00 s"},
                                                {3599, "59 min 59 s"}, {3600, "1 h 00 min"}, {7325, "2 h 02 min"}};
  for (const auto& [duration, text] : cases) EXPECT_EQ(gep::lab::HumanDuration(seconds(duration)), text);
}

}  // namespace
