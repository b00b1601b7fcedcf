// Formulas of genes holding the constant terminal '?': each '?' is written as the
// constant its place of the gene's domain names, in K-expression order.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/reports/algebra.h"
#include "lab/reports/k_expression.h"

namespace {

using gep::lab::ExpressionTree;

TEST(ConstantFormulaTest, EachConstantLeafTakesTheConstantItsDomainPlaceNames) {
  // "*?+a?": * of ? and (+ of a and ?); the first '?' in reading order is the left
  // operand of *, the second the right operand of +.
  ExpressionTree tree = gep::lab::ReadKExpression("*?+a?aa");
  const std::vector<std::int32_t> domain = {2, 0, 1};
  const std::vector<double> constants = {-1.5, 4.0, 0.25};
  gep::lab::SetConstantValues(tree, domain, constants);
  EXPECT_EQ(gep::lab::InfixFormula(tree), "0.25*(a+(-1.5))");
  const std::vector<ExpressionTree> genes = {tree};
  const gep::lab::SimplifiedFormula sum = gep::lab::SimplifySum(genes, {});
  ASSERT_TRUE(sum.simplified.has_value()) << sum.note;
  EXPECT_EQ(*sum.simplified, "0.25*a-0.375");  // 0.25 (a - 1.5), in GiNaC's notation

  ExpressionTree alone = gep::lab::ReadKExpression("?");
  gep::lab::SetConstantValues(alone, std::vector<std::int32_t>{1}, constants);
  EXPECT_EQ(gep::lab::InfixFormula(alone), "4");

  ExpressionTree tooMany = gep::lab::ReadKExpression("+??");
  EXPECT_THROW(gep::lab::SetConstantValues(tooMany, std::vector<std::int32_t>{0}, constants), std::invalid_argument);
}

}  // namespace
