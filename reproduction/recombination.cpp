/*
 * Exchanges stretches of codes in place between pairs of picked chromosomes, for one-point,
 * two-point and gene recombination. Each operator hands Recombine a lambda that draws one pair's
 * stretch. Recombine picks the chromosomes and pairs entries 2p and 2p + 1. It swaps each pair's
 * stretch and, when constants are present, the constants of every gene whose first code lies
 * inside it. The overloads without constants pass null, which skips that last step.
 */
#include "reproduction/recombination.h"

#include <algorithm>

#include "genome/allocation.h"
#include "reproduction/picker.h"
#include "reproduction/staging.h"

namespace gep {

void ExchangeStretch(std::span<std::int32_t> a, std::span<std::int32_t> b, std::int32_t first, std::int32_t last) {
  // The end is last + 1 because the stretch is inclusive: first 3 and last 5 swap positions 3, 4
  // and 5.
  std::swap_ranges(a.begin() + first, a.begin() + last + 1, b.begin() + first);
}

std::int32_t LastTwoPointStart(const Settings& settings) {
  const std::int32_t length = settings.ChromosomeLength();
  // With length 22 and tail length 6, min(16, 20) gives 16. The max keeps the bound at least 1, so
  // the draw RandomInt(1, lastStart) always has a range.
  return std::max(1, std::min(length - settings.TailLength(), length - 2));
}

namespace {

// The positions first ... last (inclusive) that a pair exchanges.
struct ExchangedStretch {
  std::int32_t first;
  std::int32_t last;
};

// Requests the operator's staging buffer, picks the chromosomes, pairs consecutive
// entries, draws each pair's stretch with `drawStretch` and exchanges it. The pairs
// share no chromosome and nothing else reads a picked one, so exchanging the stretches
// in place gives the population that rebuilding it in the staging buffer would: the
// buffer is requested but needs no filling.
template <class DrawStretch>
void Recombine(BufferName stagingName, const Settings& settings, std::int32_t pickCount,
               std::span<std::int32_t> population, RandomSource& random, GeneConstants* constants,
               DrawStretch drawStretch) {
  // Either a null pointer or an empty set turns off the swapping of gene constants.
  const bool carriesConstants = constants != nullptr && !constants->Empty();
  const std::int32_t geneLength = settings.GeneLength();
  const std::int32_t length = settings.ChromosomeLength();
  const Buffer<std::int32_t> staging = Allocate<std::int32_t>(stagingName, population.size());
  const PickList picks = PickDistinctChromosomes(random, settings.populationSize, pickCount);
  // An odd pickCount leaves its last pick unpaired and unchanged: 5 picks give pairs (0, 1) and
  // (2, 3).
  for (std::int32_t pair = 0; pair < pickCount / 2; ++pair) {
    // All picks are drawn before any stretch, and then each pair draws its own stretch.
    const ExchangedStretch stretch = drawStretch();
    const std::span<std::int32_t> a = ChromosomeOf(population, picks[2 * pair], length);
    const std::span<std::int32_t> b = ChromosomeOf(population, picks[2 * pair + 1], length);
    ExchangeStretch(a, b, stretch.first, stretch.last);
    if (!carriesConstants) continue;
    // g starts at the first gene beginning at or after `first`. With gene length 10 and stretch 15
    // ... 29, g starts at (15 + 9) / 10 = 2, gene 2 (start 20) is swapped, and g = 3 (start 30)
    // stops the loop. Gene 1, cut at 15, keeps its own constants.
    for (std::int32_t g = (stretch.first + geneLength - 1) / geneLength; g * geneLength <= stretch.last; ++g) {
      constants->SwapGene(picks[2 * pair], picks[2 * pair + 1], g);
    }
  }
}

}  // namespace

void OnePointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random, GeneConstants* constants) {
  const std::int32_t length = settings.ChromosomeLength();
  Recombine(BufferName::pCromossomaPosRec, settings, picks, population, random, constants, [&] {
    // The point ranges over 1 ... length - 1, so the last position is always exchanged and
    // position 0 never is.
    const std::int32_t point = random.RandomInt(1, length - 1);
    return ExchangedStretch{point, length - 1};
  });
}

void TwoPointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random, GeneConstants* constants) {
  const std::int32_t length = settings.ChromosomeLength();
  const std::int32_t lastStart = LastTwoPointStart(settings);
  Recombine(BufferName::pCromPosRec2P, settings, picks, population, random, constants, [&] {
    const std::int32_t first = random.RandomInt(1, lastStart);
    // second exceeds first, so the stretch first ... second - 1 is never empty and never reaches
    // the last position: first 4 and second 9 exchange positions 4 ... 8.
    const std::int32_t second = random.RandomInt(first + 1, length - 1);
    return ExchangedStretch{first, second - 1};
  });
}

void GeneRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random, GeneConstants* constants) {
  const std::int32_t geneLength = settings.GeneLength();
  Recombine(BufferName::pCromPosGeneRec, settings, picks, population, random, constants, [&] {
    const std::int32_t g = random.RandomInt(0, settings.geneCount - 1);
    // Gene 2 of length 10 gives positions 20 ... 29, the whole gene.
    return ExchangedStretch{g * geneLength, g * geneLength + geneLength - 1};
  });
}

void OnePointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random) {
  OnePointRecombination(settings, picks, population, random, nullptr);
}

void TwoPointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random) {
  TwoPointRecombination(settings, picks, population, random, nullptr);
}

void GeneRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random) {
  GeneRecombination(settings, picks, population, random, nullptr);
}

}  // namespace gep
