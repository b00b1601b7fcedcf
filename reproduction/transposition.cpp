#include "reproduction/transposition.h"

#include "genome/allocation.h"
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

namespace {

// Draws the pick list of a transposition and lets `transpose(orig, out)` write each
// picked chromosome into the staging buffer `bufferName`, in pick order.
template <class Code, class Transpose>
void TransposePicked(const char* bufferName, std::span<std::int32_t> numeric, RandomSource& random,
                     Transpose transpose) {
  Buffer<Code> staging = AllocateForWriting<Code>(bufferName, PopulationCodes);
  const PickList picks = PickDistinctChromosomes(random, TranspositionPicks);
  for (std::int32_t c : picks.entries()) {
    transpose(ChromosomeOf<const std::int32_t>(numeric, c), ChromosomeOf<Code>(staging, c));
  }
  CopyBackPicked<Code>(picks, numeric, staging);
}

}  // namespace

void RisTransposition(std::span<std::int32_t> numeric, RandomSource& random) {
  TransposePicked<std::int32_t>("pCromossomaPosTransp", numeric, random, [&](auto orig, auto out) {
    const std::int32_t g = random.RandomInt(0, GeneCount - 1, 0);
    const std::int32_t scanStart = random.RandomInt(GeneStart(g) + 1, GeneStart(g) + HeadLength - 2, 0);
    const std::int32_t start = FindRisStart(orig, g, scanStart);
    if (start < 0) {
      std::copy(orig.begin(), orig.end(), out.begin());
      return;
    }
    const std::int32_t length = RisElementLengths[random.RandomInt(1, 3, 0) - 1];
    InsertAtRoot(orig, out, g, start, length);
  });
}

void IsTransposition(std::span<std::int32_t> numeric, RandomSource& random) {
  TransposePicked<std::int32_t>("pCromossomaPosInser", numeric, random, [&](auto orig, auto out) {
    const std::int32_t g = random.RandomInt(0, GeneCount - 1, 0);
    const std::int32_t source = random.RandomInt(0, ChromosomeLength - 4, 0);
    const std::int32_t site = random.RandomInt(GeneStart(g) + 1, GeneStart(g) + 2, 0);
    const std::int32_t length = IsElementLengths[random.RandomInt(1, 3, 0) - 1];
    InsertInHead(orig, out, g, source, site, length);
  });
}

void GeneTransposition(std::span<std::int32_t> numeric, RandomSource& random) {
  TransposePicked<std::uint16_t>("pCromPosGenTransp", numeric, random, [&](auto orig, auto out) {
    MoveGeneToFront(orig, out, random.RandomInt(1, GeneCount - 1, 0));
  });
}

}  // namespace gep
