// Genes read as K-expressions, written as formulas and simplified by GiNaC; the
// simplified sum must have the value that the run's own evaluator gives the program.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "lab/batches/batch_runner.h"
#include "lab/reports/algebra.h"
#include "lab/reports/k_expression.h"
#include "lab/reports/program_values.h"

namespace {

using gep::lab::CodingRegion;
using gep::lab::ExpressionTree;
using gep::lab::InfixFormula;
using gep::lab::ReadKExpression;

TEST(KExpressionTest, ReadsGenesLevelByLevel) {
  struct Case {
    const char* gene;
    const char* coding;
    const char* formula;
  };
  const Case cases[] = {
      {"*+-/aaaaaaaaa", "*+-/aaaaa", "(a/a+a)*(a-a)"},
      {"******aaaaaaa", "******aaaaaaa", "a*a*a*a*a*a*a"},
      {"aaaaaaaaaaaaa", "a", "a"},
      {"+aa*aaaaaaaaa", "+aa", "a+a"},
      {"-a-aaaaaaaaaa", "-a-aa", "a-(a-a)"},
      {"/a/aaaaaaaaaa", "/a/aa", "a/(a/a)"},
      {"//aaaaaaaaaaa", "//aaa", "a/a/a"},
      {"*-aaaaaaaaaaa", "*-aaa", "(a-a)*a"},
      {"-+*aaaaaaaaaa", "-+*aaaa", "a+a-a*a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodingRegion(c.gene), c.coding) << c.gene;
    EXPECT_EQ(InfixFormula(ReadKExpression(c.gene)), c.formula) << c.gene;
  }
  EXPECT_THROW(ReadKExpression("*+*"), std::invalid_argument);
  EXPECT_THROW(ReadKExpression("#aaaaaaaaaaaa"), std::invalid_argument) << "no symbol of a gene";
  EXPECT_THROW(ReadKExpression("*RRaaaaaaaaaa"), std::invalid_argument) << "no function or terminal";
}

// Every function of the repertoire, K-expression -> formula -> GiNaC's form; floor,
// ceiling and remainder stay as functions, with a note that says so. The simplified
// form has the values that the run's own evaluator gives the gene.
TEST(AlgebraTest, ReadsWritesAndSimplifiesEveryFunction) {
  struct Case {
    const char* kExpression;
    const char* formula;
    const char* simplified;
    bool kept;  // floor, ceil or rem stay in the simplified form
  };
  const Case cases[] = {
      {"Qa", "sqrt(a)", "sqrt(a)", false},
      {"*Qaa", "sqrt(a)*a", "a^(3/2)", false},
      {"Ea", "exp(a)", "exp(a)", false},
      {"*EEaa", "exp(a)*exp(a)", "exp(2*a)", false},
      {"La", "log(a)", "log(a)", false},
      {"Paa", "a^a", "a^a", false},
      {"P*aaa", "(a*a)^a", "(a^2)^a", false},
      {"PaPaa", "a^(a^a)", "a^(a^a)", false},
      {"PPaaa", "(a^a)^a", "(a^a)^a", false},
      {"P+a/aaa", "(a/a+a)^a", "(a+1)^a", false},
      {"Pa+/aaa", "a^(a/a+a)", "a^(a+1)", false},
      {"Fa", "floor(a)", "floor(a)", true},
      {"+FFaa", "floor(a)+floor(a)", "2*floor(a)", true},
      {"Ta", "ceil(a)", "ceil(a)", true},
      {"F/aa", "floor(a/a)", "1", false},
      {"TFa", "ceil(floor(a))", "floor(a)", true},
      {"%aa", "rem(a,a)", "rem(a,a)", true},
      {"%*a-aaa", "rem((a-a)*a,a)", "rem(0,a)", true},  // undefined where a = 0
      {"-*aQQaa", "sqrt(a)*sqrt(a)-a", "0", false},
      {"+LQa*aa", "log(a)+sqrt(a*a)", "log(a)+sqrt(a^2)", false},
  };
  gep::Settings settings;
  settings.functions = "QFTEL*/%P+-";
  settings.geneCount = 1;
  settings.headLength = 6;
  const gep::DataSet data = gep::OneVariableData("a", {1, 2, 3, 4}, "y", {1, 1, 1, 1});
  for (const auto& c : cases) {
    std::string gene = c.kExpression;
    gene.resize(static_cast<std::size_t>(settings.GeneLength()), 'a');
    const std::vector<ExpressionTree> genes = {ReadKExpression(gene)};
    EXPECT_EQ(CodingRegion(gene), c.kExpression);
    EXPECT_EQ(InfixFormula(genes[0]), c.formula) << c.kExpression;
    const auto formula = gep::lab::SimplifySum(genes);
    EXPECT_EQ(formula.simplified.value_or(formula.note), c.simplified) << c.kExpression;
    EXPECT_EQ(formula.note.find("no canonical form") != std::string::npos, c.kept) << c.kExpression << ": " << formula.note;

    const auto values = gep::lab::EvaluateProgram(settings, data, gene);
    EXPECT_TRUE(values) << c.kExpression;
    for (std::size_t i = 0; values && i < data.RowCount(); ++i) {
      const auto exact = gep::lab::EvaluateSimplified(genes, data.variables[0][i]);
      EXPECT_TRUE(exact) << c.kExpression;
      if (exact) {
        EXPECT_NEAR(*exact, (*values)[i], 1e-9 * std::max(1.0, std::abs(*exact))) << c.kExpression << " case " << i;
      }
    }
  }
}

// Where GiNaC finds no value (a logarithm of 0, 0 to a negative power, a division by 0),
// the formula is shown as it stands with the reason; the run's evaluator finds the gene
// invalid as well.
TEST(AlgebraTest, LeavesFormulasWithoutAValueAsTheyStand) {
  gep::Settings settings;
  settings.functions = "QFTEL*/%P+-";
  settings.geneCount = 1;
  settings.headLength = 6;
  for (const char* kExpression : {"L-aa", "P--aa-/aaaa", "/a-aa", "/aFT-aa"}) {
    std::string gene = kExpression;
    gene.resize(static_cast<std::size_t>(settings.GeneLength()), 'a');
    const auto formula = gep::lab::SimplifySum({ReadKExpression(gene)});
    EXPECT_FALSE(formula.simplified) << kExpression << ": " << formula.simplified.value_or("");
    EXPECT_TRUE(formula.note.starts_with("the algebra library could not simplify it")) << kExpression;
    EXPECT_FALSE(gep::lab::EvaluateProgram(settings, gep::GepFitnessCases(), gene)) << kExpression;
  }
}

std::vector<ExpressionTree> Genes(const std::string& chromosome) {
  std::vector<ExpressionTree> genes;
  for (std::size_t g = 0; g < 7; ++g) genes.push_back(ReadKExpression(chromosome.substr(13 * g, 13)));
  return genes;
}

TEST(AlgebraTest, SimplifiesTheReferenceSolutionToTheTargetPolynomial) {
  // The best program of the reference run that reached 200 at generation 49.
  const std::string best =
      "*+a--*aaaaaaa+*++**aaaaaaa++-/*+aaaaaaa**/**+aaaaaaa/*/+*/aaaaaaa*+-+*+aaaaaaa**-a*+aaaaaaa";
  const auto formula = gep::lab::SimplifySum(Genes(best));
  ASSERT_TRUE(formula.simplified);
  EXPECT_EQ(*formula.simplified, "5*a^4+4*a^3+3*a^2+2*a+1");
}

TEST(AlgebraTest, WritesRationalCoefficientsAndQuotients) {
  const std::string half = "/a+aaaaaaaaaa";     // a/(a+a)
  const std::string inverse = "/a*aaaaaaaaaa";  // a/(a*a)
  const std::string zero = "-aaaaaaaaaaaa";     // a-a
  const std::string fiveA(65, 'a');             // five genes a
  EXPECT_EQ(*gep::lab::SimplifySum(Genes(half + zero + fiveA)).simplified, "5*a+1/2");
  EXPECT_EQ(*gep::lab::SimplifySum(Genes(inverse + half + fiveA)).simplified, "(10*a^2+a+2)/(2*a)");
}

TEST(AlgebraTest, LeavesAFormulaItCannotSimplifyAsItStandsWithANote) {
  // a / (a - a): a division by an expression that is identically zero.
  const std::string chromosome = "/a-aaaaaaaaaa" + std::string(78, 'a');
  const auto formula = gep::lab::SimplifySum(Genes(chromosome));
  EXPECT_FALSE(formula.simplified);
  EXPECT_NE(formula.note, "");
  EXPECT_EQ(formula.unsimplified, "a/(a-a)+a+a+a+a+a+a");
  EXPECT_FALSE(gep::lab::EvaluateSimplified(Genes(chromosome), 3));
  EXPECT_FALSE(gep::lab::EvaluateProgram(gep::Settings{}, gep::GepFitnessCases(), chromosome)) << "the run's evaluator marks it invalid too";
}

// Over many real runs: the simplified sum has the value the run's evaluator computes.
TEST(AlgebraTest, AgreesWithTheRunsEvaluatorOnTheBestProgramsOfManyRuns) {
  for (const auto& result : gep::lab::CollectBatch(gep::RunSetup{}, {100, 115}, 2)) {
    const auto& program = result.outcome.bestProgram;
    const auto values = gep::lab::EvaluateProgram(gep::Settings{}, gep::GepFitnessCases(), program);
    ASSERT_TRUE(values) << program;
    const auto formula = gep::lab::SimplifySum(Genes(program));
    ASSERT_TRUE(formula.simplified) << program << ": " << formula.note;
    for (long a = 1; a <= 10; ++a) {
      const auto exact = gep::lab::EvaluateSimplified(Genes(program), a);
      ASSERT_TRUE(exact) << program;
      EXPECT_NEAR(*exact, (*values)[a - 1], 1e-9 * std::max(1.0, std::abs(*exact))) << program << " at a = " << a;
    }
  }
}

}  // namespace
