// The rows held out of a run: the split is a fixed draw of its own seed, the same on every
// build (checked against a reference written here from the published PCG32 algorithm and
// a plain partial Fisher-Yates shuffle), sized by the stated rounding rule, and the
// problems of the held-out keys are found before any run.

#include "genome/held_out_rows.h"

#include <gtest/gtest.h>

#include <pcg_random.hpp>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using gep::DataSet;
using gep::HeldOutRowCount;
using gep::HeldOutRowIndices;
using gep::RunSetup;

// PCG32 (XSH RR, 64-bit state, the default stream) as O'Neill's paper and pcg_basic.c
// define it: seeding adds the increment to the seed and steps once; each value is the
// output of the state before the step.
class ReferencePcg32 {
 public:
  explicit ReferencePcg32(std::uint64_t seed) : state_(Step(seed + Increment)) {}

  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = Step(state_);
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
  }

 private:
  static constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
  static constexpr std::uint64_t Increment = 1442695040888963407ULL;
  static std::uint64_t Step(std::uint64_t state) { return state * Multiplier + Increment; }
  std::uint64_t state_;
};

// The split as its description states it, over the reference generator: the count is
// floor(h x N + 1/2), each pick a draw below the rows left (values under 2^32 mod n
// drawn again), swapped into place; the picked rows in increasing order.
std::vector<std::size_t> ReferenceSplit(std::size_t rows, double holdout, std::uint64_t seed) {
  const auto count = static_cast<std::size_t>(holdout * static_cast<double>(rows) + 0.5);
  std::vector<std::size_t> order(rows);
  for (std::size_t i = 0; i < rows; ++i) order[i] = i;
  ReferencePcg32 generator(seed);
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::uint32_t>(rows - i);
    const std::uint32_t threshold = static_cast<std::uint32_t>(0x100000000ULL % n);
    std::uint32_t value = generator.Next();
    while (value < threshold) value = generator.Next();
    std::swap(order[i], order[i + value % n]);
  }
  order.resize(count);
  std::sort(order.begin(), order.end());
  return order;
}

TEST(HeldOutRowsTest, TheSplitIsTheReferenceDrawOfItsSeed) {
  struct Case {
    std::size_t rows;
    double holdout;
    std::uint64_t seed;
  };
  const Case cases[] = {{10, 0.25, 1}, {10, 0.5, 2}, {8, 0.25, 7}, {100, 0.2, 12345}, {3, 0.5, 0},
                        {1000, 0.1, 2147483647}, {7, 0.9, 42}};
  for (const Case& c : cases) {
    EXPECT_EQ(HeldOutRowIndices(c.rows, c.holdout, c.seed), ReferenceSplit(c.rows, c.holdout, c.seed))
        << c.rows << " rows, holdout " << c.holdout << ", seed " << c.seed;
  }
}

// The reference is PCG32 as published; the split draws from Debian's pcg-cpp engine, which
// must give the same values, so a change of either shows here.
TEST(HeldOutRowsTest, TheReferenceGeneratorIsTheLibrarysPcg32) {
  for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 0xFFFFFFFFFFFFFFFFULL}) {
    ReferencePcg32 reference(seed);
    pcg32 library(seed);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(reference.Next(), library()) << "seed " << seed << ", value " << k;
  }
}

TEST(HeldOutRowsTest, TheCountIsTheNearestWholeNumberAHalfRoundedUp) {
  struct Case {
    std::size_t rows;
    double holdout;
    std::size_t count;
  };
  const Case cases[] = {{10, 0.25, 3},  {10, 0.24, 2}, {10, 0.05, 1}, {10, 0.04, 0}, {8, 0.25, 2},
                        {8, 0.99, 8},   {8, 0.0, 0},   {3, 0.5, 2},   {1000, 0.1, 100}, {7, 1.0 / 7.0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(HeldOutRowCount(c.rows, c.holdout), c.count) << c.rows << " x " << c.holdout;
    if (c.count <= c.rows) {
      EXPECT_EQ(HeldOutRowIndices(c.rows, c.holdout, 3).size(), c.count) << c.rows << " x " << c.holdout;
    }
  }
}

TEST(HeldOutRowsTest, EachSeedGivesDistinctRowsInOrderAndSeedsDiffer) {
  std::set<std::vector<std::size_t>> splits;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const std::vector<std::size_t> rows = HeldOutRowIndices(40, 0.25, seed);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << seed;
    EXPECT_EQ(std::set<std::size_t>(rows.begin(), rows.end()).size(), rows.size()) << seed;
    EXPECT_LT(rows.back(), 40u) << seed;
    EXPECT_EQ(HeldOutRowIndices(40, 0.25, seed), rows) << "the same seed, the same split";
    splits.insert(rows);
  }
  EXPECT_GT(splits.size(), 15u) << "different split seeds pick different rows";
}

// Rows 1 ... 10 of one variable, with the row number as the value and 10 x it the target.
DataSet Numbered(std::size_t rows) {
  DataSet data = gep::OneVariableData("a", {}, "y", {});
  for (std::size_t r = 1; r <= rows; ++r) {
    data.variables[0].push_back(static_cast<double>(r));
    data.targets.push_back(10.0 * static_cast<double>(r));
  }
  return data;
}

TEST(HeldOutRowsTest, HoldingOutMovesThePickedRowsAndKeepsTheOrderOfBoth) {
  RunSetup setup;
  setup.data = Numbered(10);
  setup.settings.holdout = 0.3;
  setup.settings.splitSeed = 9;
  const std::vector<std::size_t> picked = HeldOutRowIndices(10, 0.3, 9);
  gep::HoldOutRows(setup);
  ASSERT_EQ(setup.heldOut.RowCount(), 3u);
  ASSERT_EQ(setup.data.RowCount(), 7u);
  for (std::size_t k = 0; k < picked.size(); ++k) {
    EXPECT_EQ(setup.heldOut.variables[0][k], static_cast<double>(picked[k] + 1));
    EXPECT_EQ(setup.heldOut.targets[k], 10.0 * static_cast<double>(picked[k] + 1));
  }
  std::vector<double> all = setup.data.variables[0];
  all.insert(all.end(), setup.heldOut.variables[0].begin(), setup.heldOut.variables[0].end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, Numbered(10).variables[0]) << "every row on exactly one side";
  EXPECT_TRUE(std::is_sorted(setup.data.variables[0].begin(), setup.data.variables[0].end()));
  EXPECT_EQ(setup.heldOut.variableNames, setup.data.variableNames);
  EXPECT_EQ(setup.heldOut.targetName, "y");

  const RunSetup once = setup;
  gep::HoldOutRows(setup);
  EXPECT_EQ(setup, once) << "rows already held out stay as they are";
}

TEST(HeldOutRowsTest, ProblemsOfTheHeldOutKeys) {
  struct Case {
    std::string name;
    double holdout;
    std::int32_t splitSeed;
    DataSet testCases;
    std::string setting;  // of the one problem; empty: none
    std::string allowedPart;
  };
  DataSet otherColumn = Numbered(2);
  otherColumn.variableNames[0] = "b";
  DataSet otherTarget = Numbered(2);
  otherTarget.targetName = "z";
  DataSet twoVariables = Numbered(2);
  twoVariables.variableNames.push_back("c");
  twoVariables.variables.push_back({1.0, 2.0});
  const Case cases[] = {
      {"no held-out rows", 0.0, 1, {}, "", ""},
      {"a holdout", 0.25, 5, {}, "", ""},
      {"test cases", 0.0, 1, Numbered(2), "", ""},
      {"both", 0.25, 1, Numbered(2), "holdout", "not both"},
      {"a split seed alone", 0.0, 7, {}, "split_seed", "needs holdout"},
      {"no row held out", 0.04, 1, {}, "holdout", "holds out no row of the 10 cases"},
      {"no row left", 0.97, 1, {}, "holdout", "leaves no row to run on"},
      {"another column", 0.0, 1, otherColumn, "test_cases", "variable column 1 is b where the cases have a"},
      {"another target", 0.0, 1, otherTarget, "test_cases", "the target column is z where the cases have y"},
      {"one column more", 0.0, 1, twoVariables, "test_cases", "variable column 2 is c where the cases have none"},
  };
  for (const Case& c : cases) {
    RunSetup setup;
    setup.data = Numbered(10);
    setup.settings.holdout = c.holdout;
    setup.settings.splitSeed = c.splitSeed;
    setup.heldOut = c.testCases;
    const std::vector<gep::SettingsProblem> problems = gep::HeldOutProblems(setup);
    if (c.setting.empty()) {
      EXPECT_TRUE(problems.empty()) << c.name << ": " << problems.front().Message();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems.front().setting, c.setting) << c.name;
    EXPECT_NE(problems.front().allowed.find(c.allowedPart), std::string::npos) << c.name << ": " << problems.front().Message();
  }
}

// The figures of a holdout that holds out no row are exact: a tiny holdout is not 0, and
// the least fraction that holds out one row is the one written.
TEST(HeldOutRowsTest, TheMessageOfNoRowHeldOutTellsExactFigures) {
  struct Case {
    double holdout;
    std::size_t rows;
    std::string value;
    std::string leastPart;
  };
  const Case cases[] = {
      {1e-7, 10, "1e-07", "at least 0.05 to hold out one"},
      {0.01, 3, "0.01", "at least 0.16666666666666666 to hold out one"},
      {1e-300, 7, "1e-300", "at least 0.07142857142857142 to hold out one"},
  };
  for (const Case& c : cases) {
    RunSetup setup;
    setup.data = Numbered(c.rows);
    setup.settings.holdout = c.holdout;
    const std::vector<gep::SettingsProblem> problems = gep::HeldOutProblems(setup);
    ASSERT_EQ(problems.size(), 1u) << c.value;
    EXPECT_EQ(problems.front().value, c.value);
    EXPECT_NE(problems.front().allowed.find(c.leastPart), std::string::npos) << problems.front().Message();
    // The least fraction written holds out one row.
    const double least = std::stod(c.leastPart.substr(9));
    EXPECT_EQ(gep::HeldOutRowCount(c.rows, least), 1u) << c.leastPart;
  }
}

}  // namespace
