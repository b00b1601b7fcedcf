#pragma once
// The lengths of a chromosome as the operators use them, worked out once per call
// from the settings.

#include <cstdint>

#include "genome/settings.h"

namespace gep {

struct GeneShape {
  constexpr GeneShape(std::int32_t head, std::int32_t gene, std::int32_t chromosome)
      : headLength(head), geneLength(gene), chromosomeLength(chromosome) {}

  std::int32_t headLength;
  std::int32_t geneLength;
  std::int32_t chromosomeLength;

  static GeneShape Of(const Settings& settings) {
    return {settings.headLength, settings.GeneLength(), settings.ChromosomeLength()};
  }
  std::int32_t GeneStart(std::int32_t g) const { return g * geneLength; }

  // Whether a population index lies in the head of its gene.
  bool InHead(std::int32_t index) const { return index % geneLength < headLength; }
};

}  // namespace gep
