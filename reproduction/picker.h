#pragma once
// Chooses N different chromosomes at random, in draw order.

#include <algorithm>
#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "reproduction/short_list.h"

namespace gep {

class PickList {
 public:
  explicit PickList(std::int32_t size) : entries_(static_cast<std::size_t>(size)) {}

  std::int32_t size() const { return static_cast<std::int32_t>(entries().size()); }
  std::int32_t count() const { return count_; }
  std::int32_t operator[](std::int32_t t) const { return entries()[static_cast<std::size_t>(t)]; }
  std::span<const std::int32_t> entries() const { return entries_.span(); }

  // True when chromosome c equals one of the N entries.
  bool Contains(std::int32_t c) const;

  // Stores `draw` in the next free entry unless it equals an entry chosen so far.
  // Returns whether it was accepted.
  bool Offer(std::int32_t draw) {
    const auto chosen = entries().first(static_cast<std::size_t>(count_));
    if (std::find(chosen.begin(), chosen.end(), draw) != chosen.end()) return false;
    entries_.span()[static_cast<std::size_t>(count_++)] = draw;
    return true;
  }

 private:
  // Every operator of gep's own settings picks at most 14 chromosomes.
  ShortList<16> entries_;
  std::int32_t count_ = 0;
};

// Draws over 0 ... populationSize - 1 (each with the previous draw as fallback) until
// N distinct chromosomes are chosen. N lies in 1 ... populationSize.
PickList PickDistinctChromosomes(RandomSource& random, std::int32_t populationSize, std::int32_t n);

}  // namespace gep
