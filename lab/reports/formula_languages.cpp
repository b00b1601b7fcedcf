#include "lab/reports/formula_languages.h"

#include <ginac/ginac.h>

#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>

#include "lab/reports/algebra.h"

namespace gep::lab {
namespace {

// NumPy's name of each function the canonical form can hold, GiNaC's name first.
const std::map<std::string, std::string>& NumpyNames() {
  static const std::map<std::string, std::string> names = {
      {"sin", "np.sin"},       {"cos", "np.cos"},       {"tan", "np.tan"},       {"tanh", "np.tanh"},
      {"asin", "np.arcsin"},   {"acos", "np.arccos"},   {"atan", "np.arctan"},   {"abs", "np.abs"},
      {"exp", "np.exp"},       {"log", "np.log"},       {"floor", "np.floor"},   {"ceil", "np.ceil"},
      {"rem", "np.fmod"},  // the remainder of truncating division, the sign of the dividend
  };
  return names;
}

std::string NumberText(const GiNaC::numeric& number) {
  std::ostringstream text;
  if (number.is_integer()) {
    text << number;
  } else if (number.is_rational()) {
    text << number.numer() << "/" << number.denom();
  } else if (number.is_real()) {
    text << std::setprecision(17) << number.to_double();
  } else {
    throw std::domain_error("the formula holds a complex number");
  }
  return text.str();
}

// How tightly a Python text holds together: an operand of a tighter operator is bracketed.
enum Binding { SumBinding = 1, ProductBinding = 2, AtomBinding = 4 };

struct PythonText {
  std::string text;
  int binding;
};

PythonText Python(const GiNaC::ex& e);

// `e` as an operand that needs at least `binding`.
std::string Operand(const GiNaC::ex& e, int binding) {
  const PythonText operand = Python(e);
  return operand.binding < binding ? "(" + operand.text + ")" : operand.text;
}

std::string Joined(const GiNaC::ex& e, const char* separator, int binding) {
  std::string text;
  for (std::size_t i = 0; i < e.nops(); ++i) text.append(i == 0 ? "" : separator).append(Operand(e.op(i), binding));
  return text;
}

PythonText Python(const GiNaC::ex& e) {
  if (GiNaC::is_a<GiNaC::numeric>(e)) {
    const GiNaC::numeric& number = GiNaC::ex_to<GiNaC::numeric>(e);
    // A sign or a fraction bar binds as a product does.
    return {NumberText(number), number.is_negative() || !number.is_integer() ? ProductBinding : AtomBinding};
  }
  if (GiNaC::is_a<GiNaC::symbol>(e)) return {GiNaC::ex_to<GiNaC::symbol>(e).get_name(), AtomBinding};
  if (e.is_equal(GiNaC::Pi)) return {"np.pi", AtomBinding};
  if (GiNaC::is_a<GiNaC::add>(e)) return {Joined(e, " + ", SumBinding), SumBinding};
  if (GiNaC::is_a<GiNaC::mul>(e)) return {Joined(e, "*", ProductBinding), ProductBinding};
  // ** binds tighter than a sign: a base or exponent other than an atom is bracketed.
  if (GiNaC::is_a<GiNaC::power>(e)) return {Operand(e.op(0), AtomBinding) + "**" + Operand(e.op(1), AtomBinding), ProductBinding};
  if (GiNaC::is_a<GiNaC::function>(e)) {
    const std::string name = GiNaC::ex_to<GiNaC::function>(e).get_name();
    const auto found = NumpyNames().find(name);
    if (found == NumpyNames().end()) throw std::domain_error("no NumPy function for " + name);
    return {found->second + "(" + Joined(e, ", ", SumBinding) + ")", AtomBinding};
  }
  throw std::domain_error("the formula holds a form with no Python text");
}

}  // namespace

std::optional<FormulaLanguage> FormulaLanguageOfName(std::string_view name) {
  if (name == "latex") return FormulaLanguage::Latex;
  if (name == "c") return FormulaLanguage::C;
  if (name == "python") return FormulaLanguage::Python;
  return std::nullopt;
}

std::string FormulaIn(const std::vector<ExpressionTree>& genes, FormulaLanguage language, const TerminalNames& names) {
  GiNaC::ex sum;
  try {
    sum = CanonicalSumOf(genes, names);
  } catch (const std::exception& failure) {
    throw std::domain_error(std::string("the algebra library could not form the sum: ") + failure.what());
  }
  std::ostringstream text;
  switch (language) {
    case FormulaLanguage::Latex:
      text << GiNaC::latex << sum;
      break;
    case FormulaLanguage::C:
      // <math.h> names pi M_PI.
      text << GiNaC::csrc_double << sum.subs(GiNaC::Pi == GiNaC::symbol("M_PI"));
      break;
    case FormulaLanguage::Python:
      text << Python(sum).text;
      break;
  }
  // GiNaC's LaTeX sets blanks before some symbols, the first included.
  std::string formula = text.str();
  formula.erase(0, formula.find_first_not_of(' '));
  return formula;
}

}  // namespace gep::lab
