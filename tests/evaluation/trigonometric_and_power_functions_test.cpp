// The functions beyond gep's arithmetic (sine ... negation) and the constant pi: each
// function alone against values worked by hand, the values that make a chromosome
// invalid, and small genes that use them, pi read as a leaf of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/functions.h"
#include "evaluation/gene_expression.h"
#include "genome/symbols.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct OneArgumentCase {
  const char* name;
  char symbol;
  double x;
  bool valid;
  double result;  // checked only when valid
};

void PrintTo(const OneArgumentCase& c, std::ostream* out) { *out << c.name; }

class OneArgumentFunctionTest : public ::testing::TestWithParam<OneArgumentCase> {};

// Each row alone, then as the fifth of nine cases whose other inputs (0.5) every function
// takes: the row alone decides whether the call fails, and a valid row leaves its value in
// its own place.
TEST_P(OneArgumentFunctionTest, ComputesTheValueOrMarksTheChromosomeInvalid) {
  const OneArgumentCase& c = GetParam();
  std::vector<double> x = {c.x};
  std::vector<double> r(1, -7.0);
  ASSERT_EQ(gep::ApplyFunction(c.symbol, x, {}, r), c.valid);
  if (c.valid) {
    EXPECT_DOUBLE_EQ(r[0], c.result);
  }

  std::vector<double> nine(9, 0.5);
  nine[4] = c.x;
  std::vector<double> results(9, -7.0);
  ASSERT_EQ(gep::ApplyFunction(c.symbol, nine, {}, results), c.valid);
  if (c.valid) {
    EXPECT_DOUBLE_EQ(results[4], c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, OneArgumentFunctionTest,
    ::testing::Values(
        OneArgumentCase{"SineOfZero", 'S', 0.0, true, 0.0},
        OneArgumentCase{"SineOfHalf", 'S', 0.5, true, 0.479425538604203},
        OneArgumentCase{"SineOfMinusOne", 'S', -1.0, true, -0.8414709848078965},
        OneArgumentCase{"SineOfInfinity", 'S', kInf, false, 0.0},
        OneArgumentCase{"SineOfNan", 'S', kNaN, false, 0.0},
        OneArgumentCase{"CosineOfZero", 'C', 0.0, true, 1.0},
        OneArgumentCase{"CosineOfOne", 'C', 1.0, true, 0.5403023058681398},
        OneArgumentCase{"CosineOfMinusInfinity", 'C', -kInf, false, 0.0},
        OneArgumentCase{"TangentOfQuarter", 'N', 0.25, true, 0.25534192122103627},
        OneArgumentCase{"TangentOfMinusOne", 'N', -1.0, true, -1.5574077246549023},
        OneArgumentCase{"TangentOfInfinity", 'N', kInf, false, 0.0},
        OneArgumentCase{"HyperbolicTangentOfOne", 'H', 1.0, true, 0.7615941559557649},
        OneArgumentCase{"HyperbolicTangentOfMinusTwo", 'H', -2.0, true, -0.9640275800758169},
        // A finite result of an infinite argument: the result alone is tested.
        OneArgumentCase{"HyperbolicTangentOfMinusInfinity", 'H', -kInf, true, -1.0},
        OneArgumentCase{"HyperbolicTangentOfNan", 'H', kNaN, false, 0.0},
        OneArgumentCase{"ArcsineOfHalf", 'I', 0.5, true, 0.5235987755982989},
        OneArgumentCase{"ArcsineOfMinusOne", 'I', -1.0, true, -1.5707963267948966},
        OneArgumentCase{"ArcsineOfOne", 'I', 1.0, true, 1.5707963267948966},
        OneArgumentCase{"ArcsineJustAboveOne", 'I', 1.0000000000000002, false, 0.0},
        OneArgumentCase{"ArcsineOfMinusTwo", 'I', -2.0, false, 0.0},
        OneArgumentCase{"ArcsineOfNan", 'I', kNaN, false, 0.0},
        OneArgumentCase{"ArccosineOfHalf", 'O', 0.5, true, 1.0471975511965979},
        OneArgumentCase{"ArccosineOfMinusOne", 'O', -1.0, true, 3.141592653589793},
        OneArgumentCase{"ArccosineOfOne", 'O', 1.0, true, 0.0},
        OneArgumentCase{"ArccosineJustBelowMinusOne", 'O', -1.0000000000000002, false, 0.0},
        OneArgumentCase{"ArccosineOfTwo", 'O', 2.0, false, 0.0},
        OneArgumentCase{"ArctangentOfOne", 'A', 1.0, true, 0.7853981633974483},
        OneArgumentCase{"ArctangentOfMinusThousand", 'A', -1000.0, true, -1.5697963271282298},
        OneArgumentCase{"ArctangentOfInfinity", 'A', kInf, true, 1.5707963267948966},
        OneArgumentCase{"ArctangentOfNan", 'A', kNaN, false, 0.0},
        OneArgumentCase{"AbsoluteOfMinus", 'B', -2.5, true, 2.5},
        OneArgumentCase{"AbsoluteOfPlus", 'B', 3.0, true, 3.0},
        OneArgumentCase{"AbsoluteOfMinusInfinity", 'B', -kInf, false, 0.0},
        OneArgumentCase{"InverseOfFour", 'V', 4.0, true, 0.25},
        OneArgumentCase{"InverseOfMinusHalf", 'V', -0.5, true, -2.0},
        OneArgumentCase{"InverseOfZero", 'V', 0.0, false, 0.0},
        OneArgumentCase{"InverseOfMinusZero", 'V', -0.0, false, 0.0},
        OneArgumentCase{"InverseOverflowing", 'V', 1e-310, false, 0.0},
        OneArgumentCase{"InverseOfNan", 'V', kNaN, false, 0.0},
        OneArgumentCase{"InverseOfInfinity", 'V', kInf, true, 0.0},
        OneArgumentCase{"SquareOfMinusThree", 'U', -3.0, true, 9.0},
        OneArgumentCase{"SquareOfHalf", 'U', 0.5, true, 0.25},
        OneArgumentCase{"SquareOverflowing", 'U', 1e155, false, 0.0},
        OneArgumentCase{"SquareOfMinusInfinity", 'U', -kInf, false, 0.0},
        OneArgumentCase{"CubeOfMinusTwo", 'K', -2.0, true, -8.0},
        OneArgumentCase{"CubeOfHalf", 'K', 0.5, true, 0.125},
        OneArgumentCase{"CubeOverflowing", 'K', -1e103, false, 0.0},
        OneArgumentCase{"NegationOfThree", '~', 3.0, true, -3.0},
        OneArgumentCase{"NegationOfMinusHalf", '~', -0.5, true, 0.5},
        OneArgumentCase{"NegationOfMinusInfinity", '~', -kInf, false, 0.0},
        OneArgumentCase{"NegationOfNan", '~', kNaN, false, 0.0},
        // Pi is a terminal: as a function it fails like any symbol outside the functions.
        OneArgumentCase{"PiIsNoFunction", '@', 1.0, false, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionRepertoireTest, NewFunctionsTakeOneArgumentAndPiNone) {
  for (const char symbol : std::string("SCNHIOABVUK~")) EXPECT_EQ(gep::ArityOfFunction(symbol), 1) << symbol;
  EXPECT_EQ(gep::ArityOfFunction('@'), 0);
  EXPECT_TRUE(gep::IsConstantSymbol('@'));
  EXPECT_TRUE(gep::IsRepertoireSymbol('@'));
  for (const char symbol : std::string("a+SR#x")) EXPECT_FALSE(gep::IsConstantSymbol(symbol)) << symbol;
  EXPECT_FALSE(gep::IsRepertoireSymbol('\0'));
  EXPECT_FALSE(gep::IsRepertoireSymbol('R'));
}

// ---------------------------------------------------------------------------------------
// Genes

// The codes of a gene written in symbols of `symbols`.
std::vector<std::int32_t> Codes(const gep::SymbolSet& symbols, std::string_view gene) {
  std::vector<std::int32_t> codes;
  for (const char s : gene) codes.push_back(symbols.CodeOf(s));
  return codes;
}

const gep::SymbolSet kNewFunctions("+-*/SCNHIOABVUK~@", 'a');

struct GeneCase {
  const char* gene;
  std::vector<double> inputs;
  bool valid;
  std::vector<double> values;  // one a case, worked by hand; checked only when valid
};

void PrintTo(const GeneCase& c, std::ostream* out) { *out << c.gene; }

class NewFunctionGeneTest : public ::testing::TestWithParam<GeneCase> {};

TEST_P(NewFunctionGeneTest, EvaluatesToTheValuesWorkedByHand) {
  const GeneCase& c = GetParam();
  const gep::CodeTable table(kNewFunctions);
  const gep::LeafValues leaves(table, std::span(&c.inputs, 1));
  const std::vector<std::int32_t> codes = Codes(kNewFunctions, c.gene);
  const std::int32_t length = gep::ExpressionLength(codes, table);
  ASSERT_GT(length, 0);
  std::vector<double> nodeValues(codes.size() * c.inputs.size());
  ASSERT_EQ(gep::EvaluateExpression(std::span(codes).first(static_cast<std::size_t>(length)), table, leaves, nodeValues),
            c.valid);
  if (!c.valid) return;
  for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(nodeValues[i], c.values[i]) << "case " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Genes, NewFunctionGeneTest,
    ::testing::Values(
        // pi alone, whatever the input
        GeneCase{"@aa", {1.0, -5.0}, true, {3.141592653589793, 3.141592653589793}},
        // sin(pi) is not quite 0 in doubles; cos(pi) is -1
        GeneCase{"S@a", {2.0}, true, {1.2246467991473532e-16}},
        GeneCase{"C@a", {2.0}, true, {-1.0}},
        // pi*a^2
        GeneCase{"*@Uaaa", {2.0, -1.0}, true, {12.566370614359172, 3.141592653589793}},
        // -a + a^3
        GeneCase{"+~Kaaa", {2.0, -1.0, 0.5}, true, {6.0, 0.0, -0.375}},
        // 1/|a|
        GeneCase{"VBaaa", {-4.0, 0.5}, true, {0.25, 2.0}},
        // acos(1/a)
        GeneCase{"OVaaa", {2.0, -2.0, 1.0}, true, {1.0471975511965979, 2.0943951023931957, 0.0}},
        // tanh(a^2), atan(a/a), tan(1/a)
        GeneCase{"HUaaa", {1.0, -1.0}, true, {0.7615941559557649, 0.7615941559557649}},
        GeneCase{"A/aaa", {3.0, -0.5}, true, {0.7853981633974483, 0.7853981633974483}},
        GeneCase{"NVaaa", {4.0}, true, {0.25534192122103627}},
        // asin(a/pi): a = pi/2 ... as the input 1.5707963267948966 gives asin(0.5)
        GeneCase{"I/a@a", {1.5707963267948966}, true, {0.5235987755982989}},
        // One case outside the domain fails the gene: asin(2), 1/(a-a), acos(a+a) at 0.6
        GeneCase{"Iaaaa", {0.5, 2.0}, false, {}},
        GeneCase{"V-aaa", {1.0, 2.0}, false, {}},
        GeneCase{"O+aaa", {0.25, 0.6}, false, {}},
        GeneCase{"Vaaaa", {3.0, 0.0}, false, {}},
        // (a^3)^3 overflows at a = 1e40 (1e360)
        GeneCase{"KKaaa", {1.0, 1e40}, false, {}}),
    [](const auto& info) { return "Gene" + std::to_string(info.index); });

// A gene of pi alone takes the constant's column, after the variables' columns.
TEST(ConstantLeafTest, PiTakesAColumnAfterTheVariables) {
  const gep::SymbolSet symbols("+@", "ab");
  ASSERT_EQ(symbols.Table(), "+ab@");
  const gep::CodeTable table(symbols);
  const std::vector<std::vector<double>> columns = {{1.0, 2.0}, {10.0, 20.0}};
  const gep::LeafValues leaves(table, columns);
  const double* pi = leaves.Of(symbols.CodeOf('@'));
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi[0], 3.141592653589793);
  EXPECT_EQ(pi[1], 3.141592653589793);
  EXPECT_EQ(leaves.Of(symbols.CodeOf('b'))[1], 20.0);
  EXPECT_EQ(leaves.Of(symbols.CodeOf('@') + 1), nullptr);
}

}  // namespace
