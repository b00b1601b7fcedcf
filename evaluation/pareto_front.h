#pragma once
// The hall of fame of a run: beside its population, the best program found at each size
// over all its generations, kept as a Pareto front of fitness against size. No member is
// dominated by another: each is strictly fitter than every smaller one.

#include <cstdint>
#include <span>
#include <vector>

#include "genome/gene_constants.h"

namespace gep {

struct FrontMember {
  std::int32_t size = 0;  // ProgramSize
  double fitness = 0.0;   // under the run's measure, as the run scored it
  std::vector<std::int32_t> codes;
  GeneConstants constants;  // its genes' domains and constants (one chromosome); empty without constants
};

class ParetoFront {
 public:
  // Whether a program of `size` and `fitness` enters: no member at most as large is at
  // least as fit. A program only as fit as a member of its size leaves the earlier one.
  bool Admits(std::int32_t size, double fitness) const;
  // Enters an admitted member and removes those it dominates: at least as large and at
  // most as fit.
  void Enter(FrontMember member);

  // By size, smallest first; the fitness rises with the size.
  std::span<const FrontMember> Members() const { return members_; }

 private:
  std::vector<FrontMember> members_;
};

}  // namespace gep
