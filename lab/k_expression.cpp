/*
 * Decodes a gene level by level, from left to right, into a tree of nodes, and prints such a tree
 * as an infix formula with only the needed brackets. Each level's width is the sum of the arities
 * of the level above, and reading stops at a level of width 0. The symbols read form the coding
 * region, and the rest of the gene is ignored.
 */
#include "lab/k_expression.h"

#include <stdexcept>

namespace gep::lab {
namespace {

std::int32_t Arity(char symbol) {
  switch (symbol) {
    case '*':
    case '+':
    case '-':
    case '/': return 2;
    case 'a': return 0;
    default: throw std::invalid_argument(std::string("'") + symbol + "' is not one of * + - / a");
  }
}

int Precedence(char symbol) { return symbol == '+' || symbol == '-' ? 1 : symbol == 'a' ? 3 : 2; }

// The node's formula; `parentPrecedence` and `rightOperand` decide whether it needs brackets.
std::string Format(const ExpressionTree& tree, std::int32_t index, int parentPrecedence, bool rightOperand) {
  const ExpressionNode& node = tree.nodes[static_cast<std::size_t>(index)];
  if (node.children.empty()) return std::string(1, node.symbol);
  const int own = Precedence(node.symbol);
  // The right operand of - and / needs brackets at equal precedence: a-(a+a), a/(a*a).
  std::string text = Format(tree, node.children[0], own, false) + node.symbol +
                     Format(tree, node.children[1], own, node.symbol == '-' || node.symbol == '/');
  // In "a-(a+a)" the + has precedence 1, equal to its parent's, and is a right operand, so it gets
  // brackets. In "(a+a)*a" the + has 1, below the 2 of *, so it gets brackets too.
  const bool brackets = own < parentPrecedence || (rightOperand && own == parentPrecedence);
  return brackets ? "(" + text + ")" : text;
}

}  // namespace

ExpressionTree ReadKExpression(std::string_view gene) {
  ExpressionTree tree;
  std::size_t levelStart = 0;
  std::size_t levelWidth = 1;
  // For "+a-aa" the levels are "+" (width 1), "a-" (width 2) and "aa" (width 0+2), after which the
  // width is 0. The result is five nodes: + gets children 1 and 2, and - gets children 3 and 4.
  while (levelWidth > 0) {
    if (levelStart + levelWidth > gene.size()) throw std::invalid_argument("the gene ends inside its expression");
    std::size_t nextWidth = 0;
    for (std::size_t p = levelStart; p < levelStart + levelWidth; ++p) {
      tree.nodes.push_back(ExpressionNode{gene[p], {}});
      nextWidth += static_cast<std::size_t>(Arity(gene[p]));
    }
    levelStart += levelWidth;
    levelWidth = nextWidth;
  }
  // Children are the next unclaimed nodes in reading order, parent by parent.
  std::size_t nextChild = 1;
  for (ExpressionNode& node : tree.nodes) {
    for (std::int32_t i = 0; i < Arity(node.symbol); ++i) node.children.push_back(static_cast<std::int32_t>(nextChild++));
  }
  return tree;
}

std::string_view CodingRegion(std::string_view gene) { return gene.substr(0, ReadKExpression(gene).nodes.size()); }

std::string InfixFormula(const ExpressionTree& tree) { return Format(tree, 0, 0, false); }

}  // namespace gep::lab
