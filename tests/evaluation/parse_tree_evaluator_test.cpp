// The parse-tree evaluator: the operations with their failure conditions, and whole grids
// evaluated bottom-up for the ten fitness cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kPopulationCodes = 50 * 91;
constexpr int kGridCells = 50 * 343;
// Marks entries of pResultadosModelo that the evaluator must leave alone.
constexpr double kUntouched = -123456.75;

// ---------------------------------------------------------------------------------------
// Operations

struct OperationCase {
  const char* name;
  char symbol;
  double x;
  double y;
  bool valid;
  double result;  // checked only when valid
};

class ApplyOperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ApplyOperationTest, ComputesTheResultOrRefuses) {
  const OperationCase& c = GetParam();
  double result = 0.0;
  ASSERT_EQ(gep::ApplyOperation(c.symbol, c.x, c.y, result), c.valid);
  if (!c.valid) return;
  if (std::isinf(c.result)) {
    EXPECT_EQ(result, c.result);
  } else {
    EXPECT_DOUBLE_EQ(result, c.result);
  }
}

const OperationCase kOperationCases[] = {
    {"SubtractLeftMinusRight", '-', 7, 2, true, 5},
    {"DivideLeftOverRight", '/', 8, 2, true, 4},
    {"Multiply", '*', -3, 2.5, true, -7.5},
    {"Add", '+', 1.5, 2.25, true, 3.75},
    {"MultiplyOverflow", '*', 1e200, 1e200, false, 0},
    {"MultiplyToNegativeInfinityPasses", '*', -1e200, 1e200, true, -kInf},
    {"MultiplyInfinityByZeroIsNaN", '*', kInf, 0, false, 0},
    {"DivideByZero", '/', 1, 0, false, 0},
    {"DivideByNegativeZero", '/', 1, -0.0, false, 0},
    {"DivideOverflow", '/', 1, 1e-320, false, 0},
    {"DivideToNegativeInfinityPasses", '/', -1, 1e-320, true, -kInf},
    {"AddOverflow", '+', 1e308, 1e308, false, 0},
    {"AddOppositeInfinitiesIsNaN", '+', kInf, -kInf, false, 0},
    {"AddNaN", '+', kNaN, 1, false, 0},
    {"SubtractToNegativeInfinityPasses", '-', -1e308, 1e308, true, -kInf},
    {"SquareRoot", 'Q', 6.25, 0, true, 2.5},
    {"SquareRootOfMinusOne", 'Q', -1, 0, false, 0},
    {"SquareRootOfNaN", 'Q', kNaN, 0, false, 0},
    {"Floor", 'F', -1.5, 0, true, -2},
    {"Ceiling", 'T', -1.5, 0, true, -1},
    {"Exponential", 'E', 1, 0, true, 2.718281828459045},
    {"ExponentialOverflow", 'E', 1000, 0, false, 0},
    {"ExponentialOfNegativeInfinity", 'E', -kInf, 0, true, 0},
    {"Logarithm", 'L', 2.718281828459045, 0, true, 1},
    {"LogarithmOfZero", 'L', 0, 0, false, 0},
    {"LogarithmOfNegative", 'L', -1, 0, false, 0},
    {"LogarithmOfTinyPositive", 'L', 1e-300, 0, true, -690.77552789821368},
    {"RemainderPositive", '%', 7, 2, true, 1},
    {"RemainderTakesTheSignOfTheDividend", '%', -7, 2, true, -1},
    {"RemainderNegativeDivisor", '%', 7, -2, true, 1},
    {"RemainderOfFraction", '%', 7.5, 2, false, 0},
    {"RemainderByFraction", '%', 7, 2.5, false, 0},
    {"RemainderByZero", '%', 7, 0, false, 0},
    {"RemainderAboveIntRange", '%', 2147483648.0, 3, false, 0},
    {"RemainderAtUpperBound", '%', 2147483647.0, 2, true, 1},
    {"RemainderAtLowerBound", '%', -2147483647.0, 2, true, -1},
    {"RemainderBelowLowerBound", '%', -2147483648.0, 3, false, 0},
    {"RemainderDivisorOutOfRange", '%', 7, 4294967296.0, false, 0},
    {"RemainderOfNaN", '%', kNaN, 2, false, 0},
    {"PowerOfZeroToNegative", 'P', 0, -1, false, 0},
    {"PowerOfNegativeToFraction", 'P', -8, 0.5, false, 0},
    {"PowerOfNegativeToWhole", 'P', -2, 3, true, -8},
    {"PowerZeroToZero", 'P', 0, 0, true, 1},
    {"PowerOverflow", 'P', 10, 400, false, 0},
    {"PowerToNegativeInfinityPasses", 'P', -10, 401, true, -kInf},
    {"PowerFraction", 'P', 2.25, 0.5, true, 1.5},
};

INSTANTIATE_TEST_SUITE_P(Table, ApplyOperationTest, ::testing::ValuesIn(kOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Whole grids

std::int32_t CodeOf(char s) {
  const std::string_view table = "*+-/a";
  const auto j = table.find(s);
  return j == std::string_view::npos ? 9 : static_cast<std::int32_t>(j) + 1;
}

// A population whose genes all start as the lone terminal "a".
struct Population {
  std::vector<std::int32_t> numeric = std::vector<std::int32_t>(kPopulationCodes, 5);
  std::vector<char> symbolic = std::vector<char>(kPopulationCodes, 'a');

  void SetGene(int c, int g, std::string_view symbols) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const std::size_t p = static_cast<std::size_t>(c * 91 + g * 13) + i;
      symbolic[p] = symbols[i];
      numeric[p] = CodeOf(symbols[i]);
    }
  }
};

// Builds the grids, prepares, and evaluates the fitness cases 0 ... cases - 1. Every model
// entry is set to kUntouched right after preparation, so that stored entries can be told apart.
struct Evaluation {
  std::vector<char> tree = std::vector<char>(kGridCells);
  gep::Buffer<double> values;
  gep::EvaluationResults results;
  std::vector<char> marksBeforeCase0;

  explicit Evaluation(const Population& population, int cases = 10) {
    values = gep::BuildParseTree(population.numeric, population.symbolic, tree);
    results = gep::PrepareEvaluation(tree);
    marksBeforeCase0.assign(results.marks.begin(), results.marks.end());
    std::fill(results.model.begin(), results.model.end(), kUntouched);
    for (int i = 0; i < cases; ++i) gep::EvaluateParseTree(i, tree, values, results);
  }

  double Model(int c, int g, int i) const { return results.model[static_cast<std::size_t>((c * 7 + g) * 10 + i)]; }
  char Mark(int c) const { return results.marks[static_cast<std::size_t>(c)]; }
};

struct GeneCase {
  const char* gene;
  std::function<double(double)> value;
  bool exact;
};

// Each gene in gene 0 of its own chromosome; the value must come out for all ten cases.
TEST(ParseTreeEvaluatorTest, GenesEvaluateBottomUpWithOperandsInColumnOrder) {
  const std::vector<GeneCase> genes = {
      {"aaaaaaaaaaaaa", [](double a) { return a; }, true},
      {"-a*aaaaaaaaaa", [](double a) { return a - a * a; }, true},
      {"/a*aaaaaaaaaa", [](double a) { return a / (a * a); }, true},
      {"-+*/aaaaaaaaa", [](double a) { return (a / a + a) - a * a; }, true},
      {"+a-*aaaaaaaaa", [](double a) { return a + (a * a - a); }, true},
      {"******aaaaaaa", [](double a) { return std::pow(a, 7); }, true},
      {"+QLaaaaaaaaaa", [](double a) { return std::sqrt(a) + std::log(a); }, false},
      {"LQQQQQaaaaaaa", [](double a) { return std::log(a) / 32; }, false},
      {"T/a+aaaaaaaaa", [](double) { return 1.0; }, true},
      {"-aF/aaaaaaaaa", [](double a) { return a - 1; }, true},
      {"-Eaaaaaaaaaaa", [](double a) { return std::exp(a) - a; }, false},
      {"PaTaaaaaaaaaa", [](double a) { return std::pow(a, a); }, false},
      {"%a+aaaaaaaaaa", [](double a) { return a; }, true},
      {"%+aaaaaaaaaaa", [](double a) { return std::fmod(a + a, a); }, true},
  };
  Population population;
  for (std::size_t c = 0; c < genes.size(); ++c) population.SetGene(static_cast<int>(c), 0, genes[c].gene);
  const Evaluation evaluation(population);

  for (std::size_t c = 0; c < genes.size(); ++c) {
    SCOPED_TRACE(genes[c].gene);
    ASSERT_EQ(evaluation.Mark(static_cast<int>(c)), 'T');
    for (int i = 0; i < 10; ++i) {
      const double a = i + 1;
      const double actual = evaluation.Model(static_cast<int>(c), 0, i);
      if (genes[c].exact) {
        EXPECT_EQ(actual, genes[c].value(a)) << "a = " << a;
      } else {
        EXPECT_NEAR(actual, genes[c].value(a), 1e-12 * std::abs(genes[c].value(a)) + 1e-15) << "a = " << a;
      }
    }
  }
}

// The terminal alone has the value a in every case; seven such genes store it seven times.
TEST(ParseTreeEvaluatorTest, LoneTerminalGenesStoreAInEveryCase) {
  const Evaluation evaluation{Population{}};
  for (int c = 0; c < 50; ++c) {
    ASSERT_EQ(evaluation.Mark(c), 'T');
    for (int g = 0; g < 7; ++g) {
      for (int i = 0; i < 10; ++i) ASSERT_EQ(evaluation.Model(c, g, i), i + 1.0) << c << " " << g << " " << i;
    }
  }
}

// a / (a - a) fails in case 0: the genes stored before it keep their entries, the failing gene,
// the genes after it and every later case get none, and the neighbours are not affected.
TEST(ParseTreeEvaluatorTest, DivisionByZeroMarksTheChromosomeAndStopsItsEvaluation) {
  Population population;
  population.SetGene(3, 2, "/a-aaaaaaaaaa");
  const Evaluation evaluation(population);

  EXPECT_EQ(evaluation.marksBeforeCase0[3], 'T');
  EXPECT_EQ(evaluation.Mark(3), 'E');
  EXPECT_EQ(evaluation.Model(3, 0, 0), 1.0);
  EXPECT_EQ(evaluation.Model(3, 1, 0), 1.0);
  for (int g = 2; g < 7; ++g) EXPECT_EQ(evaluation.Model(3, g, 0), kUntouched) << "gene " << g;
  for (int i = 1; i < 10; ++i) {
    for (int g = 0; g < 7; ++g) EXPECT_EQ(evaluation.Model(3, g, i), kUntouched) << "gene " << g << " case " << i;
  }
  for (int c : {2, 4}) {
    EXPECT_EQ(evaluation.Mark(c), 'T');
    for (int i = 0; i < 10; ++i) EXPECT_EQ(evaluation.Model(c, 6, i), i + 1.0);
  }
}

// A failure in a later case keeps the entries of the earlier cases: a - exp(exp(a)) overflows
// from a = 7 on. A failure in a gene's deepest level ends the chromosome's evaluation as well.
TEST(ParseTreeEvaluatorTest, FailureInALaterCaseKeepsTheEarlierEntries) {
  Population population;
  population.SetGene(0, 3, "-aEEaaaaaaaaa");
  population.SetGene(1, 0, "%a-Taaaaaaaaa");  // a % (ceil(a) - a) = a % 0 fails in every case
  const Evaluation evaluation(population);

  EXPECT_EQ(evaluation.Mark(0), 'E');
  for (int i = 0; i < 6; ++i) {
    const double a = i + 1;
    EXPECT_NEAR(evaluation.Model(0, 3, i), a - std::exp(std::exp(a)), 1e-12 * std::exp(std::exp(a)));
    EXPECT_EQ(evaluation.Model(0, 6, i), a);
  }
  EXPECT_EQ(evaluation.Model(0, 2, 6), 7.0);
  for (int g = 3; g < 7; ++g) EXPECT_EQ(evaluation.Model(0, g, 6), kUntouched);
  for (int g = 0; g < 7; ++g) EXPECT_EQ(evaluation.Model(0, g, 7), kUntouched);

  EXPECT_EQ(evaluation.Mark(1), 'E');
  EXPECT_EQ(evaluation.Model(1, 0, 0), kUntouched);
}

// A chromosome whose first cell is "#" is invalid before case 0, is never evaluated and
// stores nothing, even though its other genes are well formed.
TEST(ParseTreeEvaluatorTest, EmptyFirstCellMarksTheChromosomeBeforeCase0) {
  Population population;
  population.SetGene(9, 0, "Z+aaaaaaaaaaa");
  std::vector<char> tree(kGridCells);
  gep::Buffer<double> values = gep::BuildParseTree(population.numeric, population.symbolic, tree);
  ASSERT_EQ(tree[9 * 343], '#');
  const std::vector<double> builtValues(values.begin(), values.end());

  gep::EvaluationResults results = gep::PrepareEvaluation(tree);
  for (int c = 0; c < 50; ++c) EXPECT_EQ(results.marks[c], c == 9 ? 'E' : 'T') << c;
  std::fill(results.model.begin(), results.model.end(), kUntouched);
  for (int i = 0; i < 10; ++i) gep::EvaluateParseTree(i, tree, values, results);

  EXPECT_EQ(results.marks[9], 'E');
  for (int j = 9 * 70; j < 10 * 70; ++j) EXPECT_EQ(results.model[j], kUntouched) << j;
  // Not even the terminals of its grid receive the case's value.
  for (int j = 9 * 343; j < 10 * 343; ++j) EXPECT_EQ(values[j], builtValues[j]) << j;
  EXPECT_EQ(results.model[8 * 70 + 9], 10.0);
}

}  // namespace
