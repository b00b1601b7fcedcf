// The verdict on a model: the formula of a run's best program, its test R^2, its size,
// and whether it is the known law up to rounding of its constants.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <ginac/ginac.h>

#include "app/run_driver.h"
#include "genome/symbols.h"
#include "lab/inputs/formula_variables.h"
#include "lab/reports/model_verdict.h"
#include "lab/reports/program_values.h"

namespace {

using gep::DataSet;
using gep::RunSetup;
using gep::lab::JudgeModel;
using gep::lab::ModelFormula;

// Two variables x and y on 24 rows spread over [1, 3] x [0.5, 2.5], neither a whole
// number nor related to the other, with targets x*y + sin(x).
DataSet TwoVariableData() {
  DataSet data{{"x", "y"}, {{}, {}}, "f", {}};
  for (int row = 0; row < 24; ++row) {
    const double x = 1.0 + 2.0 * std::fmod(row * 0.618034, 1.0);
    const double y = 0.5 + 2.0 * std::fmod(row * 0.754878 + 0.1, 1.0);
    data.variables[0].push_back(x);
    data.variables[1].push_back(y);
    data.targets.push_back(x * y + std::sin(x));
  }
  return data;
}

RunSetup TwoVariableSetup() {
  RunSetup setup;
  setup.data = TwoVariableData();
  return setup;
}

// ---- Symbolic solution ------------------------------------------------------------------

TEST(ModelVerdictTest, SymbolicSolutionAsTheBenchmarksDecideIt) {
  struct Case {
    const char* model;
    const char* truth;
    bool solution;
    const char* why;
  };
  const Case cases[] = {
      // Equal forms written differently.
      {"(x+y)^2", "x^2+2*x*y+y^2", true, "the expansion of the square is the truth"},
      {"x/(1/y)", "x*y", true, "dividing by 1/y multiplies by y"},
      {"sqrt(x)^2", "x", true, "the square of a square root is its argument"},
      {"sin(x*(y+1))", "sin(x*y+x)", true, "the sine's argument expands to the truth's"},
      {"(x^x)^x", "x^x", false, "x^(x^2) is not x^x; GiNaC's plain normal form calls their difference 0"},
      // A constant added or a constant factor.
      {"x^2+3", "x^2", true, "differs by the constant 3"},
      {"sin(x)+1", "sin(x)", true, "differs by the constant 1"},
      {"2.000001*x*y", "x*y", true, "2.000001 rounds to 2: twice the truth"},
      {"0.33333*x", "x/3", true, "0.33333 rounds to 0.333: 0.999 times the truth"},
      {"0.39894*exp(-x^2/2)", "exp(-x^2/2)/sqrt(2*Pi)", true, "0.399*sqrt(2*Pi) times the truth"},
      {"123456.78912*x", "x", true, "a large factor rounds to 123456.789 and stays a factor"},
      {"1e20*x+y*1e20", "x+y", true, "a factor too large to round in a long integer"},
      // Tiny constants dropped, the others kept to 3 decimals.
      {"x+0.00001*y", "x", true, "0.00001 is below 1e-4 and becomes 0"},
      {"x+0.0004*y", "x", true, "0.0004 rounds to 0.000"},
      {"x+0.0006*y", "x", false, "0.0006 rounds to 0.001, and 0.001*y varies"},
      {"x*y+0.00004", "x*y", true, "the tiny offset goes, and any offset would do"},
      // Near misses.
      {"x^2+0.01*x", "x^2", false, "0.01*x varies, and so does 1 + 0.01/x"},
      {"x^2.001", "x^2", false, "the exponent 2.001 stays 2.001"},
      {"sin(1.001*x)", "sin(x)", false, "the factor 1.001 inside the sine stays"},
      {"x^2.0001", "x^2", true, "the exponent 2.0001 rounds to 2"},
      {"sin(1.0002*x)", "sin(x)", true, "the factor 1.0002 inside the sine rounds to 1"},
      {"x+y", "x*y", false, "another law"},
      // Constant models.
      {"3.5", "x", false, "a constant model is no solution of a law that varies"},
      {"0.00001*x+2", "x", false, "rounded, the model is the constant 2"},
      {"2.5", "5/2", true, "a constant law and the same constant"},
      // Rounding that leaves no formula.
      {"x+1/(y^0.00001-1)", "x", false, "rounded, the model divides by y^0 - 1 = 0"},
      {"x+log(0.00002*y)", "x", false, "rounded, the model takes the logarithm of 0"},
      // Floats of the truth are the decimals they write.
      {"sin(x/10)", "sin(0.1*x)", true, "the truth's 0.1 is exactly 1/10"},
      // GiNaC cannot show it: numerically constant, yet judged no solution.
      {"sin(x)^2+cos(x)^2+y", "y", false, "GiNaC does not reduce sin(x)^2+cos(x)^2 to 1"},
      // No truth, no symbolic solution.
      {"x*y", "", false, "there is no law to be"},
  };
  const RunSetup setup = TwoVariableSetup();
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeModel(c.model, c.truth, setup).symbolicSolution, c.solution)
        << c.model << " against " << c.truth << ": " << c.why;
  }
}

// Two laws of the Feynman suite whose exact models GiNaC alone left unjudged, as its
// symbols may be complex: log(exp(d)) in III.13.18 and cos(-k*d) in III.15.12. Near
// misses stay no solution.
TEST(ModelVerdictTest, UsesTheIdentitiesOfRealVariables) {
  struct Case {
    std::vector<std::string> variables;
    const char* truth;
    const char* model;
    bool solution;
  };
  const char* const III_13_18 = "2*E_n*d^2*k/(h/(2*Pi))";
  const char* const III_15_12 = "2*U*(1-cos(k*d))";
  const std::vector<std::string> ofIII_13_18 = {"E_n", "d", "k", "h"};
  const std::vector<std::string> ofIII_15_12 = {"U", "k", "d"};
  const Case cases[] = {
      {ofIII_13_18, III_13_18, "12.566371*E_n*d*log(exp(d))*k/h", true},
      {ofIII_13_18, III_13_18, "E_n*log(exp(d))*log(exp(d*k))/h", true},
      {ofIII_13_18, III_13_18, "12.566371*E_n*d*log(exp(d)+0.01)*k/h", false},
      {ofIII_13_18, III_13_18, "12.566371*E_n*log(exp(d^2.01))*k/h", false},
      {ofIII_15_12, III_15_12, "2*U-2*U*cos(-k*d)", true},
      {ofIII_15_12, III_15_12, "U*(0.5-0.5*cos(-d*k))", true},
      {ofIII_15_12, III_15_12, "2*U*(1-cos(0.1-k*d))", false},
      {ofIII_15_12, III_15_12, "2*U*(1+cos(-k*d))", false},
      {ofIII_15_12, III_15_12, "2*U*(1-sin(-k*d))", false},
  };
  for (const Case& c : cases) {
    RunSetup setup;
    setup.data = DataSet{c.variables, std::vector<std::vector<double>>(c.variables.size()), "f", {}};
    for (int row = 0; row < 40; ++row) {
      for (std::size_t v = 0; v < c.variables.size(); ++v) {
        setup.data.variables[v].push_back(1.0 + 4.0 * std::fmod(row * (0.618034 + 0.1 * v) + 0.3 * v, 1.0));
      }
      setup.data.targets.push_back(1.0);
    }
    EXPECT_EQ(JudgeModel(c.model, c.truth, setup).symbolicSolution, c.solution) << c.model << " against " << c.truth;
  }
}

// x plus `terms` terms (y+k)^2 - y^2 - 2*k*y - k^2, each 0 once expanded: the law x.
std::string XWithVanishingTerms(int terms) {
  std::string model = "x";
  for (int k = 1; k <= terms; ++k) {
    const std::string K = std::to_string(k);
    model += "+(y+" + K + ")^2-y^2-2*" + K + "*y-" + K + "^2";
  }
  return model;
}

// A model of more than 1000 nodes is judged no solution without trying the algebra,
// which could take long, and its size is its size as written; below that the algebra
// shows the same kind of model to be x, of size 1.
TEST(ModelVerdictTest, LeavesLargeModelsUnsimplified) {
  const RunSetup setup = TwoVariableSetup();
  const struct {
    int terms;
    bool solution;
    bool simplified;
  } cases[] = {{1, true, true}, {150, true, true}, {250, false, false}};
  for (const auto& c : cases) {
    const std::string model = XWithVanishingTerms(c.terms);
    const auto verdict = JudgeModel(model, "x", setup);
    EXPECT_EQ(verdict.symbolicSolution, c.solution) << c.terms << " terms";
    if (c.simplified) {
      EXPECT_EQ(verdict.size, 1) << c.terms << " terms";
    } else {
      EXPECT_GT(verdict.size, 1000) << c.terms << " terms";
    }
  }
}

TEST(ModelVerdictTest, RefusesFormulasOverOtherNames) {
  const RunSetup setup = TwoVariableSetup();
  EXPECT_THROW(JudgeModel("x+q", "x", setup), gep::lab::FormulaError);
  EXPECT_THROW(JudgeModel("x", "x+q", setup), gep::lab::FormulaError);
  EXPECT_THROW(JudgeModel("x+", "x", setup), gep::lab::FormulaError);
}

// ---- Size ---------------------------------------------------------------------------------

TEST(ModelVerdictTest, SizeCountsTheSimplestFormInPreorder) {
  struct Case {
    const char* model;
    std::int64_t size;
    const char* count;
  };
  const Case cases[] = {
      {"x", 1, "x"},
      {"x+y", 3, "sum, x, y"},
      {"x-y", 3, "sum, x, y: the factor -1 of -y is not counted"},
      {"-x", 1, "x: the factor -1 is not counted"},
      {"-2*x", 3, "product, x, -2"},
      {"x/y", 5, "product, x, power, y, -1"},
      {"sqrt(x)", 3, "power, x, 1/2"},
      {"sin(x)+1", 4, "sum, sin, x, 1"},
      {"2*x*y", 4, "product, x, y, 2"},
      {"(x+y)^2", 5, "power, sum, x, y, 2: smaller than its expansion"},
      {"x^2+2*x*y+y^2", 11, "sum; power, x, 2; product, x, y, 2; power, y, 2"},
      {"x*y/y", 1, "x, as GiNaC reads it"},
      {"1/x+1/y", 7, "sum; power, x, -1; power, y, -1: smaller than (x+y)/(x*y)"},
      {"(x+1)*(x-1)-x^2", 1, "the normal form of the expansion is -1"},
      {"(x*y+x)/(y+1)", 1, "the normal form cancels y+1: x"},
  };
  const RunSetup setup = TwoVariableSetup();
  for (const Case& c : cases) EXPECT_EQ(JudgeModel(c.model, "", setup).size, c.size) << c.model << ": " << c.count;
}

// ---- Test R^2 -------------------------------------------------------------------------------

TEST(ModelVerdictTest, TestR2OnTheHeldOutRows) {
  RunSetup setup;
  setup.data = gep::OneVariableData("x", {0.5, 1.5, 2.5}, "y", {2.0, 4.0, 6.0});
  // Held-out targets 2x + 1 at x = 1 ... 4: 3, 5, 7, 9, mean 6, SStot = 9 + 1 + 1 + 9 = 20.
  setup.heldOut = gep::OneVariableData("x", {1.0, 2.0, 3.0, 4.0}, "y", {3.0, 5.0, 7.0, 9.0});
  struct Case {
    const char* model;
    double r2;
    bool accuracy;
    const char* why;
  };
  const Case cases[] = {
      {"2*x+1", 1.0, true, "hits every target"},
      {"2*x", 1.0 - 4.0 / 20.0, false, "misses each target by 1: SSres = 4"},
      {"2.01*x+1", 1.0 - 0.0001 * 30.0 / 20.0, true, "misses by 0.01x: SSres = 0.0001 * 30"},
      {"2.1*x+1", 1.0 - 0.01 * 30.0 / 20.0, false, "misses by 0.1x: SSres = 0.01 * 30"},
  };
  for (const Case& c : cases) {
    const auto verdict = JudgeModel(c.model, "", setup);
    ASSERT_TRUE(verdict.testR2.has_value()) << c.model;
    EXPECT_NEAR(*verdict.testR2, c.r2, 1e-12) << c.model << ": " << c.why;
    EXPECT_EQ(verdict.accuracySolution, c.accuracy) << c.model << ": " << c.why;
  }
  const auto undefined = JudgeModel("1/(x-2)", "", setup);
  EXPECT_FALSE(undefined.testR2.has_value()) << "no value at x = 2";
  EXPECT_FALSE(undefined.accuracySolution);

  setup.heldOut = {};
  const auto noRows = JudgeModel("2*x+1", "2*x+1", setup);
  EXPECT_FALSE(noRows.testR2.has_value());
  EXPECT_FALSE(noRows.accuracySolution);
  EXPECT_TRUE(noRows.symbolicSolution) << "the law is judged without held-out rows";
}

// ---- The formula of a program -------------------------------------------------------------

// Two genes "*" of head 1 (tail 2), terminals a and b reading the columns x and y.
TEST(ModelFormulaTest, WritesGenesOverTheColumnNames) {
  RunSetup setup = TwoVariableSetup();
  setup.settings.functions = "*";
  setup.settings.geneCount = 2;
  setup.settings.headLength = 1;
  EXPECT_EQ(ModelFormula(setup, "*ab*bb"), "x*y+y*y");
  // One constant a gene: "?" reads the constant its domain's place names.
  setup.settings.constants = 1;
  EXPECT_EQ(ModelFormula(setup, "*a?*?b{0,0/2.5}{0,0/-1.5}"), "x*2.5+(-1.5)*y");
  // A gene that starts with a minus sign is bracketed as a term of the sum.
  setup.settings.functions = "*~";
  EXPECT_EQ(ModelFormula(setup, "~?a*ba{0,0/2.5}{0,0/-1.5}"), "(-2.5)+y*x");
  EXPECT_EQ(ModelFormula(setup, "*a?~??{0,0/2.5}{0,0/-1.5}"), "x*2.5+(-(-1.5))");
  EXPECT_THROW(ModelFormula(setup, "*a?"), std::invalid_argument);
}

// Over a column named Pi, "Pi" reads as that column: the constant pi is written so that
// it reads as pi, and the verdict judges the column, not the constant.
TEST(ModelFormulaTest, WritesPiApartFromAColumnNamedPi) {
  RunSetup setup = TwoVariableSetup();
  setup.settings.functions = std::string("*") + gep::PiSymbol;
  setup.settings.geneCount = 1;
  setup.settings.headLength = 1;
  EXPECT_EQ(ModelFormula(setup, std::string("*a") + gep::PiSymbol), "x*Pi");
  for (const std::string name : {"Pi", "I"}) {
    setup.data.variableNames = {"x", name};
    const std::string formula = ModelFormula(setup, std::string("*a") + gep::PiSymbol);
    const std::string ofColumns = ModelFormula(setup, "*ab");
    EXPECT_EQ(ofColumns, "x*" + name);
    gep::lab::FormulaVariables variables(setup.data.variableNames);
    const std::vector<double> at = {2.0, 5.0};
    EXPECT_NEAR(*variables.ValueAt(variables.Parse(formula), at), 2 * M_PI, 1e-14) << formula;
    EXPECT_NEAR(*variables.ValueAt(variables.Parse(ofColumns), at), 10.0, 1e-14) << ofColumns;
    EXPECT_TRUE(JudgeModel(ofColumns, "x*" + name, setup).symbolicSolution) << name;
    EXPECT_FALSE(JudgeModel(formula, "x*" + name, setup).symbolicSolution) << name;
  }
}

// With linear scaling, the formula is a + b*(sum of the genes) with the a and b the run
// fits: targets 3 + 2*(x*y + y*y) give a = 3 and b = 2.
TEST(ModelFormulaTest, WritesLinearScalingAsTheRunFitsIt) {
  RunSetup setup = TwoVariableSetup();
  setup.settings.functions = "*";
  setup.settings.geneCount = 2;
  setup.settings.headLength = 1;
  setup.settings.constantFitting = "linear-scaling";
  for (std::size_t row = 0; row < setup.data.RowCount(); ++row) {
    const double x = setup.data.variables[0][row];
    const double y = setup.data.variables[1][row];
    setup.data.targets[row] = 3.0 + 2.0 * (x * y + y * y);
  }
  const std::string formula = ModelFormula(setup, "*ab*bb");
  gep::lab::FormulaVariables variables(setup.data.variableNames);
  const GiNaC::ex parsed = variables.Parse(formula);
  // a and b are fitted, so they are 3 and 2 only to rounding: compare values.
  for (std::size_t row = 0; row < setup.data.RowCount(); ++row) {
    const std::vector<double> values = {setup.data.variables[0][row], setup.data.variables[1][row]};
    const auto value = variables.ValueAt(parsed, values);
    ASSERT_TRUE(value.has_value()) << formula;
    EXPECT_NEAR(*value, setup.data.targets[row], 1e-9 * std::abs(setup.data.targets[row])) << formula;
  }
  // Rounded, the model is 3 + 2*(x*y + y^2): the law itself, but neither the plain sum
  // plus a constant nor a multiple of it.
  EXPECT_TRUE(JudgeModel(formula, "3+2*(x*y+y^2)", setup).symbolicSolution) << formula;
  EXPECT_FALSE(JudgeModel(formula, "x*y+y^2", setup).symbolicSolution) << formula;
}

// The formula of best programs of real runs has the values the run's own evaluator gives
// the program, row by row: with and without constants, with linear scaling, over the
// functions whose GiNaC names and forms differ from the listing's (sqrt, exp, sin,
// inverse, square, cube, negation, pi).
TEST(ModelFormulaTest, HasTheProgramsValues) {
  struct Case {
    const char* functions;
    std::int32_t constants;
    const char* fitting;
  };
  const Case cases[] = {
      {"*+-/", 0, "none"},
      {"*+-/QES", 2, "none"},
      {"*+-/QS", 2, "linear-scaling"},
      {"*+-/CAHVUK~@", 1, "none"},
      {"*+/EBV", 0, "linear-scaling"},
  };
  const RunSetup base = TwoVariableSetup();
  for (const Case& c : cases) {
    std::size_t compared = 0;
    RunSetup setup = base;
    setup.settings.functions = c.functions;
    setup.settings.constants = c.constants;
    setup.settings.constantFitting = c.fitting;
    setup.settings.populationSize = 30;
    setup.settings.generationLimit = 8;
    setup.settings.geneCount = 3;
    setup.settings.headLength = 5;
    setup.settings.generator = gep::GeneratorKind::LongPeriod;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      const gep::RunOutcome outcome = gep::RunQuietly(setup.settings, setup.data, seed);
      const std::string program = outcome.bestProgram + outcome.bestConstants;
      const std::string formula = ModelFormula(setup, program);
      std::optional<gep::LinearScaling> scaling;
      if (setup.settings.Fitting() == gep::ConstantFitting::LinearScaling) {
        scaling = gep::lab::ProgramScaling(setup.settings, setup.data, program);
      }
      const std::vector<double> outputs = gep::lab::ProgramValuesByRow(setup.settings, setup.data, program, scaling);
      gep::lab::FormulaVariables variables(setup.data.variableNames);
      const GiNaC::ex parsed = variables.Parse(formula);
      for (std::size_t row = 0; row < setup.data.RowCount(); ++row) {
        const std::vector<double> values = {setup.data.variables[0][row], setup.data.variables[1][row]};
        const auto value = variables.ValueAt(parsed, values);
        const double expected = outputs[row];
        ASSERT_EQ(value.has_value(), !std::isnan(expected)) << formula << " at row " << row;
        if (!value) continue;  // the program has no value here either
        EXPECT_NEAR(*value, expected, 1e-9 * (1.0 + std::abs(expected)))
            << c.functions << " seed " << seed << ": " << formula << " at row " << row;
        ++compared;
      }
    }
    EXPECT_GT(compared, setup.data.RowCount()) << c.functions << ": most rows have values";
  }
}

}  // namespace
