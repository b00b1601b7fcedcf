#pragma once
// Which program of a run's Pareto front is its model (the `model_selection` setting).
//   "accuracy":  the lowest training error (the smaller program of equal ones);
//   "best":      among the members within 1.5 x the lowest training error, the one whose
//                error falls most, in log terms, per node over the next smaller member
//                (-d ln(error) / d size; the smallest member scores 0);
//   "parsimony": the smallest member within 1.5 x the lowest training error.
// "final" keeps no front: the model is the best program of the last generation, as ever.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gep {

enum class ModelSelection { Final, Best, Accuracy, Parsimony };
inline constexpr std::string_view ModelSelectionNames[] = {"final", "best", "accuracy", "parsimony"};

// The members "best" and "parsimony" choose among: errors up to this times the lowest.
inline constexpr double ErrorTolerance = 1.5;

struct FrontPoint {
  std::int32_t size = 0;
  double error = 0.0;  // training error, 0 or more
};

// The index of the model among `front` (by size, smallest first; not empty) under `rule`
// (not Final).
std::size_t SelectModel(std::span<const FrontPoint> front, ModelSelection rule);

}  // namespace gep
