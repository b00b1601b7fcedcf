/*
 * Fits and applies the least-squares line from a program's outputs to the targets.
 * FitLinearScaling takes the targets' mean, returns a flat line at that mean when every output is
 * the same finite number, and otherwise sums covariance and variance about both means. IsUsable
 * checks a fit before ApplyLinearScaling maps outputs through it.
 */
#include "evaluation/linear_scaling.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace gep {
namespace {

double Mean(std::span<const double> values) {
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

}  // namespace

LinearScaling FitLinearScaling(std::span<const double> outputs, std::span<const double> targets) {
  assert(outputs.size() == targets.size() && !outputs.empty());
  const double meanTarget = Mean(targets);
  // Told apart before any mean: the mean of equal values need not equal them (ten times
  // 0.1 sums to 0.9999999999999999), and the tiny deviations would make up a slope.
  const bool constant = std::all_of(outputs.begin(), outputs.end(), [&](double f) { return f == outputs.front(); });
  // A constant output that is infinite or NaN falls through, and its variance comes out NaN, so
  // the fit below returns NaN for both.
  if (constant && std::isfinite(outputs.front())) return {meanTarget, 0.0};
  const double meanOutput = Mean(outputs);
  double covariance = 0.0;
  double variance = 0.0;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const double f = outputs[i] - meanOutput;
    covariance += f * (targets[i] - meanTarget);
    variance += f * f;
  }
  // Negated so that a NaN variance fails the test too.
  if (!(variance > 0.0 && std::isfinite(variance))) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    return {none, none};
  }
  const double slope = covariance / variance;
  // Outputs 1, 2, 3 against targets 3, 5, 7 give covariance 4 and variance 2, so slope 2 and
  // intercept 5 - 2 x 2 = 1.
  return {meanTarget - slope * meanOutput, slope};
}

bool IsUsable(const LinearScaling& scaling) { return std::isfinite(scaling.intercept) && std::isfinite(scaling.slope); }

void ApplyLinearScaling(const LinearScaling& scaling, std::span<const double> outputs, std::span<double> scaled) {
  assert(outputs.size() == scaled.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) scaled[i] = scaling.Apply(outputs[i]);
}

}  // namespace gep
