/*
 * Turns the four rates of the constant operators into counts for a generation and applies them to
 * the population's constants. The counts depend on the settings alone. ReproduceConstants runs the
 * index mutations, then the transpositions, the inversions and the constant mutations, all from
 * one RandomSource, so this order fixes which draws each operator uses.
 */
#include "reproduction/constant_reproduction.h"

#include "reproduction/constant_operators.h"
#include "reproduction/picker.h"

namespace gep {

ConstantOperatorCounts ConstantCountsOf(const Settings& s) {
  // Without constants every count stays at its default of zero.
  if (!s.HasConstants()) return {};
  // Index mutation counts over every tail place of every gene, because a domain holds one index
  // for each tail place. 100 chromosomes of 3 genes with tail 7 give 2100 places.
  const std::int32_t genes = s.populationSize * s.geneCount;
  return {CountFromRate(s.constantIndexMutationRate, genes * s.TailLength(), 1),
          CountFromRate(s.constantIndexTranspositionRate, s.populationSize, 1),
          CountFromRate(s.constantIndexInversionRate, s.populationSize, 1),
          CountFromRate(s.constantMutationRate, genes * s.constants, 1)};
}

void ReproduceConstants(const Settings& settings, const ConstantOperatorCounts& counts, GeneConstants& constants,
                        RandomSource& random) {
  // A population without constants takes no draws, whatever the counts.
  if (constants.Empty()) return;
  const std::int32_t lastChromosome = settings.populationSize - 1;
  const std::int32_t lastGene = settings.geneCount - 1;
  for (std::int32_t i = 0; i < counts.indexMutations; ++i) {
    // Mutations draw chromosome and gene independently, so the same gene may be treated more than
    // once.
    const std::int32_t c = random.RandomInt(0, lastChromosome);
    const std::int32_t g = random.RandomInt(0, lastGene);
    DrawDomainMutation(constants.Domain(c, g), constants.Count(), random);
  }
  if (counts.indexTranspositions > 0) {
    // Each picked chromosome is distinct, and one of its genes is drawn for the operator.
    const PickList picks = PickDistinctChromosomes(random, settings.populationSize, counts.indexTranspositions);
    for (const std::int32_t c : picks.entries()) {
      DrawDomainTransposition(constants.Domain(c, random.RandomInt(0, lastGene)), random);
    }
  }
  if (counts.indexInversions > 0) {
    const PickList picks = PickDistinctChromosomes(random, settings.populationSize, counts.indexInversions);
    for (const std::int32_t c : picks.entries()) {
      DrawDomainInversion(constants.Domain(c, random.RandomInt(0, lastGene)), random);
    }
  }
  const ConstantRange range = settings.ConstantsRange();
  for (std::int32_t i = 0; i < counts.constantMutations; ++i) {
    const std::int32_t c = random.RandomInt(0, lastChromosome);
    const std::int32_t g = random.RandomInt(0, lastGene);
    DrawConstantMutation(constants.Constants(c, g), range, random);
  }
}

}  // namespace gep
