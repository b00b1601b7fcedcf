// The parts of the symbolic check: constants rounded to exact rationals, the law's floats
// made exact, the numeric rejection and the algebra, each on its own.

#include <gtest/gtest.h>

#include <ginac/ginac.h>

#include <string>

#include "lab/inputs/formula_variables.h"
#include "lab/reports/symbolic_solution.h"

namespace {

using gep::lab::FormulaVariables;

// Each case rounds a model's constants with RoundedModel and compares the result structurally with
// the exact expression in rounded; the cases keep three decimals, so 3.1416 becomes 3142/1000 =
// 1571/500, 1.23456 becomes 1235/1000, and 0.0004 and 0.00009 become 0.
TEST(SymbolicSolutionTest, RoundsTheModelsFloatsToExactRationals) {
  struct Case {
    const char* model;
    const char* rounded;  // written exactly, read as exact rationals
    const char* why;
  };
  const Case cases[] = {
      {"0.125*x", "x/8", "3 decimals keep 0.125 whole"},
      {"3.1416*x", "1571/500*x", "3.1416 -> 3.142"},
      {"x+0.00009", "x", "below 1e-4: 0"},
      {"x+0.0004*y", "x", "0.0004 rounds to 0"},
      {"x^2.0004", "x^2", "the exponent rounds to 2"},
      {"-2.71828*x", "-2718/1000*x", "a negative constant keeps its sign"},
      {"x/3+y", "x/3+y", "an exact fraction stays"},
      {"2.5e20*x", "250000000000000000000*x", "a constant too large for a long integer"},
      {"2.0005*x", "2001/1000*x", "the decimal 2.0005 rounds up, though its double is below it"},
      {"-0.0005*x+y", "-1/1000*x+y", "a half rounds away from 0"},
      {"sin(1.23456*x)*y", "sin(1235/1000*x)*y", "constants inside functions too"},
  };
  // Both sides are parsed with the same variables, so is_equal compares structure over one set of
  // symbols.
  const FormulaVariables variables({"x", "y"});
  for (const Case& c : cases) {
    const auto rounded = gep::lab::RoundedModel(variables.Parse(c.model));
    // ASSERT_TRUE ends the whole test, not just this case, so an empty optional is never
    // dereferenced on the next line.
    ASSERT_TRUE(rounded.has_value()) << c.model;
    EXPECT_TRUE(rounded->is_equal(variables.Parse(c.rounded))) << c.model << " -> " << *rounded << ": " << c.why;
  }
  // Rounding can leave no usable model: 0.00001 rounds to 0, y^0 becomes 1, the denominator
  // becomes 1-1 = 0, and RoundedModel returns an empty optional instead of an expression that
  // divides by zero.
  EXPECT_FALSE(gep::lab::RoundedModel(variables.Parse("x/(y^0.00001-1)")).has_value()) << "y^0 - 1 is 0";
}

// ExactTruth keeps every digit the law writes and drops none, unlike the model's rounding:
// 6.674e-11 stays 6674/10^14 where three decimals would make it 0, and the exponent 1.5 becomes
// exactly 3/2.
TEST(SymbolicSolutionTest, MakesTheLawsFloatsTheDecimalsTheyWrite) {
  struct Case {
    const char* truth;
    const char* exact;
  };
  const Case cases[] = {
      {"0.1*x", "x/10"},
      {"6.674e-11*x*y", "6674/100000000000000*x*y"},
      {"x^1.5", "x^(3/2)"},
      {"-2.5e3+x", "-2500+x"},
      {"x/7", "x/7"},
  };
  const FormulaVariables variables({"x", "y"});
  for (const Case& c : cases) {
    const GiNaC::ex exact = gep::lab::ExactTruth(variables.Parse(c.truth));
    EXPECT_TRUE(exact.is_equal(variables.Parse(c.exact))) << c.truth << " -> " << exact;
  }
}

// NumericChances evaluates model and law over the data's rows. Difference stays true when model
// minus law does not vary, and ratio stays true when model over law does not vary: x+3 against x
// differs by 3 at every row, but its ratio (x+3)/x does not stay fixed. x^2 against x keeps
// neither.
TEST(SymbolicSolutionTest, RejectsNumericallyWhatVaries) {
  struct Case {
    const char* model;
    const char* truth;
    bool difference;
    bool ratio;
  };
  const Case cases[] = {
      {"x+3", "x", true, false},
      {"2*x", "x", false, true},
      {"x", "x", true, true},
      {"x^2", "x", false, false},
      {"x+0.001*x^2", "x", false, false},  // a near miss varies beyond evaluation error
      {"sqrt(-x-1)", "x", true, true},     // no value at any row: nothing rejected
      {"x", "x-x", false, true},           // the law is 0 everywhere: no ratio to reject
  };
  // Twenty rows with x from 0.5 to 0.5 + 0.37*19 = 7.53, so x is positive at every row and
  // sqrt(-x-1) has no value at any of them; each row gets a target of 0 so targets match the
  // variable's values in count.
  gep::DataSet data = gep::OneVariableData("x", {}, "y", {});
  for (int row = 0; row < 20; ++row) {
    data.variables[0].push_back(0.5 + 0.37 * row);
    data.targets.push_back(0.0);
  }
  const FormulaVariables variables({"x"});
  for (const Case& c : cases) {
    const auto chances = gep::lab::NumericChances(variables.Parse(c.model), variables.Parse(c.truth), variables, data);
    EXPECT_EQ(chances.difference, c.difference) << c.model << " against " << c.truth;
    EXPECT_EQ(chances.ratio, c.ratio) << c.model << " against " << c.truth;
  }
}

// The algebra alone, without the numeric rejection in front of it.
TEST(SymbolicSolutionTest, AlgebraShowsOnlyTrueConstants) {
  struct Case {
    const char* model;
    const char* truth;
    bool shown;
    const char* why;
  };
  const Case cases[] = {
      {"(x+y)^2+1", "x^2+2*x*y+y^2", true, "differs by 1 once expanded"},
      {"3*x/(x*y+x)", "1/(y+1)", true, "3 times the law once x cancels"},
      {"exp(x*(y+1))", "exp(x*y+x)", true, "the argument expands to the law's"},
      {"(x^x)^x", "x^x", false, "GiNaC's plain normal form wrongly calls the difference 0"},
      {"sin(x)^2+cos(x)^2", "1", false, "GiNaC does not reduce it"},
      {"0*x", "x", false, "0 is no multiple of the law"},
      {"x+y", "x", false, "the difference y varies"},
      // Identities of real variables GiNaC leaves alone.
      {"log(exp(x*y))", "x*y", true, "log(exp(u)) is u for real u"},
      {"x*log(exp(y))+2", "x*y", true, "log(exp(y)) is y, then the law plus 2"},
      {"cos(-x*y)", "cos(x*y)", true, "cos is even"},
      {"cos(y-x)+1", "cos(x-y)", true, "cos is even whichever sign GiNaC puts first"},
      {"sin(y-x)", "sin(x-y)", true, "sin is odd: -1 times the law"},
      {"tanh(-x)+atan(-y)", "tanh(x)+atan(y)", true, "tanh and atan are odd"},
      {"log(exp(x)+1)", "x", false, "the logarithm of a sum is not undone"},
      {"log(exp(x)*y)", "x", false, "nor of a product"},
      {"cos(x+y)", "cos(x-y)", false, "not the negated argument"},
      {"sin(-x)+x", "sin(x)+x", false, "-sin(x) + x is no multiple of sin(x) + x"},
      {"exp(-x)", "exp(x)", false, "exp has no parity"},
  };
  const FormulaVariables variables({"x", "y"});
  // AlgebraShowsSolution is called on its own, so it decides even cases the numeric step would
  // reject. It shows a solution when the difference reduces to a constant, as 1 in the first case,
  // or the ratio reduces to a nonzero constant, as 3 in the second and -1 for sin(y-x).
  for (const Case& c : cases) {
    EXPECT_EQ(gep::lab::AlgebraShowsSolution(variables.Parse(c.model), variables.Parse(c.truth)), c.shown)
        << c.model << " against " << c.truth << ": " << c.why;
  }
}

}  // namespace
