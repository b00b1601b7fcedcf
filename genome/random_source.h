#pragma once
// The one pseudo-random generator of the process and the integer draws made from it.
// Every RandomSource instance draws from the same process-wide sequence, so the order
// of the calls, not the instance, decides which caller receives which value.

#include <cstdint>

namespace gep {

class RandomSource {
 public:
  // Sets the process-wide generator state. The run driver does this once per run.
  static void Seed(std::uint32_t seed);

  // The next raw value, 0 ... 32767.
  std::int32_t Rand();

  // A value in [lo, hi] obtained by reducing raw values to their last decimal digits
  // (the band is chosen by hi alone) and rejecting values outside the range.
  // Returns `fallback` without drawing when hi is above 32768. Throws
  // std::domain_error for a range that no reduced value can satisfy.
  std::int32_t RandomInt(std::int32_t lo, std::int32_t hi, std::int32_t fallback);
};

}  // namespace gep
