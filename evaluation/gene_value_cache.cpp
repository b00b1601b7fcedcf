#include "evaluation/gene_value_cache.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace gep {
namespace {

// 4096 places, fewer when there are many cases, so that the values stay within
// 65536 doubles (512 KiB). With 1024 places a run of gep's settings evaluated about
// 30 % more genes, which evicted genes still in use had to be evaluated again.
std::int32_t PlaceBitsFor(std::int32_t caseCount) {
  const auto placesWithinBudget = std::bit_floor(65536u / static_cast<std::uint32_t>(std::max(caseCount, 1)));
  return std::clamp(static_cast<std::int32_t>(std::bit_width(placesWithinBudget)) - 1, 0, 12);
}

}  // namespace

GeneValueCache::GeneValueCache(std::int32_t caseCount)
    : caseCount_(caseCount),
      placeBits_(PlaceBitsFor(caseCount)),
      placeWords_(HeaderWords + static_cast<std::size_t>(caseCount)),
      places_((std::size_t{1} << placeBits_) * placeWords_, 0.0) {
  static_assert(sizeof(GeneKey) == 2 * sizeof(double));
}

void GeneValueCache::Add(GeneKey key, bool valid, std::span<const double> values) {
  if (key == NoGeneKey) return;
  double* place = places_.data() + PlaceIndexOf(key) * placeWords_;
  std::memcpy(place, &key, sizeof key);
  place[ValidWord] = valid ? 1.0 : 0.0;
  if (valid) {
    assert(values.size() == static_cast<std::size_t>(caseCount_));
    std::copy(values.begin(), values.end(), place + HeaderWords);
  }
}

}  // namespace gep
