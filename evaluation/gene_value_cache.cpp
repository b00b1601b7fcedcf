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
    : caseCount_(static_cast<std::size_t>(caseCount)),
      placeBits_(PlaceBitsFor(caseCount, kept == KeptGenes::OneRun ? 12 : 14)),
      marks_(std::size_t{1} << placeBits_),
      values_(marks_.size() * caseCount_, 0.0) {}

void GeneValueCache::Add(GeneKey key, bool valid, std::span<const double> values) {
  if (key == NoGeneKey) return;
  const std::size_t place = PlaceIndexOf(key);
  marks_[place] = {key, valid};
  if (valid) {
    assert(values.size() == caseCount_);
    std::copy(values.begin(), values.end(), values_.begin() + static_cast<std::ptrdiff_t>(place * caseCount_));
  }
}

}  // namespace gep
