#pragma once
// Formulas in GiNaC's notation (^, sqrt, exp, log, sin, Pi, ...) over a data set's
// variables, named as its columns are: a problem's known law, or a model's formula read
// back. Every formula read through one FormulaVariables shares its symbols, so two of
// them can be subtracted, divided and simplified together.

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace GiNaC {
class ex;
}

namespace gep::lab {

// A formula that does not parse, or names something that is no variable; what() says
// which and what is allowed.
class FormulaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FormulaVariables {
 public:
  explicit FormulaVariables(std::vector<std::string> names);
  ~FormulaVariables();
  FormulaVariables(const FormulaVariables&) = delete;
  FormulaVariables& operator=(const FormulaVariables&) = delete;

  const std::vector<std::string>& Names() const { return names_; }

  // The formula as an expression over these variables' symbols. Throws FormulaError for
  // text GiNaC cannot parse ("does not parse: ...") and for a name that is neither a
  // variable nor one of GiNaC's functions and constants ("names q, which is no
  // variable; the variables are x, y").
  GiNaC::ex Parse(const std::string& formula) const;

  // The formula's value with each variable at `values` (in Names() order), evaluated by
  // GiNaC in 17 digits and rounded to a double: the same on every build. Nothing where
  // it is undefined (a pole, a logarithm of 0), complex or not finite.
  std::optional<double> ValueAt(const GiNaC::ex& formula, std::span<const double> values) const;

 private:
  struct Symbols;
  std::vector<std::string> names_;
  std::unique_ptr<Symbols> symbols_;
};

}  // namespace gep::lab
