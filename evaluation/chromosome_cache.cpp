#include "evaluation/chromosome_cache.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace gep {
namespace {

// Four places per chromosome of a population, so that the chromosomes of two
// consecutive generations seldom share a place; fewer when chromosomes have many genes,
// so that the keys kept stay within 65536 (512 KiB).
std::size_t PlacesFor(std::size_t geneCount, std::size_t populationSize) {
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(4 * populationSize, 1));
  const std::size_t withinBudget = std::bit_floor(std::max<std::size_t>(65536 / std::max<std::size_t>(geneCount, 1), 1));
  return std::min(wanted, withinBudget);
}

}  // namespace

ChromosomeCache::ChromosomeCache(std::size_t geneCount, std::size_t populationSize)
    : geneCount_(geneCount),
      placeMask_(PlacesFor(geneCount, populationSize) - 1),
      hashes_(placeMask_ + 1, 0),
      scores_(hashes_.size()),
      keys_(hashes_.size() * geneCount, NoGeneKey) {}

std::uint64_t ChromosomeCache::HashOf(std::span<const GeneKey> geneKeys) {
  // Each key mixed by a multiplication of its own, the products combined by rotation so
  // that the order of the genes counts; the place is taken from the low bits.
  constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = 0;
  for (GeneKey key : geneKeys) hash = std::rotl(hash, 5) ^ key * Mix;
  return hash ^ hash >> 32;
}

const ChromosomeScore* ChromosomeCache::Find(std::span<const GeneKey> geneKeys, std::uint64_t hash) const {
  assert(geneKeys.size() == geneCount_);
  const std::size_t place = PlaceOf(hash);
  if (hashes_[place] != hash) return nullptr;
  const GeneKey* kept = keys_.data() + place * geneCount_;
  // A place never filled holds NoGeneKey, which no chromosome looked up has.
  if (!std::equal(geneKeys.begin(), geneKeys.end(), kept)) return nullptr;
  return &scores_[place];
}

void ChromosomeCache::Add(std::span<const GeneKey> geneKeys, std::uint64_t hash, ChromosomeScore score) {
  assert(geneKeys.size() == geneCount_);
  assert(std::find(geneKeys.begin(), geneKeys.end(), NoGeneKey) == geneKeys.end());
  const std::size_t place = PlaceOf(hash);
  hashes_[place] = hash;
  scores_[place] = score;
  std::copy(geneKeys.begin(), geneKeys.end(), keys_.begin() + static_cast<std::ptrdiff_t>(place * geneCount_));
}

}  // namespace gep
