#pragma once
// The common frame of the operators that build the next population in a staging
// buffer of their own: the picked chromosomes are rewritten there and come back over
// the population, and the chromosomes nobody picked stay as they were.

#include <algorithm>
#include <cstdint>
#include <span>

#include "reproduction/picker.h"

namespace gep {

template <class Code>
std::span<Code> ChromosomeOf(std::span<Code> population, std::int32_t c, std::int32_t chromosomeLength) {
  return population.subspan(static_cast<std::size_t>(c) * chromosomeLength, chromosomeLength);
}

// Copies the picked chromosomes, the only ones an operator rewrites, from the staging
// buffer back over the population. Every chromosome that nobody picked would come back
// from a carried-over copy unchanged, so it is left in place: the population ends
// exactly as if the whole staging buffer had been filled and copied back.
inline void CopyBackPicked(const PickList& picks, std::span<std::int32_t> population,
                           std::span<const std::int32_t> staging, std::int32_t chromosomeLength) {
  for (std::int32_t c : picks.entries()) {
    const auto from = ChromosomeOf(staging, c, chromosomeLength);
    std::copy(from.begin(), from.end(), ChromosomeOf(population, c, chromosomeLength).begin());
  }
}

}  // namespace gep
