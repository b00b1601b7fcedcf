#pragma once
// The values of genes already evaluated in this run, found by the gene's own codes.
// After selection most genes of a generation are copies of genes of the generation
// before, so most genes are looked up rather than evaluated.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gep {

// The codes an expression uses, 4 bits each, the first in the highest bits used. Codes
// are 1 ... 15, never 0, so the length is part of the key and different expressions have
// different keys. 0 (NoGeneKey): an expression of more codes than the key holds.
using GeneKey = std::uint64_t;
inline constexpr GeneKey NoGeneKey = 0;
inline constexpr std::int32_t GeneKeyCodes = 16;

GeneKey KeyOf(std::span<const std::int32_t> expression);

// Each key has one place; a gene added there replaces whatever gene was there. A
// generation of the default settings has a few hundred different genes at most, so few
// replacements occur.
class GeneValueCache {
 public:
  // `caseCount` values per gene.
  explicit GeneValueCache(std::int32_t caseCount);

  struct KnownGene {
    bool valid = false;              // whether the gene evaluates without failing
    std::span<const double> values;  // its value for each case, when valid
  };

  // The gene of this key, if it is known. NoGeneKey is never found. The values stay as
  // they are until the next Add.
  std::optional<KnownGene> Find(GeneKey key) const;

  // `values` are read only when `valid`.
  void Add(GeneKey key, bool valid, std::span<const double> values);

 private:
  std::size_t PlaceOf(GeneKey key) const;

  std::int32_t caseCount_;
  std::int32_t placeBits_;
  std::vector<GeneKey> keys_;
  std::vector<char> valid_;
  std::vector<double> values_;  // caseCount_ per place
};

}  // namespace gep
