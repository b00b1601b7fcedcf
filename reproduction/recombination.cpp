#include "reproduction/recombination.h"

#include <algorithm>

#include "genome/allocation.h"
#include "reproduction/picker.h"
#include "reproduction/staging.h"

namespace gep {

void ExchangeStretch(std::span<const std::int32_t> origA, std::span<const std::int32_t> origB,
                     std::span<std::int32_t> outA, std::span<std::int32_t> outB, std::int32_t first,
                     std::int32_t last) {
  const auto start = static_cast<std::size_t>(first);
  const auto end = static_cast<std::size_t>(last) + 1;
  const auto copyRange = [](std::span<const std::int32_t> from, std::span<std::int32_t> to, std::size_t begin,
                            std::size_t stop) { std::copy(from.begin() + begin, from.begin() + stop, to.begin() + begin); };
  copyRange(origA, outA, 0, start);
  copyRange(origB, outA, start, end);
  copyRange(origA, outA, end, origA.size());
  copyRange(origB, outB, 0, start);
  copyRange(origA, outB, start, end);
  copyRange(origB, outB, end, origB.size());
}

std::int32_t LastTwoPointStart(const Settings& settings) {
  const std::int32_t length = settings.ChromosomeLength();
  return std::max(1, std::min(length - settings.TailLength(), length - 2));
}

namespace {

struct Stretch {
  std::int32_t first;
  std::int32_t last;
};

// Picks the chromosomes, pairs consecutive entries, draws each pair's stretch with
// `drawStretch` and exchanges it in the operator's staging buffer.
template <class DrawStretch>
void Recombine(BufferName stagingName, const Settings& settings, std::int32_t pickCount,
               std::span<std::int32_t> population, RandomSource& random, DrawStretch drawStretch) {
  const std::int32_t length = settings.ChromosomeLength();
  const std::span<const std::int32_t> orig = population;
  RewritePicked(stagingName, settings.populationSize, length, pickCount, population, random,
                [&](const PickList& picks, std::span<std::int32_t> staging) {
                  for (std::int32_t pair = 0; pair < pickCount / 2; ++pair) {
                    const std::int32_t a = picks[2 * pair];
                    const std::int32_t b = picks[2 * pair + 1];
                    const Stretch stretch = drawStretch();
                    ExchangeStretch(ChromosomeOf(orig, a, length), ChromosomeOf(orig, b, length),
                                    ChromosomeOf(staging, a, length), ChromosomeOf(staging, b, length),
                                    stretch.first, stretch.last);
                  }
                });
}

}  // namespace

void OnePointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random) {
  const std::int32_t length = settings.ChromosomeLength();
  std::int32_t previousPoint = 0;
  Recombine(BufferName::pCromossomaPosRec, settings, picks, population, random, [&] {
    const std::int32_t point = random.RandomInt(1, length - 1, previousPoint);
    previousPoint = point;
    return Stretch{point, length - 1};
  });
}

void TwoPointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random) {
  const std::int32_t length = settings.ChromosomeLength();
  const std::int32_t lastStart = LastTwoPointStart(settings);
  Recombine(BufferName::pCromPosRec2P, settings, picks, population, random, [&] {
    const std::int32_t first = random.RandomInt(1, lastStart);
    const std::int32_t second = random.RandomInt(first + 1, length - 1);
    return Stretch{first, second - 1};
  });
}

void GeneRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random) {
  const std::int32_t geneLength = settings.GeneLength();
  Recombine(BufferName::pCromPosGeneRec, settings, picks, population, random, [&] {
    const std::int32_t g = random.RandomInt(0, settings.geneCount - 1);
    return Stretch{g * geneLength, g * geneLength + geneLength - 1};
  });
}

}  // namespace gep
