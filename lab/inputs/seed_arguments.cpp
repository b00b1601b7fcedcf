/*
 * Turns command-line text into seeds, seed ranges, run numbers and worker counts. Each goes
 * through one strict decimal parser that takes only digits up to a limit. Every failure throws
 * ArgumentError quoting a shortened form of the text. ParseSeedRange splits at "..", parses both
 * halves with ParseSeed, and re-throws their errors prefixed with the whole range.
 */
#include "lab/inputs/seed_arguments.h"

#include <charconv>

#include "lab/text/line_excerpt.h"

namespace gep::lab {
namespace {

// Digits only: no sign, no blanks, no base prefix, nothing after the number.
bool ParseDecimal(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  // Twenty digits is the length of UINT64_MAX, so longer text could only overflow; from_chars
  // still reports an overflow within 20 digits.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value <= limit;
}

}  // namespace

std::uint32_t ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  if (!ParseDecimal(text, UINT32_MAX, value)) {
    throw ArgumentError("invalid seed '" + Shortened(text) + "': expected a whole number 0 ... 4294967295");
  }
  return static_cast<std::uint32_t>(value);
}

SeedRange ParseSeedRange(std::string_view text, std::uint64_t most) {
  // The first ".." is taken, so "1...5" splits into "1" and ".5", and ".5" fails as a seed.
  const auto dots = text.find("..");
  if (dots == std::string_view::npos) {
    throw ArgumentError("invalid seed range '" + Shortened(text) + "': expected A..B, for example 1..1000");
  }
  SeedRange range;
  try {
    range.first = ParseSeed(text.substr(0, dots));
    range.last = ParseSeed(text.substr(dots + 2));
  } catch (const ArgumentError& error) {
    throw ArgumentError("invalid seed range '" + Shortened(text) + "': " + error.what());
  }
  if (range.first > range.last) {
    throw ArgumentError("invalid seed range '" + Shortened(text) + "': the first seed is above the last");
  }
  // Count works in 64 bits, so 0..4294967295 gives 4294967296 rather than wrapping to 0.
  if (range.Count() > most) {
    throw ArgumentError("invalid seed range '" + Shortened(text) + "': more than " + std::to_string(most) +
                        " seeds");
  }
  return range;
}

std::size_t ParseRunNumber(std::string_view text) {
  std::uint64_t value = 0;
  // Run numbers count from 1, so 0 is refused along with anything that is not digits.
  if (!ParseDecimal(text, UINT32_MAX, value) || value == 0) {
    throw ArgumentError("invalid run number '" + Shortened(text) + "': expected a whole number 1 ... 4294967295");
  }
  return static_cast<std::size_t>(value);
}

unsigned ParseJobs(std::string_view text) {
  std::uint64_t value = 0;
  if (!ParseDecimal(text, MaxJobs, value) || value == 0) {
    throw ArgumentError("invalid worker count '" + Shortened(text) + "': expected 1 ... " +
                        std::to_string(MaxJobs));
  }
  return static_cast<unsigned>(value);
}

}  // namespace gep::lab
