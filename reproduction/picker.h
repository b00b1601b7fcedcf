#pragma once
// Chooses N different chromosomes at random, in draw order.

#include <array>
#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/run_constants.h"

namespace gep {

class PickList {
 public:
  explicit PickList(std::int32_t size) : size_(size) {}

  std::int32_t size() const { return size_; }
  std::int32_t count() const { return count_; }
  std::int32_t operator[](std::int32_t t) const { return entries_[t]; }
  std::span<const std::int32_t> entries() const { return {entries_.data(), static_cast<std::size_t>(size_)}; }

  // True when chromosome c equals one of the N entries.
  bool Contains(std::int32_t c) const;

  // Stores `draw` in the next free entry unless it equals an entry chosen so far.
  // Returns whether it was accepted.
  bool Offer(std::int32_t draw);

 private:
  std::array<std::int32_t, PopulationSize> entries_{};
  std::int32_t size_;
  std::int32_t count_ = 0;
};

// Draws over 0 ... 49 (each with the previous draw as fallback) until N distinct
// chromosomes are chosen. N lies in 1 ... 50.
PickList PickDistinctChromosomes(RandomSource& random, std::int32_t n);

}  // namespace gep
