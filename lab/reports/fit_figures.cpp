/*
 * Computes RMSE and R^2 of outputs against targets in two passes, first the target mean, then the
 * squared errors and squared deviations. Mismatched or empty input throws before any division, so
 * the row count divided by is never zero.
 */
#include "lab/reports/fit_figures.h"

#include <cmath>
#include <stdexcept>

namespace gep::lab {

FitFigures FitOf(std::span<const double> outputs, std::span<const double> targets) {
  if (outputs.size() != targets.size() || targets.empty()) {
    throw std::invalid_argument("fit figures need one output a target and at least one row");
  }
  double mean = 0.0;
  for (const double target : targets) mean += target;
  mean /= static_cast<double>(targets.size());
  double residual = 0.0;
  double total = 0.0;
  for (std::size_t row = 0; row < targets.size(); ++row) {
    const double error = outputs[row] - targets[row];
    const double deviation = targets[row] - mean;
    residual += error * error;
    total += deviation * deviation;
  }
  FitFigures figures;
  figures.rmse = std::sqrt(residual / static_cast<double>(targets.size()));
  // For example, targets 1, 2, 3 and outputs 1, 2, 4 give mean 2, residual 1 and total 2. That
  // makes R^2 = 0.5 and rmse = sqrt(1/3).
  if (total > 0.0) {
    figures.rSquared = 1.0 - residual / total;
  } else {
    figures.rSquared = residual == 0.0 ? 1.0 : 0.0;
  }
  return figures;
}

}  // namespace gep::lab
