#pragma once
// The lengths of a chromosome as the operators use them, worked out once per call
// from the settings.

#include <cstdint>

#include "genome/settings.h"

namespace gep {

struct GeneShape {
  constexpr GeneShape(std::int32_t head, std::int32_t gene, std::int32_t chromosome)
      : headLength(head),
        geneLength(gene),
        chromosomeLength(chromosome),
        geneLengthReciprocal(((std::uint64_t{1} << 32) + static_cast<std::uint64_t>(gene) - 1) /
                             static_cast<std::uint64_t>(gene)) {}

  std::int32_t headLength;
  std::int32_t geneLength;
  std::int32_t chromosomeLength;
  // ceil(2^32 / geneLength): the place of an index within its gene by a multiplication.
  std::uint64_t geneLengthReciprocal;

  static GeneShape Of(const Settings& settings) {
    return {settings.headLength, settings.GeneLength(), settings.ChromosomeLength()};
  }
  std::int32_t GeneStart(std::int32_t g) const { return g * geneLength; }

  // index % geneLength for a population index (0 ... 32766), without a division, which
  // takes tens of cycles: with the reciprocal r = (2^32 + e) / geneLength, e below
  // geneLength, index * r / 2^32 exceeds index / geneLength by less than 2^-17, too
  // little to pass the next whole number for any gene length below 2^16.
  std::int32_t PlaceInGene(std::int32_t index) const {
    const auto quotient = static_cast<std::int32_t>((static_cast<std::uint64_t>(index) * geneLengthReciprocal) >> 32);
    return index - quotient * geneLength;
  }
  bool InHead(std::int32_t index) const { return PlaceInGene(index) < headLength; }
};

}  // namespace gep
