/*
 * Turns a GiNaC expression into text in Plain, Python or LaTeX notation. Write dispatches on the
 * expression's kind and returns a Piece, the text with how tightly it binds, and callers bracket a
 * piece that binds looser than its position needs. Products, and powers with a negative exponent
 * or a base leading with a minus, are regrouped into a Fraction of a sign, numerator factors and
 * denominator factors before Product writes them. Plain text doubles as the sort key for sum terms
 * and factors, so the output order follows text rather than GiNaC's own term order.
 */
#include "lab/reports/formula_text.h"

#include <ginac/ginac.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

// How tightly a text holds together: an operand that needs more is bracketed. A text with
// a leading sign binds as a sum.
enum Binding { SumBinding = 1, ProductBinding = 2, PowerBinding = 3, AtomBinding = 4 };

// binding holds a Binding value, and any text starting with '-' carries SumBinding.
struct Piece {
  std::string text;
  int binding;
};

// Declared ahead because Write and the writers below call one another recursively.
Piece Write(const GiNaC::ex& e, Notation notation);

std::string Bracketed(const std::string& text, Notation notation) {
  return notation == Notation::Latex ? "\\left(" + text + "\\right)" : "(" + text + ")";
}

// For example, a sum used as the base of a power binds at 1, below AtomBinding, so it is written
// (a+b)^2.
std::string Operand(const GiNaC::ex& e, int binding, Notation notation) {
  const Piece piece = Write(e, notation);
  return piece.binding < binding ? Bracketed(piece.text, notation) : piece.text;
}

std::string PlainText(const GiNaC::ex& e) { return Write(e, Notation::Plain).text; }

// Strips one leading minus so that a term and its negation share a sort key in Sum.
std::string Unsigned(const std::string& text) { return text.starts_with('-') ? text.substr(1) : text; }

// A double in scientific notation as LaTeX writes it: 1.5e-07 as 1.5 \cdot 10^{-7}.
std::string LatexNumber(const std::string& text) {
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  // std::stoi drops the exponent's plus sign and leading zeros: "1.5e-07" gives "1.5 \cdot
  // 10^{-7}" and "2e+10" gives "2 \cdot 10^{10}".
  const int exponent = std::stoi(text.substr(e + 1));
  return text.substr(0, e) + " \\cdot 10^{" + std::to_string(exponent) + "}";
}

Piece Number(const GiNaC::numeric& number, Notation notation) {
  if (!number.is_real()) throw std::domain_error("the formula holds a complex number");
  // A negative number leads with a minus, so it binds as a sum and is bracketed as an operand.
  const int sign = number.is_negative() ? SumBinding : AtomBinding;
  std::ostringstream text;
  if (number.is_integer()) {
    text << number;
    return {text.str(), sign};
  }
  if (number.is_rational()) {
    if (notation == Notation::Latex) {
      std::ostringstream numerator, denominator;
      numerator << GiNaC::abs(number.numer());
      denominator << number.denom();
      // Built by appending: GCC 12 warns (-Wrestrict) on "-" + text.
      std::string fraction(number.is_negative() ? "-" : "");
      fraction.append("\\frac{").append(numerator.str()).append("}{").append(denominator.str()).append("}");
      return {fraction, number.is_negative() ? SumBinding : AtomBinding};
    }
    text << number.numer() << "/" << number.denom();
    // A positive plain fraction such as 1/3 binds as a product, so it is bracketed as an exponent:
    // 2^(1/3).
    return {text.str(), number.is_negative() ? SumBinding : ProductBinding};
  }
  // A real that is not rational is written through its double by ExactNumber, so it reads back as
  // the same double. LaTeX turns an exponent form into a power of ten.
  const std::string exact = ExactNumber(number.to_double());
  return {notation == Notation::Latex ? LatexNumber(exact) : exact, sign};
}

// A single character stays as it is. A longer name goes in \mathrm with underscores escaped: x_1
// gives \mathrm{x\_1}.
std::string LatexName(const std::string& name) {
  if (name.size() == 1) return name;
  std::string escaped;
  for (char c : name) escaped += c == '_' ? std::string("\\_") : std::string(1, c);
  return "\\mathrm{" + escaped + "}";
}

// The degree of a term as a monomial of its variables (0 for anything else), which puts
// the terms of a polynomial by falling degree.
int Degree(const GiNaC::ex& term) {
  if (GiNaC::is_a<GiNaC::symbol>(term)) return 1;
  if (GiNaC::is_a<GiNaC::power>(term) && term.op(1).info(GiNaC::info_flags::posint)) {
    return Degree(term.op(0)) * static_cast<int>(GiNaC::ex_to<GiNaC::numeric>(term.op(1)).to_int());
  }
  if (GiNaC::is_a<GiNaC::mul>(term)) {
    int degree = 0;
    for (std::size_t i = 0; i < term.nops(); ++i) degree += Degree(term.op(i));
    return degree;
  }
  return 0;
}

// Sorts the terms by (minus degree, unsigned plain text), so higher degrees come first and ties go
// alphabetically, then puts the numeric term last. For example, 3+x+x^2 is written x^2 + x + 3.
Piece Sum(const GiNaC::ex& sum, Notation notation) {
  std::vector<std::pair<std::pair<int, std::string>, std::string>> terms;
  std::string constant;
  for (std::size_t i = 0; i < sum.nops(); ++i) {
    const GiNaC::ex term = sum.op(i);
    if (GiNaC::is_a<GiNaC::numeric>(term)) {
      constant = Write(term, notation).text;
    } else {
      terms.push_back({{-Degree(term), Unsigned(PlainText(term))}, Write(term, notation).text});
    }
  }
  std::sort(terms.begin(), terms.end());
  if (!constant.empty()) terms.push_back({{}, constant});
  const bool spaced = notation != Notation::Plain;
  std::string text;
  for (const auto& [key, term] : terms) {
    if (text.empty()) {
      text = term;
    } else if (term.starts_with('-')) {
      text += (spaced ? " - " : "-") + term.substr(1);
    } else {
      text += (spaced ? " + " : "+") + term;
    }
  }
  return {text, SumBinding};
}

// A factor of a product: base^exponent, kept apart so that GiNaC does not take a sign out
// of its base again.
struct Factor {
  GiNaC::ex base;
  GiNaC::ex exponent = 1;
};

// The factors of a product over a fraction bar, each list by its text, a number first.
struct Fraction {
  // Flipped once for each negative number or odd power of a negated sum, so only the parity
  // counts.
  bool negative = false;
  std::vector<Factor> numerator;
  std::vector<Factor> denominator;
};

// Only a sum qualifies, judged by whether its plain text starts with '-'.
bool LeadsWithMinus(const GiNaC::ex& sum) { return GiNaC::is_a<GiNaC::add>(sum) && PlainText(sum).starts_with('-'); }

bool IsNegativeNumber(const GiNaC::ex& x) {
  return GiNaC::is_a<GiNaC::numeric>(x) && GiNaC::ex_to<GiNaC::numeric>(x).is_real() &&
         GiNaC::ex_to<GiNaC::numeric>(x).is_negative();
}

// For example, -2/3 flips negative and puts 2 first in the numerator and 3 first in the
// denominator, and x^-2 goes to the denominator as x^2. A number part equal to 1 is dropped.
void AddFactor(const GiNaC::ex& factor, Fraction& fraction) {
  if (GiNaC::is_a<GiNaC::numeric>(factor)) {
    GiNaC::numeric number = GiNaC::ex_to<GiNaC::numeric>(factor);
    if (number.is_real() && number.is_negative()) {
      fraction.negative = !fraction.negative;
      number = -number;
    }
    if (number.is_rational()) {
      if (!number.numer().is_equal(1)) fraction.numerator.insert(fraction.numerator.begin(), {number.numer()});
      if (!number.denom().is_equal(1)) fraction.denominator.insert(fraction.denominator.begin(), {number.denom()});
    } else {
      fraction.numerator.insert(fraction.numerator.begin(), {number});
    }
    return;
  }
  Factor split{factor};
  if (GiNaC::is_a<GiNaC::power>(factor)) split = {factor.op(0), factor.op(1)};
  // GiNaC takes a sum's sign out as it likes (-(a-b) or (b-a)), following the order it keeps
  // terms in: a sum here leads with a term without a minus sign.
  if (LeadsWithMinus(split.base) && split.exponent.info(GiNaC::info_flags::integer)) {
    // The base is negated only under an integer exponent, where (b-a)^n equals (-1)^n (a-b)^n. For
    // example, (-a+b)^3 becomes -(a-b)^3, and (-a+b)^2 becomes (a-b)^2 with no sign change.
    if (split.exponent.info(GiNaC::info_flags::odd)) fraction.negative = !fraction.negative;
    split.base = -split.base;
  }
  // Only a numeric negative exponent moves a factor below the bar, so x^(-y) stays in the
  // numerator.
  if (IsNegativeNumber(split.exponent)) {
    fraction.denominator.push_back({split.base, -split.exponent});
  } else {
    fraction.numerator.push_back(split);
  }
}

Piece PowerOf(const GiNaC::ex& base, const GiNaC::ex& exponent, Notation notation);

Piece WriteFactor(const Factor& factor, Notation notation) {
  return factor.exponent.is_equal(1) ? Write(factor.base, notation) : PowerOf(factor.base, factor.exponent, notation);
}

// A stable partition keeps the numbers first in the order AddFactor inserted them, then the rest
// are sorted by plain text. For example, y, 2, x becomes 2, x, y.
void SortFactors(std::vector<Factor>& factors) {
  const auto numbers = std::stable_partition(factors.begin(), factors.end(),
                                             [](const Factor& f) { return GiNaC::is_a<GiNaC::numeric>(f.base); });
  std::vector<std::pair<std::string, Factor>> keyed;
  for (auto f = numbers; f != factors.end(); ++f) keyed.emplace_back(WriteFactor(*f, Notation::Plain).text, *f);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  auto place = numbers;
  for (auto& [key, factor] : keyed) *place++ = factor;
}

// In both notations a factor binding looser than a power is bracketed, so sums, products and
// negative numbers are: (a+b)*c.
std::string Factors(const std::vector<Factor>& factors, Notation notation) {
  const int needed = notation == Notation::Latex ? PowerBinding : ProductBinding + 1;
  std::string text;
  for (const Factor& factor : factors) {
    if (!text.empty()) text += notation == Notation::Latex ? " " : "*";
    const Piece piece = WriteFactor(factor, notation);
    text += piece.binding < needed ? Bracketed(piece.text, notation) : piece.text;
  }
  return text;
}

Piece Product(const Fraction& fraction, Notation notation) {
  const std::string sign = fraction.negative ? "-" : "";
  const std::string numerator = fraction.numerator.empty() ? "1" : Factors(fraction.numerator, notation);
  if (fraction.denominator.empty()) {
    // A single unsigned factor keeps its own binding, so a lone power can still be a power's base
    // with correct brackets.
    const bool alone = fraction.numerator.size() == 1 && !fraction.negative;
    return {sign + numerator, alone                 ? WriteFactor(fraction.numerator.front(), notation).binding
                              : fraction.negative ? SumBinding
                                                  : ProductBinding};
  }
  if (notation == Notation::Latex) {
    // The fraction bar groups: a lone sum above or below it needs no brackets.
    const auto part = [&](const std::vector<Factor>& factors) {
      // A single factor is written bare, so a lone sum sits unbracketed over or under the bar.
      return factors.size() == 1 ? WriteFactor(factors.front(), notation).text : Factors(factors, notation);
    };
    return {sign + "\\frac{" + (fraction.numerator.empty() ? "1" : part(fraction.numerator)) + "}{" +
                part(fraction.denominator) + "}",
            fraction.negative ? SumBinding : AtomBinding};
  }
  std::string denominator = Factors(fraction.denominator, notation);
  // The denominator is bracketed when it has several factors or one binding looser than a power:
  // x/(2*y) and x/(a+b), but x/y and x/y^2.
  if (fraction.denominator.size() > 1 || WriteFactor(fraction.denominator.front(), notation).binding < PowerBinding) {
    denominator = Bracketed(denominator, notation);
  }
  return {sign + numerator + "/" + denominator, fraction.negative ? SumBinding : ProductBinding};
}

Piece PowerOf(const GiNaC::ex& base, const GiNaC::ex& exponent, Notation notation) {
  // Only an exponent of exactly 1/2 becomes a square root; other fractional exponents stay powers.
  if (exponent.is_equal(GiNaC::numeric(1, 2))) {
    if (notation == Notation::Latex) return {"\\sqrt{" + Write(base, notation).text + "}", AtomBinding};
    return {std::string(notation == Notation::Python ? "np.sqrt(" : "sqrt(") + Write(base, notation).text + ")", AtomBinding};
  }
  if (notation == Notation::Latex) {
    // The exponent sits in braces, so only the base can need brackets.
    return {Operand(base, AtomBinding, notation) + "^{" + Write(exponent, notation).text + "}", PowerBinding};
  }
  const char* raised = notation == Notation::Python ? "**" : "^";
  // Both operands are bracketed unless they are atoms. For example, 2^(1/3) in Python is written
  // 2**(1/3).
  return {Operand(base, AtomBinding, notation) + raised + Operand(exponent, AtomBinding, notation), PowerBinding};
}

// The name of each function GiNaC may hold in each notation; none where it has none.
struct FunctionNames {
  const char* latex;
  const char* python;
};

// A null LaTeX name marks abs, floor and ceil, which Function writes with their own delimiters.
const std::map<std::string, FunctionNames>& Functions() {
  static const std::map<std::string, FunctionNames> names = {
      {"sin", {"\\sin", "np.sin"}},        {"cos", {"\\cos", "np.cos"}},        {"tan", {"\\tan", "np.tan"}},
      {"tanh", {"\\tanh", "np.tanh"}},     {"asin", {"\\arcsin", "np.arcsin"}}, {"acos", {"\\arccos", "np.arccos"}},
      {"atan", {"\\arctan", "np.arctan"}}, {"exp", {"\\exp", "np.exp"}},        {"log", {"\\ln", "np.log"}},
      {"abs", {nullptr, "np.abs"}},        {"floor", {nullptr, "np.floor"}},    {"ceil", {nullptr, "np.ceil"}},
      // the remainder of truncating division, the sign of the dividend, as C's fmod
      {"rem", {"\\operatorname{rem}", "np.fmod"}},
  };
  return names;
}

Piece Function(const GiNaC::ex& call, Notation notation) {
  const std::string name = GiNaC::ex_to<GiNaC::function>(call).get_name();
  const auto found = Functions().find(name);
  // Any function GiNaC holds outside the table throws, so no formula is written with a name the
  // notation lacks.
  if (found == Functions().end()) throw std::domain_error("the formula holds the function " + name);
  std::string arguments;
  for (std::size_t i = 0; i < call.nops(); ++i) {
    if (i > 0) arguments += notation == Notation::Plain ? "," : ", ";
    arguments += Write(call.op(i), notation).text;
  }
  switch (notation) {
    case Notation::Plain:
      return {name + "(" + arguments + ")", AtomBinding};
    case Notation::Python:
      return {std::string(found->second.python) + "(" + arguments + ")", AtomBinding};
    case Notation::Latex:
      if (name == "abs") return {"\\left|" + arguments + "\\right|", AtomBinding};
      if (name == "floor") return {"\\left\\lfloor " + arguments + "\\right\\rfloor", AtomBinding};
      if (name == "ceil") return {"\\left\\lceil " + arguments + "\\right\\rceil", AtomBinding};
      return {std::string(found->second.latex) + "\\left(" + arguments + "\\right)", AtomBinding};
  }
  return {};
}

Piece Write(const GiNaC::ex& e, Notation notation) {
  if (GiNaC::is_a<GiNaC::numeric>(e)) return Number(GiNaC::ex_to<GiNaC::numeric>(e), notation);
  if (GiNaC::is_a<GiNaC::symbol>(e)) {
    const std::string& name = GiNaC::ex_to<GiNaC::symbol>(e).get_name();
    return {notation == Notation::Latex ? LatexName(name) : name, AtomBinding};
  }
  if (e.is_equal(GiNaC::Pi)) {
    return {notation == Notation::Plain ? "Pi" : notation == Notation::Latex ? "\\pi" : "np.pi", AtomBinding};
  }
  if (GiNaC::is_a<GiNaC::add>(e)) return Sum(e, notation);
  // A power with a negative exponent goes under a fraction bar; one of a sum leading with a
  // minus sign takes it out.
  const bool fraction = GiNaC::is_a<GiNaC::mul>(e) ||
                        (GiNaC::is_a<GiNaC::power>(e) && (IsNegativeNumber(e.op(1)) || LeadsWithMinus(e.op(0))));
  // A product, or a power with a negative number as exponent or a base leading with a minus, is
  // written through Fraction. For example, x^-1 has an empty numerator and is written 1/x.
  if (fraction) {
    Fraction parts;
    if (GiNaC::is_a<GiNaC::mul>(e)) {
      for (std::size_t i = 0; i < e.nops(); ++i) AddFactor(e.op(i), parts);
    } else {
      AddFactor(e, parts);
    }
    SortFactors(parts.numerator);
    SortFactors(parts.denominator);
    return Product(parts, notation);
  }
  // A power reaching this point has a base not leading with a minus and an exponent that is not a
  // negative number.
  if (GiNaC::is_a<GiNaC::power>(e)) return PowerOf(e.op(0), e.op(1), notation);
  if (GiNaC::is_a<GiNaC::function>(e)) return Function(e, notation);
  std::ostringstream text;
  text << e;
  throw std::domain_error("the formula holds a form with no text: " + text.str());
}

}  // namespace

// Throws std::domain_error for a complex number, an unlisted function, or an expression form Write
// has no text for.
std::string CanonicalText(const GiNaC::ex& formula, Notation notation) { return Write(formula, notation).text; }

}  // namespace gep::lab
