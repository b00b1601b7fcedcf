#pragma once
// Facts about the generator's 2^32 states that a search for a run's seed relies on:
// which states draw the same values, and the state a generator was in before a step.

#include <cstdint>

#include "genome/random_source.h"

namespace gep::lab {

// Bit 31 of the state reaches no raw value (bits 16 ... 30) and, since a step only
// carries upward, no lower bit of a later state either: the states s and s xor 2^31
// draw the same values for ever, so two seeds 2^31 apart give the same run.
inline constexpr std::uint32_t TwinBit = 0x80000000u;
constexpr std::uint32_t TwinState(std::uint32_t state) { return state ^ TwinBit; }

// The inverse of the step's odd multiplier modulo 2^32, by Newton's iteration
// (each round doubles the number of correct low bits, 3 at the start).
constexpr std::uint32_t InverseOfOdd(std::uint32_t odd) {
  std::uint32_t inverse = odd;
  for (int round = 0; round < 5; ++round) inverse *= 2u - odd * inverse;
  return inverse;
}

inline constexpr std::uint32_t InverseMultiplier = InverseOfOdd(RandomSource::Multiplier);
static_assert(RandomSource::Multiplier * InverseMultiplier == 1u);

// The state from which one step leads to `state`.
constexpr std::uint32_t PreviousState(std::uint32_t state) {
  return (state - RandomSource::Increment) * InverseMultiplier;
}

// The state `steps` steps before `state`, by squaring the inverse step (an affine map).
constexpr std::uint32_t StateBefore(std::uint32_t state, std::uint64_t steps) {
  std::uint32_t multiplier = InverseMultiplier;
  std::uint32_t increment = 0u - RandomSource::Increment * InverseMultiplier;
  while (steps != 0) {
    if (steps & 1u) state = state * multiplier + increment;
    increment = increment * multiplier + increment;
    multiplier *= multiplier;
    steps >>= 1u;
  }
  return state;
}

}  // namespace gep::lab
