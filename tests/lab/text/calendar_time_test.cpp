// Seeds as UTC calendar times, both ways, over the whole range of a seed.

#include "lab/text/calendar_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using gep::lab::CalendarTime;
using gep::lab::ParseCalendarTime;

// Each moment is checked in both directions: the seed written as its text, and the text parsed
// back to the seed.
struct Moment {
  std::uint32_t seed;
  const char* time;
};

TEST(CalendarTimeTest, WritesAndReadsSecondsAcrossTheRangeOfASeed) {
  // The rows cover the epoch, a leap day, both sides of 2147483647 (the largest signed 32-bit
  // value) and 4294967295, the largest seed, so seeds past the signed 32-bit limit must still map
  // to their own times.
  const Moment moments[] = {
      {0u, "1970-01-01T00:00:00Z"},          {1u, "1970-01-01T00:00:01Z"},
      {951782400u, "2000-02-29T00:00:00Z"},  {1797156000u, "2026-12-13T10:00:00Z"},
      {2147483647u, "2038-01-19T03:14:07Z"}, {2147483649u, "2038-01-19T03:14:09Z"},
      {4102444799u, "2099-12-31T23:59:59Z"}, {4294967295u, "2106-02-07T06:28:15Z"},
  };
  for (const auto& [seed, time] : moments) {
    EXPECT_EQ(CalendarTime(seed), time);
    EXPECT_EQ(ParseCalendarTime(time), std::optional<std::uint32_t>(seed)) << time;
  }
}

TEST(CalendarTimeTest, RejectsOtherShapesImpossibleDatesAndSecondsOutsideASeed) {
  for (const char* text :
       {"", "2026-12-13", "2026-12-13T10:00:00", "2026-12-13 10:00:00Z", "2026-12-13T10:00:00+00:00",
        "2026-12-13t10:00:00z", "2026-1-13T10:00:00Z", " 2026-12-13T10:00:00Z", "2026-12-13T10:00:0xZ",
        "2026-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-00T00:00:00Z", "2026-12-13T24:00:00Z",
        "2026-12-13T10:60:00Z", "2026-12-13T10:00:60Z", "1969-12-31T23:59:59Z", "2106-02-07T06:28:16Z"}) {
    // Each text has a wrong shape, an impossible date or time, or lies one second outside 0 ...
    // 4294967295; every one must give no value.
    EXPECT_EQ(ParseCalendarTime(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
