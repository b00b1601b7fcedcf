#include "evaluation/gene_value_cache.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace gep {
namespace {

// 2^maxBits places, fewer when there are more than 16 cases, so that the values stay
// within 16 doubles per place (512 KiB for one run, 2 MiB run after run).
std::int32_t PlaceBitsFor(std::int32_t caseCount, std::int32_t maxBits) {
  const std::uint32_t budget = 16u << maxBits;
  const auto placesWithinBudget = std::bit_floor(budget / static_cast<std::uint32_t>(std::max(caseCount, 1)));
  return std::clamp(static_cast<std::int32_t>(std::bit_width(placesWithinBudget)) - 1, 0, maxBits);
}

}  // namespace

GeneValueCache::GeneValueCache(std::int32_t caseCount, KeptGenes kept)
    : caseCount_(caseCount),
      placeBits_(PlaceBitsFor(caseCount, kept == KeptGenes::OneRun ? 12 : 14)),
      placeWords_(HeaderWords + static_cast<std::size_t>(caseCount)),
      places_((std::size_t{1} << placeBits_) * placeWords_, 0.0) {
  static_assert(sizeof(GeneKey) == 2 * sizeof(double));
}

void GeneValueCache::Add(GeneKey key, bool valid, std::span<const double> values) {
  if (key == NoGeneKey) return;
  double* place = places_.data() + PlaceStart(key);
  std::memcpy(place, &key, sizeof key);
  place[ValidWord] = valid ? 1.0 : 0.0;
  if (valid) {
    assert(values.size() == static_cast<std::size_t>(caseCount_));
    std::copy(values.begin(), values.end(), place + HeaderWords);
  }
}

}  // namespace gep
