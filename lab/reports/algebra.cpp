#include "lab/reports/algebra.h"

#include <ginac/ginac.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "genome/symbols.h"
#include "lab/reports/formula_text.h"

namespace gep::lab {
namespace {

// Floor, ceiling and the remainder of truncating division, which GiNaC does not know:
// functions it keeps as they stand, worked out only for numbers.
namespace kept {
DECLARE_FUNCTION_1P(floor)
DECLARE_FUNCTION_1P(ceil)
DECLARE_FUNCTION_2P(rem)
}  // namespace kept

bool IsWhole(const GiNaC::ex& x) { return GiNaC::is_a<GiNaC::numeric>(x) && GiNaC::ex_to<GiNaC::numeric>(x).is_integer(); }
bool IsRealNumber(const GiNaC::ex& x) { return GiNaC::is_a<GiNaC::numeric>(x) && GiNaC::ex_to<GiNaC::numeric>(x).is_real(); }
double ToDouble(const GiNaC::ex& x) { return GiNaC::ex_to<GiNaC::numeric>(x).to_double(); }

// A whole number, floor and ceiling included, is its own floor and ceiling.
bool IsWholeValued(const GiNaC::ex& x) {
  return IsWhole(x) || is_ex_the_function(x, kept::floor) || is_ex_the_function(x, kept::ceil);
}

GiNaC::ex FloorEval(const GiNaC::ex& x) { return IsWholeValued(x) ? x : kept::floor(x).hold(); }
GiNaC::ex FloorEvalf(const GiNaC::ex& x) {
  return IsRealNumber(x) ? GiNaC::ex(GiNaC::numeric(std::floor(ToDouble(x)))) : kept::floor(x).hold();
}
GiNaC::ex CeilEval(const GiNaC::ex& x) { return IsWholeValued(x) ? x : kept::ceil(x).hold(); }
GiNaC::ex CeilEvalf(const GiNaC::ex& x) {
  return IsRealNumber(x) ? GiNaC::ex(GiNaC::numeric(std::ceil(ToDouble(x)))) : kept::ceil(x).hold();
}
// The sign of the dividend, as the truncating division of whole numbers gives it.
GiNaC::ex RemEval(const GiNaC::ex& x, const GiNaC::ex& y) {
  if (IsWhole(x) && IsWhole(y) && !y.is_zero()) {
    return GiNaC::irem(GiNaC::ex_to<GiNaC::numeric>(x), GiNaC::ex_to<GiNaC::numeric>(y));
  }
  return kept::rem(x, y).hold();
}
GiNaC::ex RemEvalf(const GiNaC::ex& x, const GiNaC::ex& y) {
  if (IsRealNumber(x) && IsRealNumber(y) && std::trunc(ToDouble(x)) == ToDouble(x) &&
      std::trunc(ToDouble(y)) == ToDouble(y) && ToDouble(y) != 0.0) {
    return GiNaC::numeric(std::fmod(ToDouble(x), ToDouble(y)));
  }
  return kept::rem(x, y).hold();
}

// In C the remainder of truncating division is fmod.
void RemPrintC(const GiNaC::ex& x, const GiNaC::ex& y, const GiNaC::print_context& c) {
  c.s << "fmod(";
  x.print(c);
  c.s << ",";
  y.print(c);
  c.s << ")";
}

namespace kept {
REGISTER_FUNCTION(floor, eval_func(FloorEval).evalf_func(FloorEvalf))
REGISTER_FUNCTION(ceil, eval_func(CeilEval).evalf_func(CeilEvalf))
REGISTER_FUNCTION(rem, eval_func(RemEval).evalf_func(RemEvalf).print_func<GiNaC::print_csrc>(RemPrintC))
}  // namespace kept

// One symbol per terminal name: its column's name, or its letter. Real: abs(a)^2 is a^2,
// not a*conjugate(a).
const GiNaC::symbol& Variable(const std::string& name) {
  static std::map<std::string, GiNaC::realsymbol> symbols;
  const auto found = symbols.find(name);
  if (found != symbols.end()) return found->second;
  return symbols.emplace(name, GiNaC::realsymbol(name)).first->second;
}

const GiNaC::symbol& Variable(char terminal, const TerminalNames& names) {
  return Variable(NameOfTerminal(names, terminal));
}

// Whole numbers a double holds exactly.
constexpr double LargestExactWhole = 9007199254740992.0;  // 2^53

// A constant as an exact integer where it is whole, so that (-10)^(-9) is the rational
// -1/10^9 rather than a power GiNaC works out through complex logarithms.
GiNaC::ex Constant(double value) {
  if (std::trunc(value) == value && std::fabs(value) <= LargestExactWhole) {
    return GiNaC::numeric(static_cast<long>(value));
  }
  return GiNaC::numeric(value);
}

// Beyond this whole exponent a power of a variable stays unexpanded (its exponent a float
// to GiNaC, written the same): (a+b)^1000 expanded would take very long.
constexpr double LargestExpandedExponent = 16;
// Beyond this whole exponent a power of a number is worked out as a double: the exact
// number would have thousands of digits, and a double cannot hold it anyway.
constexpr double LargestExactExponent = 1100;

GiNaC::ex Power(const GiNaC::ex& base, const GiNaC::ex& exponent) {
  if (!IsWhole(exponent)) return GiNaC::pow(base, exponent);
  const GiNaC::numeric& whole = GiNaC::ex_to<GiNaC::numeric>(exponent);
  if (IsRealNumber(base)) {
    if (std::fabs(whole.to_double()) <= LargestExactExponent) return GiNaC::pow(base, exponent);
    const double value = std::pow(ToDouble(base), whole.to_double());
    if (!std::isfinite(value)) throw std::domain_error("a power overflows");
    return GiNaC::numeric(value);
  }
  if (std::fabs(whole.to_double()) <= LargestExpandedExponent) return GiNaC::pow(base, exponent);
  return GiNaC::pow(base, GiNaC::numeric(whole.to_double()));
}

GiNaC::ex ToExpression(const ExpressionTree& tree, std::int32_t index, const TerminalNames& names) {
  const ExpressionNode& node = tree.nodes[static_cast<std::size_t>(index)];
  if (node.children.empty()) {
    if (node.symbol == ConstantTerminal) return Constant(node.value);
    return node.symbol == PiSymbol ? GiNaC::ex(GiNaC::Pi) : GiNaC::ex(Variable(node.symbol, names));
  }
  const GiNaC::ex x = ToExpression(tree, node.children[0], names);
  const auto y = [&] { return ToExpression(tree, node.children[1], names); };
  switch (node.symbol) {
    case 'Q': return GiNaC::sqrt(x);
    case 'F': return kept::floor(x);
    case 'T': return kept::ceil(x);
    case 'E': return GiNaC::exp(x);
    case 'L': return GiNaC::log(x);  // GiNaC throws at log(0)
    case 'S': return GiNaC::sin(x);
    case 'C': return GiNaC::cos(x);
    case 'N': return GiNaC::tan(x);
    case 'H': return GiNaC::tanh(x);
    case 'I': return GiNaC::asin(x);
    case 'O': return GiNaC::acos(x);
    case 'A': return GiNaC::atan(x);
    case 'B': return GiNaC::abs(x);
    case 'V': return 1 / x;  // GiNaC throws when x is identically zero
    case 'U': return GiNaC::pow(x, 2);
    case 'K': return GiNaC::pow(x, 3);
    case '~': return -x;
    case '*': return x * y();
    case '/': return x / y();  // GiNaC throws when the divisor is identically zero
    case '%': return kept::rem(x, y());
    case 'P': {
      // 0 to a negative power is refused here: GiNaC's own refusal loses the power it built.
      const GiNaC::ex exponent = y();
      if (x.is_zero() && GiNaC::is_a<GiNaC::numeric>(exponent)) {
        if (exponent.is_zero()) return 1;  // as the run's evaluator computes 0^0
        if (GiNaC::ex_to<GiNaC::numeric>(exponent).is_negative()) throw std::domain_error("0 to a negative power");
      }
      return Power(x, exponent);
    }
    case '+': return x + y();
    default: return x - y();
  }
}

// Every value of a program is real (where it has one): the conjugate GiNaC writes where it
// cannot tell, as in abs(sqrt(a))^2, is the value itself.
struct RealParts : GiNaC::map_function {
  GiNaC::ex operator()(const GiNaC::ex& e) override {
    if (GiNaC::is_a<GiNaC::function>(e) && GiNaC::ex_to<GiNaC::function>(e).get_name() == "conjugate") {
      return (*this)(e.op(0));
    }
    return e.map(*this);
  }
};

// The sum of the genes as a reduced quotient of two expanded polynomials (or of two
// expressions that are not polynomials). What is not rational (a power with a
// non-numeric exponent, exp, log, the kept functions) takes part as a symbol of its
// own: GiNaC's normal form of a nested power itself gives a wrong result,
// (a^a)^a -> a^a. The denominator's first term as CanonicalText writes it has no minus
// sign: GiNaC's own choice of sign follows the order it keeps terms in.
GiNaC::ex CanonicalSum(const std::vector<ExpressionTree>& genes, const TerminalNames& names) {
  GiNaC::ex sum = 0;
  for (const ExpressionTree& gene : genes) sum += ToExpression(gene, 0, names);
  RealParts real;
  sum = real(sum);
  GiNaC::exmap replaced;
  const GiNaC::ex rational = sum.to_rational(replaced);
  const GiNaC::ex quotient = GiNaC::normal(rational).numer_denom();
  GiNaC::ex numerator = quotient.op(0).expand().subs(replaced);
  GiNaC::ex denominator = quotient.op(1).expand().subs(replaced);
  if (CanonicalText(denominator, Notation::Plain).starts_with('-')) {
    numerator = (-numerator).expand();
    denominator = (-denominator).expand();
  }
  return denominator.is_equal(1) ? numerator : numerator * GiNaC::pow(denominator, -1);
}

// The letters of the variables the genes use (pi is a number).
std::vector<char> Terminals(const std::vector<ExpressionTree>& genes) {
  std::vector<char> terminals;
  for (const ExpressionTree& gene : genes) {
    for (const ExpressionNode& node : gene.nodes) {
      if (node.children.empty() && !IsConstantSymbol(node.symbol) && node.symbol != ConstantTerminal &&
          std::find(terminals.begin(), terminals.end(), node.symbol) == terminals.end()) {
        terminals.push_back(node.symbol);
      }
    }
  }
  return terminals;
}

// The names of the kept functions that the form still holds, e.g. "floor and rem".
std::string KeptFunctions(const std::string& text) {
  std::vector<std::string> found;
  for (const char* name : {"floor", "ceil", "rem"}) {
    if (text.find(std::string(name) + "(") != std::string::npos) found.emplace_back(name);
  }
  std::string list;
  for (std::size_t i = 0; i < found.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
  }
  return list;
}

std::string UnsimplifiedText(const std::vector<ExpressionTree>& genes, const TerminalNames& names) {
  std::string text;
  for (const ExpressionTree& gene : genes) {
    if (!text.empty()) text += "+";
    text += InfixFormula(gene, names);  // as a right operand of + no gene needs brackets
  }
  return text;
}

}  // namespace

SimplifiedFormula SimplifySum(const std::vector<ExpressionTree>& genes, const TerminalNames& names) {
  SimplifiedFormula result;
  result.unsimplified = UnsimplifiedText(genes, names);
  try {
    result.simplified = CanonicalText(CanonicalSum(genes, names), Notation::Plain);
    const std::string kept = KeptFunctions(*result.simplified);
    if (!kept.empty()) {
      result.note = kept + (kept.find(' ') == std::string::npos ? " stays a function" : " stay functions") +
                    ": the algebra library has no canonical form for floor, ceiling or remainder";
    }
  } catch (const std::exception& failure) {
    result.note = std::string("the algebra library could not simplify it: ") + failure.what();
  }
  return result;
}

GiNaC::ex CanonicalSumOf(const std::vector<ExpressionTree>& genes, const TerminalNames& names) {
  return CanonicalSum(genes, names);
}

std::optional<double> EvaluateSimplified(const std::vector<ExpressionTree>& genes, double input) {
  try {
    const GiNaC::ex x = std::trunc(input) == input && std::abs(input) < 1e15
                            ? GiNaC::numeric(static_cast<long>(input))
                            : GiNaC::numeric(input);
    GiNaC::exmap values;
    for (char terminal : Terminals(genes)) values[Variable(terminal, {})] = x;
    const GiNaC::ex value = CanonicalSum(genes, {}).subs(values).evalf();
    if (!GiNaC::is_a<GiNaC::numeric>(value) || !GiNaC::ex_to<GiNaC::numeric>(value).is_real()) return std::nullopt;
    return GiNaC::ex_to<GiNaC::numeric>(value).to_double();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace gep::lab
