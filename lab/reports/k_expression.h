#pragma once
// A gene read as a K-expression: the expression tree its symbols spell level by level,
// and that tree written the usual way, as an infix formula.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gep::lab {

struct ExpressionNode {
  char symbol = 'a';
  std::vector<std::int32_t> children;  // indices into ExpressionTree::nodes, left to right
  double value = 0.0;  // the constant a constant terminal '?' takes (SetConstantValues)
};

// The names formulas give terminals, by letter: the columns of the data they stand for.
// A terminal without one is written as its letter.
using TerminalNames = std::map<char, std::string>;

// The name of `terminal` in `names`, or its letter.
std::string NameOfTerminal(const TerminalNames& names, char terminal);

// The nodes in reading order; node 0 is the root.
struct ExpressionTree {
  std::vector<ExpressionNode> nodes;
};

// Reads a gene of functions of the repertoire (FunctionRepertoire) and terminals (lower-case
// letters and the constant pi): the root is its first symbol, each further level takes as many symbols as
// the level above has arguments. Symbols after the last level play no part. Throws
// std::invalid_argument for another symbol or a gene too short for its expression.
ExpressionTree ReadKExpression(std::string_view gene);

// Each constant terminal '?' of the tree takes its value: the k-th in reading order (the
// K-expression's order) the constant that place k of the gene's domain names. Throws
// std::invalid_argument when the domain is shorter than the constant leaves.
void SetConstantValues(ExpressionTree& tree, std::span<const std::int32_t> domain, std::span<const double> constants);

// The symbols the expression uses: the gene's coding region.
std::string_view CodingRegion(std::string_view gene);

// The formula with the fewest brackets that keep its meaning, e.g. "a*a+a/(a-a)".
// + - * / are written between their operands and P as ^ (x^y, of the highest
// precedence; a power operand of ^ is bracketed); the one-argument functions as
// sqrt(x), floor(x), ceil(x), exp(x), log(x) (natural), sin(x), cos(x), tan(x), tanh(x),
// asin(x), acos(x), atan(x), abs(x), and % as rem(x,y), the remainder of the truncating
// division of whole numbers; the inverse as 1/x, square and cube as x^2 and x^3, the
// negation as -x and the constant as pi; a constant terminal '?' as its value, the
// shortest text that reads back as it, bracketed when negative inside a formula.
// Terminals are written by their names in `names`.
std::string InfixFormula(const ExpressionTree& tree, const TerminalNames& names = {});

// The name a function of the repertoire is written with where it is written as a call,
// name(x) or name(x,y), as GiNaC names it ("sqrt", "sin"; "floor", "ceil" and "rem" for
// the functions GiNaC has no form of); none for the functions written as operators.
const char* CallName(char symbol);

}  // namespace gep::lab
