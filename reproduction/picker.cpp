#include "reproduction/picker.h"

#include <algorithm>
#include <cassert>

namespace gep {

bool PickList::Contains(std::int32_t c) const {
  const auto all = entries();
  return std::find(all.begin(), all.end(), c) != all.end();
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
