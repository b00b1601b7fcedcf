#include "evaluation/gene_value_cache.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace gep {
namespace {

// 1024 places, fewer when there are many cases, so that the values stay within
// 65536 doubles (512 KiB).
std::int32_t PlaceBitsFor(std::int32_t caseCount) {
  const auto placesWithinBudget = std::bit_floor(65536u / static_cast<std::uint32_t>(std::max(caseCount, 1)));
  return std::min(static_cast<std::int32_t>(std::bit_width(placesWithinBudget)) - 1, 10);
}

}  // namespace

GeneKey KeyOf(std::span<const std::int32_t> expression) {
  if (expression.size() > static_cast<std::size_t>(GeneKeyCodes)) return NoGeneKey;
  GeneKey key = 0;
  for (std::int32_t code : expression) {
    assert(code >= 1 && code <= 15);
    key = key << 4 | static_cast<GeneKey>(code);
  }
  return key;
}

GeneValueCache::GeneValueCache(std::int32_t caseCount)
    : caseCount_(caseCount),
      placeBits_(PlaceBitsFor(caseCount)),
      keys_(std::size_t{1} << placeBits_, NoGeneKey),
      valid_(keys_.size(), 0),
      values_(keys_.size() * static_cast<std::size_t>(caseCount)) {}

std::size_t GeneValueCache::PlaceOf(GeneKey key) const {
  // Fibonacci hashing: the high bits of the product mix every bit of the key.
  return placeBits_ == 0 ? 0 : static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - placeBits_));
}

std::optional<GeneValueCache::KnownGene> GeneValueCache::Find(GeneKey key) const {
  const std::size_t place = PlaceOf(key);
  if (key == NoGeneKey || keys_[place] != key) return std::nullopt;
  const auto cases = static_cast<std::size_t>(caseCount_);
  return KnownGene{valid_[place] != 0, std::span<const double>(values_).subspan(place * cases, cases)};
}

void GeneValueCache::Add(GeneKey key, bool valid, std::span<const double> values) {
  if (key == NoGeneKey) return;
  const std::size_t place = PlaceOf(key);
  keys_[place] = key;
  valid_[place] = valid ? 1 : 0;
  if (valid) {
    assert(values.size() == static_cast<std::size_t>(caseCount_));
    std::copy(values.begin(), values.end(), values_.begin() + static_cast<std::ptrdiff_t>(place * values.size()));
  }
}

}  // namespace gep
