// The four error measures and linear scaling, each on a small table of rows with the
// fitness worked out by hand.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "evaluation/fitness.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Four rows with targets 2, 4, 6, 8 and selection range 20: maximum fitness 20 x 4 = 80.
const std::vector<double> kTargets = {2, 4, 6, 8};

struct MeasureCase {
  std::string measure;
  std::string fitting;
  double precision;
  std::vector<double> output;
  double expected;
  std::string arithmetic;
};

gep::Settings SettingsOf(const MeasureCase& c) {
  gep::Settings settings;
  settings.fitness = c.measure;
  settings.constantFitting = c.fitting;
  settings.precision = c.precision;
  return settings;
}

TEST(ErrorMeasuresTest, EachMeasureScoresTheRowsAsWorkedOutByHand) {
  const std::vector<MeasureCase> cases = {
      // Errors output - target: 1, -1, 1, -1.
      {"absolute", "none", 0, {3, 3, 7, 7}, 76, "each |error| 1: 4 x (20 - 1)"},
      {"absolute", "none", 1, {3, 3, 7, 7}, 80, "each |error| 1 <= precision 1: 4 x 20"},
      {"absolute", "none", 0, {3, 4, 4, 8}, 77, "|errors| 1, 0, 2, 0: 19 + 20 + 18 + 20"},
      {"absolute", "none", 0, {30, 4, -kInf, 8}, 40, "|errors| 28 > 20 and infinite score 0: 0 + 20 + 0 + 20"},
      {"absolute", "none", 0, {0, 4, 6, 8}, 78, "a model value 0 scores by its error 2 (not 0 as a relative error)"},
      {"rmse", "none", 0, {3, 3, 7, 7}, 40, "SSE 4, MSE 1, RMSE 1: 80 / (1 + 1)"},
      {"rmse", "none", 1, {3, 3, 7, 7}, 80, "RMSE 1 <= precision 1: the maximum"},
      {"rmse", "none", 0, {5, 7, 9, 11}, 20, "every error 3: RMSE 3: 80 / (1 + 3)"},
      {"rmse", "none", 0, {2, 4, 6, 8}, 80, "RMSE 0: the maximum"},
      {"rmse", "none", 0, {2, 4, 6, -kInf}, 0, "an infinite error: 80 / infinity"},
      {"r2", "none", 0, {3, 3, 7, 7}, 64, "mean 5, SStot 9+1+1+9 = 20, SSres 4: R^2 = 0.8: 80 x 0.8"},
      {"r2", "none", 25, {3, 3, 7, 7}, 80, "1 - R^2 = 20 % <= precision 25 %: the maximum"},
      {"r2", "none", 10, {3, 3, 7, 7}, 64, "1 - R^2 = 20 % > precision 10 %: 80 x 0.8"},
      {"r2", "none", 0, {8, 6, 4, 2}, 80 * gep::R2Floor * (1 - gep::R2Floor) / 4,
       "SSres 36+4+4+36 = 80: R^2 = 1 - 4 = -3, below the floor: 80 x floor x (1 - floor) / 4"},
      {"r2", "none", 0, {2, 4, 6, 8}, 80, "SSres 0: R^2 = 1"},
      // Linear scaling: f = 0, 1, 0, 1 against 2, 4, 6, 8: mean f 0.5, mean y 5; deviations
      // -0.5, 0.5, -0.5, 0.5 and -3, -1, 1, 3: cov 1.5-0.5-0.5+1.5 = 2, var 1: b = 2,
      // a = 5 - 2 x 0.5 = 4; a + b f = 4, 6, 4, 6, errors 2, 2, -2, -2.
      {"absolute", "linear-scaling", 0, {0, 1, 0, 1}, 72, "4 x (20 - 2)"},
      {"rmse", "linear-scaling", 0, {0, 1, 0, 1}, 80.0 / 3.0, "RMSE 2: 80 / 3"},
      {"r2", "linear-scaling", 0, {0, 1, 0, 1}, 16, "SSres 16 of SStot 20: R^2 0.2: 80 x 0.2"},
      {"relative", "linear-scaling", 0, {0, 1, 0, 1}, 0, "errors 100 %, 50 %, 33 %, 25 % of 2, 4, 6, 8: all beyond 20 %"},
      // f = target / 2 + 7 is the target after scaling (b = 2, a = -14): every measure its maximum.
      {"relative", "linear-scaling", 0, {8, 9, 10, 11}, 80, "a + b f = 2, 4, 6, 8"},
      {"rmse", "linear-scaling", 0, {8, 9, 10, 11}, 80, "a + b f = 2, 4, 6, 8"},
      // A constant output: b = 0, a = mean 5; errors -3, -1, 1, 3.
      {"absolute", "linear-scaling", 0, {7, 7, 7, 7}, 72, "20-3 + 20-1 + 20-1 + 20-3"},
      {"r2", "linear-scaling", 0, {7, 7, 7, 7}, 80 * gep::R2Floor * (1 - gep::R2Floor),
       "the mean: R^2 = 0, below the floor: 80 x floor x (1 - floor) / 1"},
      {"r2", "none", 0, {2, 4, 6, kInf}, 0, "an infinite error: 0"},
      {"rmse", "linear-scaling", 0, {1, 2, 3, -kInf}, 0, "no finite a and b: 0"},
  };
  for (const MeasureCase& c : cases) {
    EXPECT_DOUBLE_EQ(gep::ChromosomeFitness(SettingsOf(c), kTargets, c.output), c.expected)
        << c.measure << " " << c.fitting << ", precision " << c.precision << ": " << c.arithmetic;
  }
}

// R^2 ranks every program of a finite error, however far below the targets' mean: its
// score never rises as the error grows, is above 0, and meets maximum x R^2 at the floor.
TEST(ErrorMeasuresTest, R2RanksEveryFiniteErrorAcrossItsFloor) {
  // Outputs 5 + d x (-3, -1, 1, 3) about the targets 2, 4, 6, 8 (mean 5, SStot 20):
  // SSres = 20 (1 - d)^2, so 1 - R^2 = (1 - d)^2, from a perfect fit at d = 1 through the
  // mean at d = 0 to errors far beyond it.
  // R^2 = 1 - (1 - d)^2, about 2d near d = 0: d = 1e-9 is just above the floor, 2.5e-10 just below.
  const double steps[] = {1.0, 0.9, 0.5, 0.01, 1e-9, 2.5e-10, 0.0, -1e-5, -1.0, -10.0, -1e6, -1e150};
  double before = std::numeric_limits<double>::infinity();
  for (const double d : steps) {
    const std::vector<double> output = {5 - 3 * d, 5 - d, 5 + d, 5 + 3 * d};
    const double fitness = gep::R2Fitness(kTargets, output, 80, 0);
    EXPECT_GT(fitness, 0.0) << "d = " << d;
    EXPECT_LT(fitness, before) << "d = " << d << ": a larger error scores less";
    before = fitness;
  }
  const std::vector<double> aboveFloor = {5 - 3e-9, 5 - 1e-9, 5 + 1e-9, 5 + 3e-9};
  EXPECT_NEAR(gep::R2Fitness(kTargets, aboveFloor, 80, 0), 80 * 2e-9, 80 * 1e-15) << "maximum x R^2 above the floor";
}

// The unrolled form for ten cases scores as the general one under every measure.
TEST(ErrorMeasuresTest, TenCasesScoreAlikeInTheUnrolledAndTheGeneralForm) {
  const std::vector<double> targets = {1, 5, 2, 8, 3, 9, 4, 7, 6, 10};
  const std::vector<double> output = {1.5, 4, 2, 8.5, 3, 8, 4.5, 7, 5, 10};
  for (const char* measure : {"relative", "absolute", "rmse", "r2"}) {
    for (const char* fitting : {"none", "linear-scaling"}) {
      gep::Settings settings;
      settings.fitness = measure;
      settings.constantFitting = fitting;
      EXPECT_EQ(gep::ChromosomeFitness<gep::UnrolledCaseCount>(settings, targets, output),
                gep::ChromosomeFitness<gep::AnyCaseCount>(settings, targets, output))
          << measure << " " << fitting;
    }
  }
}

TEST(LinearScalingTest, RecoversTheInterceptAndSlopeOfALine) {
  // The program x at x = 1 ... 10 against 3x + 2: the means 5.5 and 18.5, each deviation of
  // the target 3 times the program's (halves, exact): b = 3, a = 18.5 - 3 x 5.5 = 2.
  std::vector<double> x, y;
  for (int i = 1; i <= 10; ++i) {
    x.push_back(i);
    y.push_back(3.0 * i + 2.0);
  }
  const gep::LinearScaling scaling = gep::ChromosomeScaling(y, x);
  EXPECT_EQ(scaling.slope, 3.0);
  EXPECT_EQ(scaling.intercept, 2.0);
  std::vector<double> scaled(x.size());
  gep::ApplyLinearScaling(scaling, x, scaled);
  EXPECT_EQ(scaled, y);
}

TEST(LinearScalingTest, AConstantOutputGetsTheTargetsMeanAndNoSlope) {
  // Ten times 0.1 sums to 0.9999999999999999: a mean would not equal the outputs, and their
  // tiny deviations would make up a slope.
  const std::vector<double> output(10, 0.1);
  const std::vector<double> targets = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const gep::LinearScaling scaling = gep::FitLinearScaling(output, targets);
  EXPECT_EQ(scaling.slope, 0.0);
  EXPECT_EQ(scaling.intercept, 5.5);
  EXPECT_TRUE(gep::IsUsable(scaling));
}

TEST(LinearScalingTest, OutputsWithoutAFiniteSpreadHaveNoUsableScaling) {
  const std::vector<double> targets = {1, 2, 3};
  for (const std::vector<double>& output : std::vector<std::vector<double>>{
           {1, 2, -kInf}, {-kInf, -kInf, -kInf}, {1e300, -1e300, 0}, {0, 1e-170, 0}}) {
    EXPECT_FALSE(gep::IsUsable(gep::FitLinearScaling(output, targets))) << output[0] << " " << output[1];
  }
}

}  // namespace
