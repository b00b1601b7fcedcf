/*
 * Keeps the members in a vector sorted by size. Admits tests a candidate against every member.
 * Enter first erases each member the newcomer dominates, then inserts it before the first larger
 * member, so the order by size holds.
 */
#include "evaluation/pareto_front.h"

#include <algorithm>
#include <utility>

namespace gep {

bool ParetoFront::Admits(std::int32_t size, double fitness) const {
  return std::none_of(members_.begin(), members_.end(), [&](const FrontMember& member) {
    return member.size <= size && member.fitness >= fitness;
  });
}

void ParetoFront::Enter(FrontMember member) {
  std::erase_if(members_, [&](const FrontMember& kept) {
    return kept.size >= member.size && kept.fitness <= member.fitness;
  });
  const auto place = std::find_if(members_.begin(), members_.end(),
                                  [&](const FrontMember& kept) { return kept.size > member.size; });
  members_.insert(place, std::move(member));
}

}  // namespace gep
