#pragma once
// Chooses N different chromosomes at random, in draw order.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "genome/random_source.h"
#include "reproduction/short_list.h"

namespace gep {

class PickList {
 public:
  // A list of `size` entries. A list longer than its inline entries also marks the
  // chromosomes it holds among `populationSize` (each entry one of 0 ... populationSize
  // - 1), so that a draw is told apart from the entries chosen so far at once rather
  // than after reading them all: a rate near 1 in a population of 10,000 picks
  // thousands of chromosomes.
  explicit PickList(std::int32_t size, std::int32_t populationSize = 0)
      : entries_(static_cast<std::size_t>(size)),
        chosenMarks_(static_cast<std::size_t>(size) > InlineEntries ? static_cast<std::size_t>(populationSize) : 0) {}

  std::int32_t size() const { return static_cast<std::int32_t>(entries().size()); }
  std::int32_t count() const { return count_; }
  std::int32_t operator[](std::int32_t t) const { return entries()[static_cast<std::size_t>(t)]; }
  std::span<const std::int32_t> entries() const { return entries_.span(); }

  // True when chromosome c equals one of the N entries.
  bool Contains(std::int32_t c) const;

  // Stores `draw` in the next free entry unless it equals an entry chosen so far.
  // Returns whether it was accepted.
  bool Offer(std::int32_t draw) {
    if (Marked()) {
      std::vector<bool>::reference mark = chosenMarks_[static_cast<std::size_t>(draw)];
      if (mark) return false;
      mark = true;
    } else {
      const auto chosen = entries().first(static_cast<std::size_t>(count_));
      if (std::find(chosen.begin(), chosen.end(), draw) != chosen.end()) return false;
    }
    entries_.span()[static_cast<std::size_t>(count_++)] = draw;
    return true;
  }

 private:
  // Every operator of gep's own settings picks at most 14 chromosomes.
  static constexpr std::size_t InlineEntries = 16;

  bool Marked() const { return !chosenMarks_.empty(); }

  ShortList<InlineEntries> entries_;
  std::vector<bool> chosenMarks_;  // empty for a list of inline entries
  std::int32_t count_ = 0;
};

// Draws over 0 ... populationSize - 1 until N distinct chromosomes are chosen. N lies in 1 ... populationSize.
PickList PickDistinctChromosomes(RandomSource& random, std::int32_t populationSize, std::int32_t n);

}  // namespace gep
