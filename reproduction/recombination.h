#pragma once
// One-point, two-point and gene recombination: sequence exchanged between two chromosomes.

#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/run_constants.h"

namespace gep {

// Writes both chromosomes of a pair: positions first ... last (inclusive) exchanged,
// every other position kept.
template <class Code>
void ExchangeStretch(std::span<const std::int32_t> origA, std::span<const std::int32_t> origB, std::span<Code> outA,
                     std::span<Code> outB, std::int32_t first, std::int32_t last) {
  for (std::int32_t j = 0; j < ChromosomeLength; ++j) {
    const bool exchanged = j >= first && j <= last;
    outA[j] = static_cast<Code>(exchanged ? origB[j] : origA[j]);
    outB[j] = static_cast<Code>(exchanged ? origA[j] : origB[j]);
  }
}

void OnePointRecombination(std::span<std::int32_t> numeric, RandomSource& random);
void TwoPointRecombination(std::span<std::int32_t> numeric, RandomSource& random);
void GeneRecombination(std::span<std::int32_t> numeric, RandomSource& random);

}  // namespace gep
