#pragma once
// Seeds as the calendar seconds gep took them from: UTC times in ISO 8601
// (2026-12-13T10:00:00Z), both ways.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gep::lab {

// "YYYY-MM-DDTHH:MM:SSZ" of the second `seed` after 1970-01-01T00:00:00Z.
std::string CalendarTime(std::uint32_t seed);

// The second of a time written exactly as CalendarTime writes it, or nothing for any
// other text, an impossible date or time, or one outside 1970-01-01T00:00:00Z ...
// 2106-02-07T06:28:15Z (the seconds that fit a seed).
std::optional<std::uint32_t> ParseCalendarTime(std::string_view text);

}  // namespace gep::lab
