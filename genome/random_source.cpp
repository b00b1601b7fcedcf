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

}  // namespace

void RandomSource::Seed(std::uint32_t seed) { generatorState = seed; }

std::int32_t RandomSource::Rand() {
  generatorState = generatorState * 214013u + 2531011u;
  return static_cast<std::int32_t>((generatorState >> 16) & 32767u);
}

std::int32_t RandomSource::RandomInt(std::int32_t lo, std::int32_t hi, std::int32_t fallback) {
  if (hi > 32768) return fallback;
  const std::int32_t modulus = BandModulus(hi);
  const std::int32_t largestReduced = modulus == 0 ? 32767 : modulus - 1;
  if (std::max(lo, 0) > std::min(hi, largestReduced)) {
    throw std::domain_error("RandomInt: no value can be drawn in the range " + std::to_string(lo) +
                            " ... " + std::to_string(hi));
  }
  for (;;) {
    std::int32_t r = Rand();
    // Steps 30000, 20000 and 10000 together leave r mod 10000; every further
    // step of the band leaves one digit fewer, so one remainder is exact.
    if (modulus != 0) r %= modulus;
    if (r >= lo && r <= hi) return r;
  }
}

}  // namespace gep
