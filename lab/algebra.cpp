/*
 * Turns each gene's expression tree into a GiNaC expression over the single symbol a and sums the
 * genes. It normalizes the sum to a reduced quotient and prints it as polynomials by falling
 * degree. The same sum can also be evaluated at a whole number. GiNaC exceptions become a note or
 * an empty result rather than escaping.
 */
#include "lab/algebra.h"

#include <ginac/ginac.h>

#include <sstream>

namespace gep::lab {
namespace {

// Every call returns the same symbol object, so the trees, coeff and subs all refer to one
// variable; a fresh symbol with the same name would be a different variable to GiNaC.
const GiNaC::symbol& VariableA() {
  static const GiNaC::symbol a("a");
  return a;
}

GiNaC::ex ToExpression(const ExpressionTree& tree, std::int32_t index) {
  const ExpressionNode& node = tree.nodes[static_cast<std::size_t>(index)];
  // Any leaf reads as a. A node with children is taken as binary, and any symbol other than * + -
  // is treated as division.
  if (node.children.empty()) return VariableA();
  const GiNaC::ex x = ToExpression(tree, node.children[0]);
  const GiNaC::ex y = ToExpression(tree, node.children[1]);
  switch (node.symbol) {
    case '*': return x * y;
    case '+': return x + y;
    case '-': return x - y;
    default: return x / y;  // GiNaC throws when y is identically zero
  }
}

// The sum of the genes as a reduced quotient of two expanded polynomials.
GiNaC::ex CanonicalSum(const std::vector<ExpressionTree>& genes) {
  GiNaC::ex sum = 0;
  for (const ExpressionTree& gene : genes) sum += ToExpression(gene, 0);
  return GiNaC::normal(sum);
}

// A polynomial in a with its terms by falling degree: 5*a^4+4*a^3+3*a^2+2*a+1.
std::string PolynomialText(const GiNaC::ex& polynomial) {
  const GiNaC::ex expanded = polynomial.expand();
  const GiNaC::symbol& a = VariableA();
  std::ostringstream text;
  bool first = true;
  // Runs from the highest degree to the lowest, skipping zero coefficients: for 3*a^2+1, degree 1
  // is skipped and the text is "3*a^2+1".
  for (int degree = expanded.degree(a); degree >= expanded.ldegree(a); --degree) {
    const GiNaC::ex coefficient = expanded.coeff(a, degree);
    if (coefficient.is_zero()) continue;
    const GiNaC::ex term = degree == 0 ? coefficient : coefficient * GiNaC::pow(a, degree);
    std::ostringstream termText;
    termText << term;
    const std::string piece = termText.str();
    // The '+' goes only between terms, and is left out before a piece that already starts with
    // '-', giving "a^2-2*a".
    if (!first && !piece.starts_with('-')) text << '+';
    text << piece;
    first = false;
  }
  // If every coefficient was zero, nothing was written, so "0" stands in for the empty text.
  return first ? "0" : text.str();
}

std::string UnsimplifiedText(const std::vector<ExpressionTree>& genes) {
  std::string text;
  for (const ExpressionTree& gene : genes) {
    if (!text.empty()) text += "+";
    text += InfixFormula(gene);  // as a right operand of + no gene needs brackets
  }
  return text;
}

}  // namespace

SimplifiedFormula SimplifySum(const std::vector<ExpressionTree>& genes) {
  SimplifiedFormula result;
  result.unsimplified = UnsimplifiedText(genes);
  try {
    const GiNaC::ex canonical = CanonicalSum(genes);
    const GiNaC::ex numerator = canonical.numer();
    const GiNaC::ex denominator = canonical.denom();
    // A numeric denominator means the sum is a polynomial, whose rational coefficients print
    // inside its terms. Otherwise both parts are printed as a bracketed quotient.
    if (GiNaC::is_a<GiNaC::numeric>(denominator)) {
      result.simplified = PolynomialText(canonical);
    } else {
      result.simplified = std::string("(").append(PolynomialText(numerator)) + ")/(" + PolynomialText(denominator) + ")";
    }
  } catch (const std::exception& failure) {
    result.note = std::string("the algebra library could not simplify it: ") + failure.what();
  }
  return result;
}

std::optional<double> EvaluateSimplified(const std::vector<ExpressionTree>& genes, long a) {
  try {
    // When the substitution makes a denominator zero, GiNaC throws and the result is empty. A
    // value that evalf leaves non-numeric also gives nothing.
    const GiNaC::ex value = CanonicalSum(genes).subs(VariableA() == GiNaC::numeric(a)).evalf();
    if (!GiNaC::is_a<GiNaC::numeric>(value)) return std::nullopt;
    return GiNaC::ex_to<GiNaC::numeric>(value).to_double();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace gep::lab
