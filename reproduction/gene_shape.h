#pragma once
// The lengths of a chromosome as the operators use them, worked out once per call
// from the settings.

#include <cstdint>

#include "genome/settings.h"

namespace gep {

struct GeneShape {
  std::int32_t headLength;
  std::int32_t geneLength;
  std::int32_t chromosomeLength;

  static GeneShape Of(const Settings& settings) {
    return {settings.headLength, settings.GeneLength(), settings.ChromosomeLength()};
  }
  std::int32_t GeneStart(std::int32_t g) const { return g * geneLength; }
};

}  // namespace gep
