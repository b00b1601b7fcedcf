/*
 * Converts seeds, counted as seconds since 1970 UTC, to and from fixed-width text using
 * std::chrono calendar types. CalendarTime splits a second into its day and the time within that
 * day. ParseCalendarTime checks the text's shape first, then its digits and time ranges, then the
 * date, and counts seconds only after that.
 */
#include "lab/text/calendar_time.h"

#include <chrono>
#include <cstdio>

namespace gep::lab {
namespace {

using namespace std::chrono;

// The digits at `text[at ... at + count - 1]` as a number, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Callers check the text's length first, so the range read always lies inside it.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string CalendarTime(std::uint32_t seed) {
  const sys_seconds time{seconds{seed}};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  // The remainder after the day's start is under 24 hours.
  const hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<std::uint32_t> ParseCalendarTime(std::string_view text) {
  // A '0' in Shape marks a digit position, and every other character must match exactly. A blank
  // in place of the T therefore fails.
  constexpr std::string_view Shape = "0000-00-00T00:00:00Z";
  if (text.size() != Shape.size()) return std::nullopt;
  for (std::size_t i = 0; i < Shape.size(); ++i) {
    if (Shape[i] != '0' && text[i] != Shape[i]) return std::nullopt;
  }
  const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  // An hour of 24 or a leap second of 60 is refused here. Month lengths and leap years are left to
  // date.ok(), which rejects a date such as 2025-02-29.
  if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  const auto second = (sys_days{date} + hours{h} + minutes{mi} + seconds{s}).time_since_epoch().count();
  // For example, 1969-12-31T23:59:59Z gives −1 and 2106-02-07T06:28:16Z gives 2^32, so both are
  // refused.
  if (second < 0 || second > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
  return static_cast<std::uint32_t>(second);
}

}  // namespace gep::lab
