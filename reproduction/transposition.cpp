#include "reproduction/transposition.h"

#include "app/allocation.h"
#include "genome/symbols.h"
#include "reproduction/picker.h"
#include "reproduction/staging.h"

namespace gep {

std::int32_t FindRisStart(std::span<const std::int32_t> chromosome, std::int32_t g, std::int32_t start) {
  for (std::int32_t i = start; i <= GeneStart(g) + HeadLength - 2; ++i) {
    if (!IsTerminalCode(chromosome[i])) return i;
  }
  return -1;
}

void RisTransposition(std::span<std::int32_t> numeric, RandomSource& random) {
  Buffer<std::int32_t> staging = Allocate<std::int32_t>("pCromossomaPosTransp", PopulationCodes);
  const PickList picks = PickDistinctChromosomes(random, TranspositionPicks);
  for (std::int32_t c : picks.entries()) {
    const auto orig = ChromosomeOf<const std::int32_t>(numeric, c);
    const auto out = ChromosomeOf<std::int32_t>(staging, c);
    const std::int32_t g = random.RandomInt(0, GeneCount - 1, 0);
    const std::int32_t scanStart = random.RandomInt(GeneStart(g) + 1, GeneStart(g) + HeadLength - 2, 0);
    const std::int32_t start = FindRisStart(orig, g, scanStart);
    if (start < 0) {
      std::copy(orig.begin(), orig.end(), out.begin());
      continue;
    }
    const std::int32_t length = RisElementLengths[random.RandomInt(1, 3, 0) - 1];
    InsertAtRoot(orig, out, g, start, length);
  }
  CopyBackPicked<std::int32_t>(picks, numeric, staging);
}

void IsTransposition(std::span<std::int32_t> numeric, RandomSource& random) {
  Buffer<std::int32_t> staging = Allocate<std::int32_t>("pCromossomaPosInser", PopulationCodes);
  const PickList picks = PickDistinctChromosomes(random, TranspositionPicks);
  for (std::int32_t c : picks.entries()) {
    const std::int32_t g = random.RandomInt(0, GeneCount - 1, 0);
    const std::int32_t source = random.RandomInt(0, ChromosomeLength - 4, 0);
    const std::int32_t site = random.RandomInt(GeneStart(g) + 1, GeneStart(g) + 2, 0);
    const std::int32_t length = IsElementLengths[random.RandomInt(1, 3, 0) - 1];
    InsertInHead(ChromosomeOf<const std::int32_t>(numeric, c), ChromosomeOf<std::int32_t>(staging, c), g, source,
                 site, length);
  }
  CopyBackPicked<std::int32_t>(picks, numeric, staging);
}

void GeneTransposition(std::span<std::int32_t> numeric, RandomSource& random) {
  Buffer<std::uint16_t> staging = Allocate<std::uint16_t>("pCromPosGenTransp", PopulationCodes);
  const PickList picks = PickDistinctChromosomes(random, TranspositionPicks);
  for (std::int32_t c : picks.entries()) {
    const std::int32_t g = random.RandomInt(1, GeneCount - 1, 0);
    MoveGeneToFront(ChromosomeOf<const std::int32_t>(numeric, c), ChromosomeOf<std::uint16_t>(staging, c), g);
  }
  CopyBackPicked<std::uint16_t>(picks, numeric, staging);
}

}  // namespace gep
