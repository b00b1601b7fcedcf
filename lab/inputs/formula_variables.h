#pragma once
// Formulas in GiNaC's notation (^, sqrt, exp, log, sin, Pi, ...) over a data set's
// variables, named as its columns are: a problem's known law, or a model's formula read
// back. Every formula read through one FormulaVariables shares its symbols, so two of
// them can be subtracted, divided and simplified together.

#include <cstdint>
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

// The deepest a formula may nest: GiNaC's reader and algebra recurse once a level or
// more, and past some thousands levels overflow the stack. No law nests near this.
inline constexpr std::int64_t DeepestFormula = 1000;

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
  // variable; the variables are x, y") and for a formula nested deeper than
  // DeepestFormula. A variable named as one of GiNaC's constants (I, Pi, Euler,
  // Catalan) or functions (sin, exp, ...) is the variable wherever the name is not
  // called as a function: over a variable Pi, "Pi" is that variable, no longer 3.14159...
  GiNaC::ex Parse(const std::string& formula) const;

  // The formula's value with each variable at `values` (in Names() order), evaluated by
  // GiNaC in 17 digits and rounded to a double: the same on every build. Nothing where
  // it is undefined (a pole, a logarithm of 0, a subnormal value of a variable, which
  // GiNaC's numbers cannot hold), complex or not finite.
  std::optional<double> ValueAt(const GiNaC::ex& formula, std::span<const double> values) const;

  // Why a formula has no value at a point, or none (a value).
  enum class Lack { None, Undefined, Complex, Overflow };
  struct Value {
    std::optional<double> value;
    Lack lack = Lack::None;  // Overflow: real, but beyond the largest double
  };
  // ValueAt, with the reason where there is no value.
  Value EvaluateAt(const GiNaC::ex& formula, std::span<const double> values) const;

 private:
  struct Symbols;
  std::vector<std::string> names_;
  std::unique_ptr<Symbols> symbols_;
};

}  // namespace gep::lab
