#include "lab/inputs/formula_variables.h"

#include <cmath>
#include <ginac/ginac.h>
#include <gtest/gtest.h>

namespace gep::lab {
namespace {

TEST(FormulaVariablesTest, ValuesOfFormulasInGiNaCsNotation) {
  const FormulaVariables variables({"theta", "m_0", "x1"});
  struct Case {
    const char* formula;
    std::vector<double> at;
    double value;
  };
  const Case cases[] = {
      {"m_0*x1^2/2", {0.0, 3.0, 2.0}, 6.0},
      {"exp(-theta^2/2)/sqrt(2*Pi)", {1.0, 0.0, 0.0}, std::exp(-0.5) / std::sqrt(2 * M_PI)},
      {"sin(theta)*cos(theta)", {0.5, 0.0, 0.0}, std::sin(0.5) * std::cos(0.5)},
      {"log(x1)+tanh(m_0)", {0.0, 0.25, 4.0}, std::log(4.0) + std::tanh(0.25)},
      {"asin(theta)", {0.5, 0.0, 0.0}, std::asin(0.5)},
  };
  for (const Case& c : cases) {
    const auto value = variables.ValueAt(variables.Parse(c.formula), c.at);
    ASSERT_TRUE(value.has_value()) << c.formula;
    EXPECT_NEAR(*value, c.value, 1e-15 * std::max(1.0, std::abs(c.value))) << c.formula;
  }
}

TEST(FormulaVariablesTest, UndefinedComplexAndInfiniteValuesAreNone) {
  const FormulaVariables variables({"x", "y"});
  for (const char* formula : {"1/(x-y)", "log(x-y)", "sqrt(x-y-1)", "exp(1000*y)", "asin(y)"}) {
    EXPECT_FALSE(variables.ValueAt(variables.Parse(formula), std::vector<double>{2.0, 2.0}).has_value()) << formula;
  }
}

TEST(FormulaVariablesTest, FormulasOfOneReaderShareTheirSymbols) {
  const FormulaVariables variables({"x", "y"});
  const GiNaC::ex difference = GiNaC::normal(variables.Parse("(x+y)^2") - variables.Parse("x^2+2*x*y+y^2"));
  EXPECT_TRUE(difference.is_zero());
}

TEST(FormulaVariablesTest, UnknownNamesAndBadSyntaxAreRefusedWithTheirReason) {
  const FormulaVariables variables({"x", "y"});
  try {
    variables.Parse("x*z + 1");
    FAIL() << "an unknown name was taken";
  } catch (const FormulaError& error) {
    EXPECT_STREQ(error.what(), "names z, which is no variable; the variables are x, y");
  }
  for (const char* formula : {"x*(y+1", "x**", ""}) {
    try {
      variables.Parse(formula);
      FAIL() << formula << " was taken";
    } catch (const FormulaError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("does not parse: ", 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace gep::lab
