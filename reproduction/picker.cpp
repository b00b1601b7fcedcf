/*
 * Answers whether a chromosome is on a pick list, by its marks or by scanning its entries, and
 * fills a list by drawing chromosome indices until N distinct ones are accepted.
 */
#include "reproduction/picker.h"

#include <algorithm>
#include <cassert>

namespace gep {

bool PickList::Contains(std::int32_t c) const {
  if (Marked()) {
    const auto index = static_cast<std::size_t>(c);
    return c >= 0 && index < chosenMarks_.size() && chosenMarks_[index];
  }
  const auto all = entries();
  return std::find(all.begin(), all.end(), c) != all.end();
}

PickList PickDistinctChromosomes(RandomSource& random, std::int32_t populationSize, std::int32_t n) {
  assert(n >= 1 && n <= populationSize);
  PickList picks(n, populationSize);
  while (picks.count() < n) picks.Offer(random.RandomInt(0, populationSize - 1));
  return picks;
}

}  // namespace gep
