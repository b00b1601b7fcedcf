#pragma once
// What the operators that rebuild picked chromosomes share: a chromosome of a
// population-shaped buffer, and the stretch of it that an operator rewrote.

#include <algorithm>
#include <cstdint>
#include <span>

namespace gep {

template <class Code>
std::span<Code> ChromosomeOf(std::span<Code> population, std::int32_t c, std::int32_t chromosomeLength) {
  return population.subspan(static_cast<std::size_t>(c) * chromosomeLength, chromosomeLength);
}

// Positions first ... first + count - 1 of a chromosome.
struct Stretch {
  std::int32_t first;
  std::int32_t count;
};

// Copies one stretch of a chromosome from `from` to `to`, at the same positions.
inline void CopyStretch(std::span<const std::int32_t> from, std::span<std::int32_t> to, Stretch stretch) {
  std::copy_n(from.begin() + stretch.first, stretch.count, to.begin() + stretch.first);
}

}  // namespace gep
