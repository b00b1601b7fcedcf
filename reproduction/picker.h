#pragma once
// Chooses N different chromosomes at random, in draw order.

#include <cstdint>
#include <span>
#include <vector>

#include "genome/random_source.h"

namespace gep {

class PickList {
 public:
  explicit PickList(std::int32_t size) : entries_(static_cast<std::size_t>(size), 0) {}

  std::int32_t size() const { return static_cast<std::int32_t>(entries_.size()); }
  std::int32_t count() const { return count_; }
  std::int32_t operator[](std::int32_t t) const { return entries_[static_cast<std::size_t>(t)]; }
  std::span<const std::int32_t> entries() const { return entries_; }

  // True when chromosome c equals one of the N entries.
  bool Contains(std::int32_t c) const;

  // Stores `draw` in the next free entry unless it equals an entry chosen so far.
  // Returns whether it was accepted.
  bool Offer(std::int32_t draw);

 private:
  std::vector<std::int32_t> entries_;
  std::int32_t count_ = 0;
};

// Draws over 0 ... populationSize - 1 (each with the previous draw as fallback) until
// N distinct chromosomes are chosen. N lies in 1 ... populationSize.
PickList PickDistinctChromosomes(RandomSource& random, std::int32_t populationSize, std::int32_t n);

}  // namespace gep
