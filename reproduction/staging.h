#pragma once
// The common frame of the operators that build the next population in a staging
// buffer of their own: the chromosomes nobody picked are carried over unchanged, then
// the whole buffer is copied back over the population.

#include <algorithm>
#include <cstdint>
#include <span>

#include "genome/run_constants.h"
#include "reproduction/picker.h"

namespace gep {

template <class Code>
std::span<Code> ChromosomeOf(std::span<Code> population, std::int32_t c) {
  return population.subspan(static_cast<std::size_t>(c) * ChromosomeLength, ChromosomeLength);
}

// Copies every chromosome that is not in `picks` into the staging buffer, then the
// whole staging buffer back over the population (16-bit codes are zero-extended).
template <class Code>
void CarryOverAndCopyBack(const PickList& picks, std::span<std::int32_t> population, std::span<Code> staging) {
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    if (picks.Contains(c)) continue;
    const auto from = ChromosomeOf<std::int32_t>(population, c);
    std::copy(from.begin(), from.end(), ChromosomeOf(staging, c).begin());
  }
  std::copy(staging.begin(), staging.end(), population.begin());
}

}  // namespace gep
