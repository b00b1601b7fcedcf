#pragma once
// How close a program's outputs come to the targets of some rows: the root mean square
// error and the coefficient of determination R^2 = 1 - SSres/SStot, where SSres is the sum
// of squared errors and SStot the sum of squared deviations of the targets from their mean.
// A constant target (SStot = 0) has R^2 = 1 when every output hits it exactly and 0
// otherwise (scikit-learn's r2_score answers so too), so that R^2 is always a number.

#include <optional>
#include <span>

namespace gep::lab {

struct FitFigures {
  double rmse = 0.0;
  double rSquared = 0.0;

  bool operator==(const FitFigures&) const = default;
};

// The figures of `outputs` against `targets` (one each a row, at least one row).
FitFigures FitOf(std::span<const double> outputs, std::span<const double> targets);

// The figures of a best program on the rows the run fit and on the rows held out of it;
// none where the program has no value at some row (or there are no such rows).
struct ProgramFit {
  std::optional<FitFigures> training;
  std::optional<FitFigures> heldOut;

  bool operator==(const ProgramFit&) const = default;
};

}  // namespace gep::lab
