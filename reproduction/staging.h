#pragma once
// The common frame of the operators that build the next population in a staging
// buffer of their own: the picked chromosomes are rewritten there and come back over
// the population, and the chromosomes nobody picked stay as they were.

#include <algorithm>
#include <cstdint>
#include <span>

#include "genome/allocation.h"
#include "genome/random_source.h"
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

// The frame of such an operator: requests its staging buffer, draws its pick list,
// lets `rewrite(picks, staging)` write every picked chromosome into the staging buffer
// (reading the population as it stood), and copies the picked ones back.
template <class Rewrite>
void RewritePicked(BufferName stagingName, std::int32_t populationSize, std::int32_t chromosomeLength,
                   std::int32_t pickCount, std::span<std::int32_t> population, RandomSource& random,
                   Rewrite rewrite) {
  Buffer<std::int32_t> staging = Allocate<std::int32_t>(stagingName, population.size());
  const PickList picks = PickDistinctChromosomes(random, populationSize, pickCount);
  rewrite(picks, std::span<std::int32_t>(staging));
  CopyBackPicked(picks, population, staging, chromosomeLength);
}

}  // namespace gep
