#pragma once
// The four operators of the genes' constants in one generation, after the seven of the
// codes: domain index mutation, domain transposition, domain inversion and constant
// mutation, in this order, each at its rate. A run without constants draws nothing.

#include <cstdint>

#include "genome/gene_constants.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace gep {

// How many places, chromosomes or constants each operator treats a generation: index
// mutation a rate of every domain place and constant mutation a rate of every constant
// (as mutation treats positions), transposition and inversion a rate of the chromosomes.
struct ConstantOperatorCounts {
  std::int32_t indexMutations = 0;
  std::int32_t indexTranspositions = 0;
  std::int32_t indexInversions = 0;
  std::int32_t constantMutations = 0;

  bool operator==(const ConstantOperatorCounts&) const = default;
};

ConstantOperatorCounts ConstantCountsOf(const Settings& settings);

// Each mutation draws a chromosome and a gene, then the place and its new value; each
// transposition and inversion a distinct chromosome (PickDistinctChromosomes), then a
// gene and the stretch of its domain.
void ReproduceConstants(const Settings& settings, const ConstantOperatorCounts& counts, GeneConstants& constants,
                        RandomSource& random);

}  // namespace gep
