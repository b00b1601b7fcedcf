// Genes read as K-expressions, written as formulas and simplified by GiNaC; the
// simplified sum must have the value that the run's own evaluator gives the program.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "lab/algebra.h"
#include "lab/batch_runner.h"
#include "lab/k_expression.h"
#include "lab/program_values.h"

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
  EXPECT_THROW(ReadKExpression("Qaaaaaaaaaaaa"), std::invalid_argument);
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
  EXPECT_FALSE(gep::lab::EvaluateProgram(gep::Settings{}, chromosome)) << "the run's evaluator marks it invalid too";
}

// Over many real runs: the simplified sum has the value the run's evaluator computes.
TEST(AlgebraTest, AgreesWithTheRunsEvaluatorOnTheBestProgramsOfManyRuns) {
  for (const auto& result : gep::lab::CollectBatch(gep::Settings{}, {100, 115}, 2)) {
    const auto& program = result.outcome.bestProgram;
    const auto values = gep::lab::EvaluateProgram(gep::Settings{}, program);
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
