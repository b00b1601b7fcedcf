// gep-lab run's console: gep's progress lines with the run's total, the time left on a
// terminal, a generation 0 drawn again shown once with a count at 10, 100 ... draws, and
// everything that is not a progress line passed on as it is.

#include "lab/console/progress_filter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using gep::lab::ProgressLineFilter;
using gep::lab::RunProgress;
using Clock = RunProgress::Clock;
using std::chrono::milliseconds;

// One piece of console text, written when the fake clock reads `atMilliseconds` after the start.
struct Written {
  std::string text;
  long long atMilliseconds = 0;  // the clock when the text is written, from the start
};

// One scenario: whether lines are shown, whether time left is wanted, the total number of
// generations, the pieces written, and the expected text, draw count and last generation.
struct Case {
  const char* label;
  bool show;
  bool timeLeft;
  std::int32_t generations;
  std::vector<Written> written;
  std::string expected;
  std::int64_t draws;
  std::int32_t lastGeneration;
};

// Writes generation 0 `draws` times and then generation 1, so the count of generation 0 lines is
// the expected InitialDraws.
std::vector<Written> RedrawnTimes(int draws) {
  std::vector<Written> written(static_cast<std::size_t>(draws), Written{"Gen. N: 0\n"});
  written.push_back({"Gen. N: 1\n"});
  return written;
}

TEST(ProgressFilterTest, ShowsTheTotalTheTimeLeftAndOneLinePerGeneration) {
  // Worked time left: generation 10 at 2000 ms is 200 ms a generation, times the 90 still to come
  // gives 18 s; generation 40 at 4000 ms is 100 ms a generation, times 60 gives 6 s.
  const Case cases[] = {
      {"the total", true, false, 1000000, {{"Gen. N: 0\n"}, {"Gen. N: 812\n"}},
       "Gen. N: 0 of 1000000\nGen. N: 812 of 1000000\n", 1, 812},
      {"other text passes as it is", true, false, 100,
       {{"Unable to open x for appending.\n"}, {"Gen. N: 0\n"}, {"Error! No memory for pParseTree!!"}},
       "Unable to open x for appending.\nGen. N: 0 of 100\nError! No memory for pParseTree!!", 1, 0},
      {"no time left in the first second", true, true, 100, {{"Gen. N: 0\n", 0}, {"Gen. N: 1\n", 999}},
       "Gen. N: 0 of 100\nGen. N: 1 of 100\n", 1, 1},
      {"time left at most, from the time per generation", true, true, 100,
       {{"Gen. N: 0\n", 0}, {"Gen. N: 10\n", 2000}, {"Gen. N: 40\n", 4000}},
       "Gen. N: 0 of 100\nGen. N: 10 of 100, at most 18 s left\nGen. N: 40 of 100, at most 6 s left\n", 1, 40},
      {"no time left off a terminal", true, false, 100, {{"Gen. N: 0\n", 0}, {"Gen. N: 10\n", 2000}},
       "Gen. N: 0 of 100\nGen. N: 10 of 100\n", 1, 10},
      {"a generation 0 drawn again shows once", true, false, 100, RedrawnTimes(3),
       "Gen. N: 0 of 100\nGen. N: 1 of 100\n", 3, 1},
      {"draws counted at 10 and 100", true, false, 5, RedrawnTimes(123),
       "Gen. N: 0 of 5\n"
       "Gen. N: 0 of 5, draw 10 (no program of the draws before scored)\n"
       "Gen. N: 0 of 5, draw 100 (no program of the draws before scored)\n"
       "Gen. N: 1 of 5\n",
       123, 1},
      {"quiet: counted, not shown", false, true, 100, RedrawnTimes(12), "", 12, 1},
  };
  for (const Case& c : cases) {
    // The filter reads the time through a lambda holding `now` by reference, so setting `now`
    // before each write fixes the clock that write sees.
    const Clock::time_point start{};
    Clock::time_point now = start;
    std::ostringstream target;
    // Out-of-range starting values, so an assignment that never happens cannot pass for a real
    // count.
    std::int64_t draws = -1;
    std::int32_t last = -2;
    {
      // The draw count and last generation are read while the filter lives; the output is compared
      // only after the block ends.
      ProgressLineFilter filter(target, RunProgress{.show = c.show,
                                                    .generations = c.generations,
                                                    .timeLeft = c.timeLeft,
                                                    .now = [&now] { return now; }});
      std::ostream console(&filter);
      for (const Written& written : c.written) {
        now = start + milliseconds(written.atMilliseconds);
        // Flushing after each piece passes it through the filter at the time just set, not at some
        // later write.
        console << written.text << std::flush;
      }
      draws = filter.InitialDraws();
      last = filter.LastGeneration();
    }
    EXPECT_EQ(target.str(), c.expected) << c.label;
    EXPECT_EQ(draws, c.draws) << c.label;
    EXPECT_EQ(last, c.lastGeneration) << c.label;
  }
}

}  // namespace
