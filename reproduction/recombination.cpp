#include "reproduction/recombination.h"

#include "genome/allocation.h"
#include "reproduction/picker.h"
#include "reproduction/staging.h"

namespace gep {
namespace {

struct Stretch {
  std::int32_t first;
  std::int32_t last;
};

// Picks `picks` chromosomes, pairs consecutive entries, draws each pair's stretch with
// `drawStretch` and exchanges it in the staging buffer `bufferName`.
template <class DrawStretch>
void Recombine(const char* bufferName, std::int32_t pickCount, std::span<std::int32_t> numeric,
               RandomSource& random, DrawStretch drawStretch) {
  Buffer<std::uint16_t> staging = AllocateForWriting<std::uint16_t>(bufferName, PopulationCodes);
  const PickList picks = PickDistinctChromosomes(random, pickCount);
  for (std::int32_t pair = 0; pair < pickCount / 2; ++pair) {
    const std::int32_t a = picks[2 * pair];
    const std::int32_t b = picks[2 * pair + 1];
    const Stretch stretch = drawStretch();
    ExchangeStretch(ChromosomeOf<const std::int32_t>(numeric, a), ChromosomeOf<const std::int32_t>(numeric, b),
                    ChromosomeOf<std::uint16_t>(staging, a), ChromosomeOf<std::uint16_t>(staging, b), stretch.first,
                    stretch.last);
  }
  CopyBackPicked<std::uint16_t>(picks, numeric, staging);
}

}  // namespace

void OnePointRecombination(std::span<std::int32_t> numeric, RandomSource& random) {
  std::int32_t previousPoint = 0;
  Recombine("pCromossomaPosRec", PointRecombinationPicks, numeric, random, [&] {
    const std::int32_t point = random.RandomInt(1, ChromosomeLength - 1, previousPoint);
    previousPoint = point;
    return Stretch{point, ChromosomeLength - 1};
  });
}

void TwoPointRecombination(std::span<std::int32_t> numeric, RandomSource& random) {
  Recombine("pCromPosRec2P", PointRecombinationPicks, numeric, random, [&] {
    const std::int32_t first = random.RandomInt(1, 84, 0);
    const std::int32_t second = random.RandomInt(first + 1, ChromosomeLength - 1, 0);
    return Stretch{first, second - 1};
  });
}

void GeneRecombination(std::span<std::int32_t> numeric, RandomSource& random) {
  Recombine("pCromPosGeneRec", GeneRecombinationPicks, numeric, random, [&] {
    const std::int32_t g = random.RandomInt(0, GeneCount - 1, 0);
    return Stretch{GeneStart(g), GeneStart(g) + GeneLength - 1};
  });
}

}  // namespace gep
