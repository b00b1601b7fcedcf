#include "genome/random_source.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gep {
namespace {

std::uint32_t generatorState = 1;

// The modulus that the digit band of `hi` reduces raw values by (0: no reduction).
std::int32_t BandModulus(std::int32_t hi) {
  if (hi <= 9) return 10;
  if (hi <= 99) return 100;
  if (hi <= 999) return 1000;
  if (hi <= 9999) return 10000;
  return 0;
}

std::int32_t NextRaw() {
  generatorState = generatorState * 214013u + 2531011u;
  return static_cast<std::int32_t>((generatorState >> 16) & 32767u);
}

// Draws raw values, each reduced modulo `Modulus` (0: not reduced), until one lies
// in [lo, hi].
template <std::int32_t Modulus>
std::int32_t DrawReduced(std::int32_t lo, std::int32_t hi) {
  for (;;) {
    std::int32_t r = NextRaw();
    if constexpr (Modulus != 0) r %= Modulus;
    if (r >= lo && r <= hi) return r;
  }
}

}  // namespace

void RandomSource::Seed(std::uint32_t seed) { generatorState = seed; }

std::int32_t RandomSource::Rand() { return NextRaw(); }

std::int32_t RandomSource::RandomInt(std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
  if (hi > 32768) return fallback;
  const std::int32_t modulus = BandModulus(hi);
  const std::int32_t largestReduced = modulus == 0 ? 32767 : modulus - 1;
  if (std::max(lo, 0) > std::min(hi, largestReduced)) {
    throw std::domain_error("RandomInt: no value can be drawn in the range " + std::to_string(lo) +
                            " ... " + std::to_string(hi));
  }
  // Steps 30000, 20000 and 10000 together leave r mod 10000; every further step of
  // the band leaves one digit fewer, so one remainder is exact. A constant modulus
  // per band keeps the remainder cheap.
  switch (modulus) {
    case 10:
      return DrawReduced<10>(lo, hi);
    case 100:
      return DrawReduced<100>(lo, hi);
    case 1000:
      return DrawReduced<1000>(lo, hi);
    case 10000:
      return DrawReduced<10000>(lo, hi);
    default:
      return DrawReduced<0>(lo, hi);
  }
}

}  // namespace gep
