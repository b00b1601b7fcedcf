#pragma once
// The one pseudo-random generator of the process and the integer draws made from it.
// Every RandomSource instance draws from the same process-wide sequence, so the order
// of the calls, not the instance, decides which caller receives which value.

#include <cstdint>

namespace gep {

namespace detail {
// The generator state shared by every RandomSource.
inline std::uint32_t generatorState = 1;

inline constexpr std::uint32_t Multiplier = 214013u;
inline constexpr std::uint32_t Increment = 2531011u;
// Two steps at once: the state after two steps from s is TwoStepMultiplier * s + TwoStepIncrement.
inline constexpr std::uint32_t TwoStepMultiplier = Multiplier * Multiplier;
inline constexpr std::uint32_t TwoStepIncrement = Multiplier * Increment + Increment;

inline std::uint32_t RawOf(std::uint32_t state) { return (state >> 16) & 32767u; }

inline std::int32_t NextRaw() {
  generatorState = generatorState * Multiplier + Increment;
  return static_cast<std::int32_t>(RawOf(generatorState));
}

// Draws raw values, each reduced modulo `Modulus` (0: not reduced), until one lies in
// [lo, hi]. The next two values are looked at together and the state moves just past
// the first one in range, so the values drawn and the state left are those of drawing
// one at a time, with half as many hard-to-guess branches. A constant modulus per band
// keeps the remainder cheap.
template <std::int32_t Modulus>
std::int32_t DrawReduced(std::int32_t lo, std::int32_t hi) {
  const auto reduce = [](std::uint32_t state) {
    std::uint32_t r = RawOf(state);
    if constexpr (Modulus != 0) r %= static_cast<std::uint32_t>(Modulus);
    return r;
  };
  const std::uint32_t rangeWidth = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo);
  const auto inRange = [&](std::uint32_t r) { return r - static_cast<std::uint32_t>(lo) <= rangeWidth; };
  for (;;) {
    const std::uint32_t first = generatorState * Multiplier + Increment;
    const std::uint32_t second = generatorState * TwoStepMultiplier + TwoStepIncrement;
    const std::uint32_t firstValue = reduce(first);
    const std::uint32_t secondValue = reduce(second);
    const bool firstInRange = inRange(firstValue);
    if (firstInRange || inRange(secondValue)) {
      generatorState = firstInRange ? first : second;
      return static_cast<std::int32_t>(firstInRange ? firstValue : secondValue);
    }
    generatorState = second;
  }
}

// Throws std::domain_error: no reduced value lies in [lo, hi].
[[noreturn]] void ThrowEmptyRange(std::int32_t lo, std::int32_t hi);
}  // namespace detail

class RandomSource {
 public:
  // Sets the process-wide generator state. The run driver does this once per run.
  static void Seed(std::uint32_t seed) { detail::generatorState = seed; }

  // The next raw value, 0 ... 32767.
  std::int32_t Rand() { return detail::NextRaw(); }

  // A value in [lo, hi] obtained by reducing raw values to their last decimal digits
  // (the band is chosen by hi alone) and rejecting values outside the range.
  // Returns `fallback` without drawing when hi is above 32768. Throws
  // std::domain_error for a range that no reduced value can satisfy.
  std::int32_t RandomInt(std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
    // Steps 30000, 20000 and 10000 together leave r mod 10000; every further step of
    // the band leaves one digit fewer, so one remainder is exact.
    if (hi <= 9) return Draw<10>(lo, hi);
    if (hi <= 99) return Draw<100>(lo, hi);
    if (hi <= 999) return Draw<1000>(lo, hi);
    if (hi <= 9999) return Draw<10000>(lo, hi);
    if (hi <= 32768) return Draw<0>(lo, hi);
    return fallback;
  }

 private:
  template <std::int32_t Modulus>
  static std::int32_t Draw(std::int32_t lo, std::int32_t hi) {
    constexpr std::int32_t LargestReduced = Modulus == 0 ? 32767 : Modulus - 1;
    if ((lo > 0 ? lo : 0) > (hi < LargestReduced ? hi : LargestReduced)) detail::ThrowEmptyRange(lo, hi);
    return detail::DrawReduced<Modulus>(lo, hi);
  }
};

}  // namespace gep
