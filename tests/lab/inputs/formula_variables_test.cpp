/*
 * Tests gep::lab::FormulaVariables, which is built from an ordered list of variable names. Parse
 * reads formulas in GiNaC notation over those names, and ValueAt evaluates a parsed expression at
 * values given in the same order as the names. ValueAt gives an empty optional where the value is
 * undefined, complex, infinite or not held by GiNaC's numbers. Parse throws FormulaError for
 * unknown names, bad syntax and nesting deeper than 1000. Formulas read by one object share its
 * symbols, and a variable may take the name of a reader constant or function.
 */
#include "lab/inputs/formula_variables.h"

#include <cmath>
#include <ginac/ginac.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gep::lab {
namespace {

TEST(FormulaVariablesTest, ValuesOfFormulasInGiNaCsNotation) {
  // Values follow the names' order theta, m_0, x1, so in the first case m_0 = 3 and x1 = 2 give
  // 3*2^2/2 = 6.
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
    // The tolerance is relative to the value, with 1 as its floor near 0.
    EXPECT_NEAR(*value, c.value, 1e-15 * std::max(1.0, std::abs(c.value))) << c.formula;
  }
}

TEST(FormulaVariablesTest, UndefinedComplexAndInfiniteValuesAreNone) {
  const FormulaVariables variables({"x", "y"});
  for (const char* formula : {"1/(x-y)", "log(x-y)", "sqrt(x-y-1)", "exp(1000*y)", "asin(y)"}) {
    // At x = y = 2, these formulas divide by 0, take the log of 0, take the root of -1, reach
    // exp(2000) beyond a double, and take asin(2), which is complex.
    EXPECT_FALSE(variables.ValueAt(variables.Parse(formula), std::vector<double>{2.0, 2.0}).has_value()) << formula;
  }
  // A subnormal value, which GiNaC's numbers refuse to hold: none, not an exception.
  EXPECT_FALSE(variables.ValueAt(variables.Parse("x+y"), std::vector<double>{1.0, 5e-324}).has_value());
}

TEST(FormulaVariablesTest, FormulasOfOneReaderShareTheirSymbols) {
  const FormulaVariables variables({"x", "y"});
  // normal expands and reduces the difference, which is zero only if the x and y of both parses
  // are the same symbols.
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
  // An empty formula counts as bad syntax. Each message must begin with "does not parse: ", which
  // rfind from position 0 checks.
  for (const char* formula : {"x*(y+1", "x**", ""}) {
    try {
      variables.Parse(formula);
      FAIL() << formula << " was taken";
    } catch (const FormulaError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("does not parse: ", 0), 0u) << error.what();
    }
  }
}

// GiNaC's reader takes I, Pi, Euler and Catalan as its constants whatever its symbol
// table says; a variable of such a name, or of a function's, must read as the variable.
TEST(FormulaVariablesTest, VariablesNamedAsTheReadersConstantsAndFunctionsAreTheVariables) {
  struct Case {
    const char* name;
    const char* formula;
    double value;  // with the variable at 3 and x at 0.5
  };
  const Case cases[] = {
      {"Pi", "2*Pi + x", 6.5},
      {"Euler", "Euler^2 - x", 8.5},
      {"Catalan", "x/Catalan", 0.5 / 3},
      {"I", "I*I + 1.5e1*x", 16.5},
      {"I", "sqrt(I) + (I)", std::sqrt(3.0) + 3},
      {"sin", "sin*sin(x)", 3 * std::sin(0.5)},
      {"exp", "exp(exp) + x", std::exp(3.0) + 0.5},
      {"Pi", "Pi*acos(-1)", 3 * M_PI},
  };
  for (const Case& c : cases) {
    const FormulaVariables variables({c.name, "x"});
    const auto value = variables.ValueAt(variables.Parse(c.formula), std::vector<double>{3.0, 0.5});
    ASSERT_TRUE(value.has_value()) << c.name << ": " << c.formula;
    EXPECT_NEAR(*value, c.value, 1e-14 * std::abs(c.value)) << c.name << ": " << c.formula;
  }
  // A name that merely starts like one of the constants, and Pi where no variable has its name.
  const FormulaVariables others({"Pix", "x"});
  // Pix is a variable at 2, and Pi, naming no variable, is π, so the value is 2π.
  EXPECT_NEAR(*others.ValueAt(others.Parse("Pix*Pi"), std::vector<double>{2.0, 0.0}), 2 * M_PI, 1e-14);
}

TEST(FormulaVariablesTest, NestingBeyondTheDeepestFormulaIsRefusedNotACrash) {
  const FormulaVariables variables({"x"});
  const auto nested = [](const std::string& open, std::size_t depth, const std::string& close) {
    std::string text;
    for (std::size_t k = 0; k < depth; ++k) text += open;
    text += "x";
    for (std::size_t k = 0; k < depth; ++k) text += close;
    return text;
  };
  struct Case {
    std::string formula;
    std::int64_t depth;
  };
  // Depth counts each open bracket, brace, call and sign, so 50000 of "-(" nest 100000 deep. 1001
  // brackets is the first depth refused.
  const Case cases[] = {
      {nested("sin(", 100000, ")"), 100000},
      {nested("(", 100000, ")"), 100000},
      {nested("-", 100000, ""), 100000},
      {nested("-(", 50000, ")"), 100000},
      {nested("{", 100000, "}"), 100000},
      {nested("(", 1001, ")"), 1001},
  };
  for (const Case& c : cases) {
    try {
      variables.Parse(c.formula);
      FAIL() << c.formula.substr(0, 10) << " x " << c.depth << " was taken";
    } catch (const FormulaError& error) {
      EXPECT_EQ(std::string(error.what()), "nests " + std::to_string(c.depth) +
                                               " deep; a formula nests brackets, calls and signs at most 1000 deep");
    }
  }
  // At the bound, and wide rather than deep: read.
  for (const std::string& formula : {nested("sin(", 1000, ")"), nested("-(", 500, ")"),
                                     [] {
                                       std::string sum = "x";
                                       for (int k = 0; k < 20000; ++k) sum += "-(-x)+sin(-x)";
                                       return sum;
                                     }()}) {
    EXPECT_NO_THROW(variables.Parse(formula)) << formula.substr(0, 20);
  }
}

}  // namespace
}  // namespace gep::lab
