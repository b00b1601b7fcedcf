#pragma once
// The values of genes already evaluated in this run, found by the gene's own codes.
// After selection most genes of a generation are copies of genes of the generation
// before, so most genes are looked up rather than evaluated.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gep {

// Codes packed 4 bits each, the first in the highest bits used. Codes are 1 ... 15,
// never 0, so the length is part of the key and different code sequences have different
// keys. NoGeneKey: more codes than the key holds.
using GeneKey = std::uint64_t;
inline constexpr GeneKey NoGeneKey = 0;
inline constexpr std::size_t GeneKeyCodes = 16;

// `codes`: codes of a symbol set, each 1 ... 15.
inline GeneKey KeyOf(std::span<const std::int32_t> codes) {
  if (codes.size() > GeneKeyCodes) return NoGeneKey;
  // Four codes at a time into 16 bits, which keeps the chain of shifts short.
  const auto code = [&](std::size_t i) { return static_cast<std::uint32_t>(codes[i]); };
  GeneKey key = 0;
  std::size_t i = 0;
  for (; i + 4 <= codes.size(); i += 4) key = key << 16 | (code(i) << 12 | code(i + 1) << 8 | code(i + 2) << 4 | code(i + 3));
  for (; i < codes.size(); ++i) key = key << 4 | code(i);
  return key;
}

// Each key has one place; a gene added there replaces whatever gene was there. A
// generation of the default settings has a few hundred different genes at most, so few
// replacements occur.
class GeneValueCache {
 public:
  // `caseCount` values per gene.
  explicit GeneValueCache(std::int32_t caseCount);

  struct KnownGene {
    bool found = false;              // whether the gene is known
    const double* values = nullptr;  // its value for each case; null for a gene that fails
  };

  // What is known of the gene of this key. NoGeneKey is never found. The values stay as
  // they are until the next Add.
  KnownGene Find(GeneKey key) const {
    const std::size_t place = PlaceOf(key);
    if (key == NoGeneKey || keys_[place] != key) return {};
    return {true, valid_[place] != 0 ? values_.data() + place * static_cast<std::size_t>(caseCount_) : nullptr};
  }

  // `values` are read only when `valid`.
  void Add(GeneKey key, bool valid, std::span<const double> values);

 private:
  // Fibonacci hashing: the high bits of the product mix every bit of the key.
  std::size_t PlaceOf(GeneKey key) const {
    return placeBits_ == 0 ? 0 : static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - placeBits_));
  }

  std::int32_t caseCount_;
  std::int32_t placeBits_;
  std::vector<GeneKey> keys_;
  std::vector<char> valid_;
  std::vector<double> values_;  // caseCount_ per place
};

}  // namespace gep
