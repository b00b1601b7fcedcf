// Genes with constant leaves evaluated by hand: each '?' of the expression, in
// K-expression order, takes the constant its place in the gene's domain names, and the
// variables keep their own columns.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "evaluation/gene_expression.h"
#include "genome/symbols.h"

namespace {

// Functions *+-/ and terminals a, b, c and the constant terminal: codes 1 ... 8.
const gep::SymbolSet Symbols("*+-/", "abc?");

std::vector<std::int32_t> Codes(const std::string& symbols) {
  std::vector<std::int32_t> codes;
  for (char s : symbols) codes.push_back(Symbols.CodeOf(s));
  return codes;
}

struct ConstantCase {
  std::string gene;  // head and tail; the expression is the part its K-expression reads
  std::vector<std::int32_t> domain;
  std::vector<double> expected;  // one a case: (a, b, c) = (1, 3, -1), (2, 5, 4)
};

TEST(EvaluateExpressionWithConstants, EachConstantLeafTakesTheConstantItsDomainPlaceNames) {
  const std::vector<double> constants = {2.5, -1.0, 4.0};
  const std::vector<std::vector<double>> columns = {{1, 2}, {3, 5}, {-1, 4}};
  const gep::CodeTable table(Symbols);
  ASSERT_EQ(table.constantCode, 8);
  ASSERT_EQ(table.terminalCount, 3);
  const gep::LeafValues leaves(table, columns);
  const ConstantCase cases[] = {
      {"+?aab", {2, 0, 1}, {5, 6}},           // 4 + a
      {"*-?b?ab", {2, 0, 1}, {2, 10}},        // (b - 2.5) x 4: the first '?' is the later leaf in the tree
      {"?aa", {2, 0, 1}, {4, 4}},             // a gene that is one constant
      {"/c?", {1, 1, 1}, {1, -4}},            // c / -1
      {"-+?ab??", {1, 2, 0}, {5, 8}},         // (a + b) - (-1); the tail's '?'s are not read
      {"*?*?caaa", {0, 2, 1, 1}, {-10, 40}},  // 2.5 x (4 x c)
      {"+ab?", {0, 0, 0}, {4, 7}},            // no constant leaf: the domain is not read
  };
  for (const ConstantCase& c : cases) {
    const std::vector<std::int32_t> gene = Codes(c.gene);
    const std::int32_t length = gep::ExpressionLength(gene, table);
    ASSERT_GT(length, 0) << c.gene;
    const std::span<const std::int32_t> expression(gene.data(), static_cast<std::size_t>(length));
    std::vector<double> nodeValues(expression.size() * 2, -99.0);
    ASSERT_TRUE(gep::EvaluateExpression(expression, table, leaves, {c.domain, constants}, nodeValues)) << c.gene;
    EXPECT_EQ(std::vector<double>(nodeValues.begin(), nodeValues.begin() + 2), c.expected) << c.gene;
  }
}

// Ten cases take the evaluator's unrolled path; the constants must reach it too.
TEST(EvaluateExpressionWithConstants, TenCasesTakeTheConstantsToo) {
  std::vector<std::vector<double>> columns(3);
  for (int i = 1; i <= 10; ++i) {
    columns[0].push_back(i);
    columns[1].push_back(2 * i);
    columns[2].push_back(-i);
  }
  const gep::CodeTable table(Symbols);
  const gep::LeafValues leaves(table, columns);
  // b x ?2 - ?1 (the leaves by their order in the expression): b x 0.5 - 3.
  const std::vector<std::int32_t> gene = Codes("-*?b?c");
  const std::vector<std::int32_t> domain = {0, 1};
  const std::vector<double> constants = {3.0, 0.5};
  const std::span<const std::int32_t> expression(gene.data(), 5);
  ASSERT_EQ(gep::ExpressionLength(gene, table), 5);
  std::vector<double> nodeValues(5 * 10);
  ASSERT_TRUE(gep::EvaluateExpression(expression, table, leaves, {domain, constants}, nodeValues));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(nodeValues[static_cast<std::size_t>(i - 1)], i - 3.0) << "case " << i;
}

TEST(HoldsConstant, OnlyForAnExpressionWithAConstantLeafOfATableThatHasOne) {
  const gep::CodeTable withConstants(Symbols);
  EXPECT_TRUE(gep::HoldsConstant(Codes("+a?"), withConstants));
  EXPECT_FALSE(gep::HoldsConstant(Codes("+ab"), withConstants));
  const gep::SymbolSet plain("*+-/", "abc");
  const gep::CodeTable withoutConstants(plain);
  EXPECT_EQ(withoutConstants.constantCode, 0);
  EXPECT_EQ(withoutConstants.terminalCount, 3);
  EXPECT_FALSE(gep::HoldsConstant(Codes("+ab"), withoutConstants));
}

}  // namespace
