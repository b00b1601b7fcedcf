#pragma once
// The program's formula handed to a computer-algebra system (GiNaC): the sum of its
// genes brought to a canonical form, and that form's value at a given input.

#include <optional>
#include <string>
#include <vector>

#include "lab/reports/k_expression.h"

namespace GiNaC {
class ex;
}

namespace gep::lab {

struct SimplifiedFormula {
  // The canonical form in GiNaC's notation, e.g. "5*a^4+4*a^3+3*a^2+2*a+1"; a quotient
  // of two such polynomials in brackets for a rational function; GiNaC's own form of
  // anything else, e.g. "a^(3/2)" for a*sqrt(a). Floor, ceiling and remainder have no
  // canonical form: they stay in it as the functions floor, ceil and rem.
  std::optional<std::string> simplified;
  // Why there is no canonical form (for instance a division by an expression that is
  // identically zero), or which functions the simplified form keeps as they stand;
  // empty otherwise.
  std::string note;
  // The formula as it stands, genes joined by "+", always present.
  std::string unsimplified;
};

// Terminals are symbols named by their names in `names`.
SimplifiedFormula SimplifySum(const std::vector<ExpressionTree>& genes, const TerminalNames& names = {});

// The canonical form of the sum of the genes as a GiNaC expression, each variable a
// symbol named as `names` names it (by its letter when not there); throws std::exception
// where GiNaC cannot form it.
GiNaC::ex CanonicalSumOf(const std::vector<ExpressionTree>& genes, const TerminalNames& names = {});

// The value of the simplified form with every terminal at `input` (exact for a whole
// number), as a double; nothing without one or where it is undefined.
std::optional<double> EvaluateSimplified(const std::vector<ExpressionTree>& genes, double input);

}  // namespace gep::lab
