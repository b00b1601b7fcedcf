/*
 * Picks a model index from a Pareto front ordered by size: the lowest error, the first member
 * within the tolerance bar, or the bar member whose log error falls most per added node.
 */
#include "evaluation/model_selection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gep {
namespace {

std::size_t MostAccurate(std::span<const FrontPoint> front) {
  std::size_t pick = 0;
  for (std::size_t i = 1; i < front.size(); ++i) {
    // Strict comparison keeps the earliest, smaller member among equal errors.
    if (front[i].error < front[pick].error) pick = i;
  }
  return pick;
}

// An error of 0 (an exact law) as the smallest positive one: its log stays a number.
double LogError(double error) { return std::log(std::max(error, std::numeric_limits<double>::min())); }

}  // namespace

std::size_t SelectModel(std::span<const FrontPoint> front, ModelSelection rule) {
  const std::size_t accurate = MostAccurate(front);
  if (rule == ModelSelection::Accuracy || rule == ModelSelection::Final) return accurate;
  // A lowest error of 0.2 gives a bar of 0.3; a lowest error of 0 admits only exact members.
  const double bar = ErrorTolerance * front[accurate].error;
  const auto withinBar = [&](std::size_t i) { return front[i].error <= bar; };
  if (rule == ModelSelection::Parsimony) {
    for (std::size_t i = 0; i < front.size(); ++i) {
      if (withinBar(i)) return i;
    }
    return accurate;
  }
  std::size_t pick = accurate;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!withinBar(i)) continue;
    // Errors 0.4 then 0.1 at sizes 3 and 5 score ln 4 / 2, about 0.69.
    const double score = i == 0 ? 0.0
                                : -(LogError(front[i].error) - LogError(front[i - 1].error)) /
                                      static_cast<double>(front[i].size - front[i - 1].size);
    // Strict comparison keeps the smaller member on equal scores.
    if (score > bestScore) {
      bestScore = score;
      pick = i;
    }
  }
  return pick;
}

}  // namespace gep
