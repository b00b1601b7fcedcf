// Genes read as K-expressions straight from their codes and evaluated bottom-up for all
// fitness cases at once: the functions with their failure rules, the part of a gene an
// expression uses, operand order, and the gene cache at the limit of its key.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "evaluation/functions.h"
#include "evaluation/gene_expression.h"
#include "evaluation/gene_value_cache.h"
#include "genome/settings.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------
// Functions

struct FunctionCase {
  const char* name;
  char symbol;
  double x;
  double y;
  bool valid;
  double result;  // checked only when valid
};

// The test log names a row by its name, not by its bytes.
void PrintTo(const FunctionCase& c, std::ostream* out) { *out << c.name; }

class ApplyFunctionTest : public ::testing::TestWithParam<FunctionCase> {};

// Each row alone, as the only case, then in the middle of nine harmless cases (1 op 1),
// where it must decide the outcome of the whole call and leave its value in its place.
TEST_P(ApplyFunctionTest, ComputesTheResultOrFails) {
  const FunctionCase& c = GetParam();
  const bool twoArguments = std::string_view("*/%P+-").find(c.symbol) != std::string_view::npos;
  std::vector<double> x = {c.x};
  std::vector<double> y = {c.y};
  std::vector<double> r(1, -1.0);
  const auto secondOf = [&](const std::vector<double>& v) { return twoArguments ? std::span<const double>(v) : std::span<const double>{}; };
  ASSERT_EQ(gep::ApplyFunction(c.symbol, x, secondOf(y), r), c.valid);
  if (c.valid) {
    if (std::isinf(c.result)) {
      EXPECT_EQ(r[0], c.result);
    } else {
      EXPECT_DOUBLE_EQ(r[0], c.result);
    }
  }

  x.assign(10, 1.0);
  y.assign(10, 1.0);
  r.assign(10, -1.0);
  x[4] = c.x;
  y[4] = c.y;
  ASSERT_EQ(gep::ApplyFunction(c.symbol, x, secondOf(y), r), c.valid);
  if (c.valid && !std::isinf(c.result)) {
    EXPECT_DOUBLE_EQ(r[4], c.result);
  }
}

const FunctionCase kFunctionCases[] = {
    {"SubtractLeftMinusRight", '-', 7, 2, true, 5},
    {"DivideLeftOverRight", '/', 8, 2, true, 4},
    {"Multiply", '*', -3, 2.5, true, -7.5},
    {"Add", '+', 1.5, 2.25, true, 3.75},
    {"MultiplyOverflow", '*', 1e200, 1e200, false, 0},
    {"MultiplyToNegativeInfinityPasses", '*', -1e200, 1e200, true, -kInf},
    {"MultiplyInfinityByZeroIsNaN", '*', kInf, 0, false, 0},
    {"DivideByZero", '/', 1, 0, false, 0},
    {"DivideByNegativeZero", '/', 1, -0.0, false, 0},
    {"DivideByNaN", '/', 1, kNaN, false, 0},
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
    {"PowerOfNegativeToInfinityIsWhole", 'P', -0.5, kInf, true, 0},
    {"PowerFraction", 'P', 2.25, 0.5, true, 1.5},
    {"NotAFunction", 'a', 1, 1, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ApplyFunctionTest, ::testing::ValuesIn(kFunctionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Expressions

// The codes of a gene written in symbols of `symbols`; '?' stands for a value that is no code.
std::vector<std::int32_t> Codes(const gep::SymbolSet& symbols, std::string_view gene) {
  std::vector<std::int32_t> codes;
  for (char s : gene) codes.push_back(s == '?' ? 99 : symbols.CodeOf(s));
  return codes;
}

const gep::SymbolSet kWide("QFTEL*/%P+-", 'a');

// The values of the one terminal of a table: `inputs`.
gep::LeafValues OneColumn(const gep::CodeTable& table, const std::vector<double>& inputs) {
  return gep::LeafValues(table, std::span(&inputs, 1));
}

struct LengthCase {
  const char* gene;
  std::int32_t length;
};

TEST(ExpressionLengthTest, CountsTheCodesTheTreeUses) {
  const gep::CodeTable table(kWide);
  const std::vector<LengthCase> cases = {
      {"aaaaaaaaaaaaa", 1},   {"+aaaaaaaaaaaa", 3},   {"*+-/aaaaaaaaa", 9},  {"******aaaaaaa", 13},
      {"QQQQQQaaaaaaa", 7},   {"+Q*aaaaaaaaaa", 6},   {"a+++++aaaaaaa", 1},  {"-aF/aaaaaaaaa", 6},
      {"******aaaaaa", 0},    // the tree needs one code more than the gene has
      {"+a?aaaaaaaaaa", 0},   // a value that is no code, inside the expression
      {"+aa?aaaaaaaaa", 3},   // ... outside it: not read
      {"", 0},
  };
  for (const LengthCase& c : cases) EXPECT_EQ(gep::ExpressionLength(Codes(kWide, c.gene), table), c.length) << c.gene;
}

struct GeneCase {
  const char* gene;
  std::function<double(double)> value;
  bool exact;
};

TEST(EvaluateExpressionTest, GenesEvaluateBottomUpWithOperandsInReadingOrder) {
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
      {"-/+aaaaaaaaaa", [](double a) { return a / a - (a + a); }, true},
      {"P-aaaaaaaaaaa", [](double a) { return std::pow(a - a, a); }, true},
  };
  const gep::CodeTable table(kWide);
  const std::vector<double> inputs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<double> nodeValues(13 * inputs.size());
  for (const GeneCase& gene : genes) {
    SCOPED_TRACE(gene.gene);
    const std::vector<std::int32_t> codes = Codes(kWide, gene.gene);
    const std::int32_t length = gep::ExpressionLength(codes, table);
    ASSERT_GT(length, 0);
    ASSERT_TRUE(gep::EvaluateExpression(std::span(codes).first(static_cast<std::size_t>(length)), table, OneColumn(table, inputs),
                                        nodeValues));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const double expected = gene.value(inputs[i]);
      if (gene.exact) {
        EXPECT_EQ(nodeValues[i], expected) << "a = " << inputs[i];
      } else {
        EXPECT_NEAR(nodeValues[i], expected, 1e-12 * std::abs(expected) + 1e-15) << "a = " << inputs[i];
      }
    }
  }
}

// A failure in any one case fails the gene, whichever node it is in.
TEST(EvaluateExpressionTest, AFailureInAnyCaseFailsTheGene) {
  const gep::CodeTable table(kWide);
  const std::vector<double> inputs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<double> nodeValues(13 * inputs.size());
  for (const char* gene : {"/a-aaaaaaaaaa",     // a / (a - a), in every case
                           "-aEEaaaaaaaaa",     // a - exp(exp(a)) overflows from a = 7 on
                           "+a%a-Taaaaaaaa",    // a % (ceil(a) - a): a remainder by 0, deepest level
                           "*aLaaaaaaaaaaa"}) {  // fine: log(a) of a >= 1
    const std::vector<std::int32_t> codes = Codes(kWide, gene);
    const auto expression = std::span(codes).first(static_cast<std::size_t>(gep::ExpressionLength(codes, table)));
    EXPECT_EQ(gep::EvaluateExpression(expression, table, OneColumn(table, inputs), nodeValues), std::string_view(gene)[0] == '*')
        << gene;
  }
}

// Cases are evaluated two at a time, an odd last case alone, and ten cases (gep's own
// count) by loops of their own: whatever the count, each case gets the value it gets
// when evaluated alone, and a failure in the last case alone fails the gene.
TEST(EvaluateExpressionTest, EveryCaseCountGivesEachCaseItsOwnValue) {
  const gep::CodeTable table(kWide);
  const std::vector<std::string> genes = {"-+*/aaaaaaaaa", "/a-*aaaaaaaaa", "*+-/aaaaaaaaa", "+QLaaaaaaaaaa",
                                          "a+++++aaaaaaa", "/-aaaaaaaaaaa"};
  for (const std::string& gene : genes) {
    const std::vector<std::int32_t> codes = Codes(kWide, gene);
    const auto expression = std::span(codes).first(static_cast<std::size_t>(gep::ExpressionLength(codes, table)));
    for (std::size_t count : {1, 2, 3, 9, 10, 11}) {
      SCOPED_TRACE(gene + ", " + std::to_string(count) + " cases");
      std::vector<double> inputs;
      for (std::size_t i = 0; i < count; ++i) inputs.push_back(1.5 + static_cast<double>(i));
      std::vector<double> together(expression.size() * count);
      const bool valid = gep::EvaluateExpression(expression, table, OneColumn(table, inputs), together);
      bool everyCaseValid = true;
      for (std::size_t i = 0; i < count; ++i) {
        std::vector<double> alone(expression.size());
        const bool caseValid = gep::EvaluateExpression(expression, table, OneColumn(table, {inputs[i]}), alone);
        everyCaseValid = everyCaseValid && caseValid;
        if (valid && caseValid) {
          EXPECT_EQ(together[i], alone[0]) << "case " << i;
        }
      }
      EXPECT_EQ(valid, everyCaseValid);
    }
  }
}

TEST(EvaluateExpressionTest, AFailureInTheLastCaseAloneFailsTheGene) {
  const gep::CodeTable table(kWide);
  struct LastCaseFailure {
    const char* gene;
    double harmless;
    double failing;
  };
  const LastCaseFailure failures[] = {
      {"/aaaaaaaaaaaa", 2.0, 0.0},      // a / a divides by zero
      {"*aaaaaaaaaaaa", 3.0, 1e200},    // a * a overflows
      {"+aaaaaaaaaaaa", 3.0, 1e308},    // a + a overflows
      {"/a*aaaaaaaaaa", 3.0, 1e-200},   // a / (a * a) divides by an underflow to zero
  };
  for (const LastCaseFailure& failure : failures) {
    const std::vector<std::int32_t> codes = Codes(kWide, failure.gene);
    const auto expression = std::span(codes).first(static_cast<std::size_t>(gep::ExpressionLength(codes, table)));
    for (std::size_t count : {1, 2, 3, 10, 11}) {
      std::vector<double> inputs(count, failure.harmless);
      inputs.back() = failure.failing;
      std::vector<double> nodeValues(expression.size() * count);
      EXPECT_FALSE(gep::EvaluateExpression(expression, table, OneColumn(table, inputs), nodeValues))
          << failure.gene << ", " << count << " cases";
    }
  }
}

// ---------------------------------------------------------------------------------------
// The gene cache at the limit of its key

// The key holds 16 codes: a gene of at most 16 codes is keyed whole, a longer one by the
// codes its expression uses, when they fit. A key that kept only the last 16 codes would
// give two genes that differ in their first code the same values; so would a key too
// short for 16 codes. Genes of one-argument functions over the terminal, of 16, 17 and 18
// codes: E F...F a is exp(floor(a)), L F...F a is log(floor(a)). Each gene is evaluated
// twice (found the second time when its key holds it) in both orders.
TEST(GeneValueCacheTest, GenesJustWithinAndJustBeyondTheKeyGiveTheirOwnValues) {
  for (std::int32_t head : {15, 16, 17}) {
    gep::Settings settings;
    settings.functions = "FEL";
    settings.headLength = head;  // tail 1
    settings.geneCount = 1;
    settings.populationSize = 2;
    const gep::DataSet data = gep::OneVariableData("a", {1.5, 2.5, 3.25}, "y", {1, 2, 3});
    const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
    ASSERT_EQ(geneLength, static_cast<std::size_t>(head + 1));
    const gep::SymbolSet symbols = gep::SymbolsOf(settings, data);

    for (std::size_t used = 15; used <= geneLength; ++used) {
      SCOPED_TRACE("gene of " + std::to_string(geneLength) + " codes, expression of " + std::to_string(used));
      const std::string chain(used - 2, 'F');
      const std::string tail(geneLength - used + 1, 'a');
      const std::string exponential = "E" + chain + tail;
      const std::string logarithm = "L" + chain + tail;
      const std::vector<std::int32_t> e = Codes(symbols, exponential);
      const std::vector<std::int32_t> l = Codes(symbols, logarithm);
      ASSERT_EQ(gep::ExpressionLength(e, gep::CodeTable(symbols)), static_cast<std::int32_t>(used));
      EXPECT_EQ(gep::KeyOf(e) == gep::NoGeneKey, geneLength > 16);
      EXPECT_EQ(gep::KeyOf(std::span(e).first(used)) == gep::NoGeneKey, used > 16);

      gep::PopulationEvaluator evaluator(settings, data);
      for (int round = 0; round < 2; ++round) {
        for (const auto* first : {&e, &l}) {
          const auto* second = first == &e ? &l : &e;
          for (const auto* chromosome : {first, second}) {
            const auto output = evaluator.ModelOutput(*chromosome);
            ASSERT_TRUE(output.has_value());
            for (std::size_t i = 0; i < 3; ++i) {
              const double floor = std::floor(data.variables.front()[i]);
              EXPECT_EQ((*output)[i], chromosome == &e ? std::exp(floor) : std::log(floor))
                  << (chromosome == &e ? exponential : logarithm) << ", case " << i << ", round " << round;
            }
          }
        }
      }
    }
  }
}

// Keys of different code sequences differ, lengths included; longer ones have none.
TEST(GeneValueCacheTest, KeysHoldEveryCodeOfUpTo16) {
  EXPECT_NE(gep::KeyOf(std::vector<std::int32_t>{5}), gep::KeyOf(std::vector<std::int32_t>{1, 5, 5}));
  EXPECT_NE(gep::KeyOf(std::vector<std::int32_t>{1, 5, 5}), gep::KeyOf(std::vector<std::int32_t>{2, 5, 5}));
  EXPECT_NE(gep::KeyOf(std::vector<std::int32_t>{1, 5, 5}), gep::KeyOf(std::vector<std::int32_t>{1, 5, 4}));
  std::vector<std::int32_t> sixteen(16, 12);
  std::vector<std::int32_t> otherFirst = sixteen;
  otherFirst[0] = 11;
  EXPECT_NE(gep::KeyOf(sixteen), gep::NoGeneKey);
  EXPECT_NE(gep::KeyOf(sixteen), gep::KeyOf(otherFirst));
  sixteen.push_back(12);
  EXPECT_EQ(gep::KeyOf(sixteen), gep::NoGeneKey);

  gep::GeneValueCache cache(2);
  EXPECT_FALSE(cache.Find(gep::KeyOf(std::vector<std::int32_t>{5})).found);
  cache.Add(gep::KeyOf(std::vector<std::int32_t>{5}), true, std::vector<double>{1.5, 2.5});
  cache.Add(gep::KeyOf(std::vector<std::int32_t>{1, 5, 5}), false, {});
  cache.Add(gep::NoGeneKey, true, std::vector<double>{7, 7});
  const auto terminal = cache.Find(gep::KeyOf(std::vector<std::int32_t>{5}));
  ASSERT_TRUE(terminal.found);
  ASSERT_NE(terminal.values, nullptr);
  EXPECT_EQ(std::vector<double>(terminal.values, terminal.values + 2), (std::vector<double>{1.5, 2.5}));
  const auto failing = cache.Find(gep::KeyOf(std::vector<std::int32_t>{1, 5, 5}));
  EXPECT_TRUE(failing.found);
  EXPECT_EQ(failing.values, nullptr);
  EXPECT_FALSE(cache.Find(gep::NoGeneKey).found);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A terminal a variable column

namespace {

// Each terminal leaf reads its own column, whichever node it is and whether it is the
// root: an evaluator that gave every terminal the first column, or mixed two up, fails.
TEST(SeveralColumnsTest, EachTerminalReadsItsOwnColumn) {
  const gep::SymbolSet symbols("*+-/", "abc");
  const gep::CodeTable table(symbols);
  const std::vector<std::vector<double>> columns = {{1, 2, 3}, {10, 20, 30}, {0.5, 4, -2}};
  const gep::LeafValues leaves(table, columns);
  struct ColumnCase {
    const char* gene;
    std::function<double(double, double, double)> value;
  };
  const std::vector<ColumnCase> genes = {
      {"+ab", [](double a, double b, double) { return a + b; }},
      {"-ba", [](double a, double b, double) { return b - a; }},
      {"*a-cb", [](double a, double b, double c) { return a * (c - b); }},
      {"/+cabc", [](double a, double b, double c) { return (a + b) / c; }},
      {"b", [](double, double b, double) { return b; }},
      {"c", [](double, double, double c) { return c; }},
  };
  for (const ColumnCase& gene : genes) {
    const std::vector<std::int32_t> codes = Codes(symbols, gene.gene);
    const std::int32_t length = gep::ExpressionLength(codes, table);
    ASSERT_GT(length, 0) << gene.gene;
    std::vector<double> nodeValues(static_cast<std::size_t>(length) * 3);
    ASSERT_TRUE(gep::EvaluateExpression(std::span(codes).first(static_cast<std::size_t>(length)), table, leaves,
                                        nodeValues))
        << gene.gene;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(nodeValues[i], gene.value(columns[0][i], columns[1][i], columns[2][i])) << gene.gene << ", case " << i;
    }
  }
}

// The code table holds every code of the largest set: eleven functions and 26 terminals.
TEST(SeveralColumnsTest, TheTableHoldsTheLargestSet) {
  const gep::SymbolSet symbols("QFTEL*/%P+-", "abcdefghijklmnopqrstuvwxyz");
  const gep::CodeTable table(symbols);
  for (std::int32_t code = 1; code <= symbols.SymbolCount(); ++code) {
    EXPECT_EQ(table.ArityOf(code), symbols.ArityOfCode(code)) << "code " << code;
    EXPECT_EQ(table.SymbolOf(code), symbols.SymbolOf(code)) << "code " << code;
  }
  EXPECT_EQ(table.ArityOf(symbols.SymbolCount() + 1), -1);
  std::vector<std::vector<double>> columns(26);
  for (std::size_t t = 0; t < columns.size(); ++t) columns[t] = {static_cast<double>(t), static_cast<double>(t) + 0.5};
  const gep::LeafValues leaves(table, columns);
  for (std::int32_t t = 0; t < 26; ++t) {
    const double* values = leaves.Of(symbols.FirstTerminalCode() + t);
    ASSERT_NE(values, nullptr) << "terminal " << t;
    EXPECT_EQ(values[1], t + 0.5) << "terminal " << t;
  }
  EXPECT_EQ(leaves.Of(1), nullptr);
}

// Genes that differ only in which terminal they read have different keys: a cache keyed
// by arity alone would hand one the other's values.
TEST(SeveralColumnsTest, GenesOfOtherTerminalsHaveOtherKeys) {
  const gep::SymbolSet symbols("QFTEL*/%P+-", "abcdefghijklmnopqrstuvwxyz");
  const std::vector<std::int32_t> a = Codes(symbols, "+ab");
  const std::vector<std::int32_t> z = Codes(symbols, "+az");
  const std::vector<std::int32_t> longer = Codes(symbols, "+abz");
  EXPECT_NE(gep::KeyOf(a), gep::KeyOf(z));
  EXPECT_NE(gep::KeyOf(a), gep::KeyOf(longer));
  EXPECT_EQ(gep::KeyOf(z), gep::KeyOf(Codes(symbols, "+az")));
}

}  // namespace
