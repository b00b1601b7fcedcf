#pragma once
// The numbers that gep-lab takes on its command line: a seed, a range of seeds, a
// worker count and a run number, checked strictly so that a typo never starts the
// wrong runs.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gep::lab {

// A malformed argument; the message names the argument and what was wrong with it.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SeedRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint64_t Count() const { return std::uint64_t{last} - first + 1; }
};

// The most runs one batch accepts: about a day of work on one core.
inline constexpr std::uint64_t MaxBatchRuns = 1'000'000;
inline constexpr unsigned MaxJobs = 256;

// A seed as gep takes it from the calendar time: a decimal number 0 ... 4294967295.
std::uint32_t ParseSeed(std::string_view text);

// "A..B" with A <= B, both seeds, at most `most` seeds.
SeedRange ParseSeedRange(std::string_view text, std::uint64_t most = MaxBatchRuns);

// A run of a report file, counted from 1: a decimal number 1 ... 4294967295.
std::size_t ParseRunNumber(std::string_view text);

// A worker count 1 ... MaxJobs.
unsigned ParseJobs(std::string_view text);

}  // namespace gep::lab
