#pragma once
// The program's formula handed to a computer-algebra system (GiNaC): the sum of its
// genes brought to a canonical form, and that form's value at a given a.

#include <optional>
#include <string>
#include <vector>

#include "lab/k_expression.h"

namespace gep::lab {

struct SimplifiedFormula {
  // The canonical form in GiNaC's notation, e.g. "5*a^4+4*a^3+3*a^2+2*a+1"; a
  // quotient of two such polynomials in brackets when the formula is not a polynomial.
  std::optional<std::string> simplified;
  // Why there is no canonical form (for instance a division by an expression that is
  // identically zero); empty when there is one.
  std::string note;
  // The formula as it stands, genes joined by "+", always present.
  std::string unsimplified;
};

SimplifiedFormula SimplifySum(const std::vector<ExpressionTree>& genes);

// The exact value of the simplified form at the whole number a, as a double; nothing without one or
// where it is undefined.
std::optional<double> EvaluateSimplified(const std::vector<ExpressionTree>& genes, long a);

}  // namespace gep::lab
