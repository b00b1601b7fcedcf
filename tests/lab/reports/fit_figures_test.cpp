// RMSE and R^2 of a program's outputs, checked against figures worked out by hand.

#include "lab/reports/fit_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gep::lab::FitOf;

TEST(FitFiguresTest, FiguresWorkedOutByHand) {
  struct Case {
    std::string name;
    std::vector<double> outputs, targets;
    double rmse, rSquared;
  };
  const Case cases[] = {
      // Errors 0, -1, -1: SSres 2, RMSE sqrt(2/3); mean 3, SStot 4 + 0 + 4 = 8, R^2 1 - 2/8.
      {"three rows", {1, 2, 4}, {1, 3, 5}, std::sqrt(2.0 / 3.0), 0.75},
      {"an exact fit", {2, 4, 6}, {2, 4, 6}, 0.0, 1.0},
      // The mean of the targets as every output: SSres = SStot, R^2 0.
      {"the mean", {3, 3}, {2, 4}, 1.0, 0.0},
      // Worse than the mean: SSres 1 + 9 = 10 against SStot 2, R^2 -4.
      {"worse than the mean", {1, 7}, {2, 4}, std::sqrt(5.0), -4.0},
      // A constant target: 1 for an exact fit, 0 otherwise.
      {"a constant target hit", {5, 5}, {5, 5}, 0.0, 1.0},
      {"a constant target missed", {4, 6}, {5, 5}, 1.0, 0.0},
      {"one row", {3}, {2}, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    const gep::lab::FitFigures figures = FitOf(c.outputs, c.targets);
    EXPECT_DOUBLE_EQ(figures.rmse, c.rmse) << c.name;
    EXPECT_DOUBLE_EQ(figures.rSquared, c.rSquared) << c.name;
  }
}

TEST(FitFiguresTest, OutputsAndTargetsMustPair) {
  EXPECT_THROW(FitOf(std::vector<double>{1, 2}, std::vector<double>{1}), std::invalid_argument);
  EXPECT_THROW(FitOf(std::vector<double>{}, std::vector<double>{}), std::invalid_argument);
}

}  // namespace
