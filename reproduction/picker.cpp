#include "reproduction/picker.h"

#include <algorithm>
#include <cassert>

namespace gep {

bool PickList::Contains(std::int32_t c) const {
  const auto all = entries();
  return std::find(all.begin(), all.end(), c) != all.end();
}

bool PickList::Offer(std::int32_t draw) {
  const auto chosen = entries().first(static_cast<std::size_t>(count_));
  if (std::find(chosen.begin(), chosen.end(), draw) != chosen.end()) return false;
  entries_[static_cast<std::size_t>(count_++)] = draw;
  return true;
}

PickList PickDistinctChromosomes(RandomSource& random, std::int32_t populationSize, std::int32_t n) {
  assert(n >= 1 && n <= populationSize);
  PickList picks(n);
  std::int32_t previous = 0;
  while (picks.count() < n) {
    const std::int32_t draw = random.RandomInt(0, populationSize - 1, previous);
    previous = draw;
    picks.Offer(draw);
  }
  return picks;
}

}  // namespace gep
