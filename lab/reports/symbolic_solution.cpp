#include "lab/reports/symbolic_solution.h"

#include <ginac/ginac.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "lab/reports/canonical_forms.h"

namespace gep::lab {
namespace {

bool IsFloat(const GiNaC::ex& formula) {
  if (!GiNaC::is_a<GiNaC::numeric>(formula)) return false;
  const GiNaC::numeric& number = GiNaC::ex_to<GiNaC::numeric>(formula);
  return number.is_real() && !number.is_rational();
}

// The decimal a double's shortest text writes, as an exact rational: 0.1 -> 1/10.
GiNaC::numeric DecimalOf(double value) {
  std::array<char, 64> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific).ptr;
  const std::string written(text.data(), end);
  const std::size_t e = written.find('e');
  std::string digits = written.substr(0, e);
  int exponent = std::stoi(written.substr(e + 1));
  if (const std::size_t point = digits.find('.'); point != std::string::npos) {
    exponent -= static_cast<int>(digits.size() - point - 1);
    digits.erase(point, 1);
  }
  const GiNaC::numeric mantissa(digits.c_str());
  return mantissa * GiNaC::numeric(10).power(exponent);
}

// The whole number nearest to `number`, a half away from 0.
GiNaC::numeric NearestWhole(const GiNaC::numeric& number) {
  const GiNaC::numeric numerator = GiNaC::abs(number.numer());
  const GiNaC::numeric denominator = number.denom();
  const GiNaC::numeric nearest = GiNaC::iquo(GiNaC::numeric(2) * numerator + denominator, GiNaC::numeric(2) * denominator);
  return number.is_negative() ? -nearest : nearest;
}

// A model's float as the benchmarks round it before the symbolic check: 0 below 1e-4
// in size, else its decimal (DecimalOf) to the nearest multiple of 1/1000, an exact
// rational so that GiNaC's arithmetic on it stays exact. Rounding the decimal rather
// than the double keeps 2.0005 from becoming 2.000 by the double's binary error.
GiNaC::numeric RoundedConstant(double value) {
  if (std::abs(value) < 1e-4) return 0;
  const GiNaC::numeric thousand(1000);
  return NearestWhole(DecimalOf(value) * thousand) / thousand;
}

struct RoundFloats : GiNaC::map_function {
  GiNaC::ex operator()(const GiNaC::ex& formula) override {
    if (!IsFloat(formula)) return formula.map(*this);
    const double value = GiNaC::ex_to<GiNaC::numeric>(formula).to_double();
    return std::isfinite(value) ? GiNaC::ex(RoundedConstant(value)) : formula;
  }
};

struct DecimalFloats : GiNaC::map_function {
  GiNaC::ex operator()(const GiNaC::ex& formula) override {
    if (IsFloat(formula)) {
      const double value = GiNaC::ex_to<GiNaC::numeric>(formula).to_double();
      if (std::isfinite(value)) return DecimalOf(value);
      return formula;
    }
    return formula.map(*this);
  }
};

// Identities of real arguments that GiNaC leaves alone, as its symbols may be complex:
// log(exp(u)) = u, and the parity of the even and odd functions, f(-u) = f(u) or
// -f(u), with the argument written as whichever of u and -u GiNaC orders first, so that
// f(x - y) and f(y - x) meet. The variables of a law are real.
struct RealIdentities : GiNaC::map_function {
  GiNaC::ex operator()(const GiNaC::ex& formula) override {
    const GiNaC::ex mapped = formula.map(*this);
    if (!GiNaC::is_a<GiNaC::function>(mapped) || mapped.nops() != 1) return mapped;
    const GiNaC::ex& argument = mapped.op(0);
    if (is_ex_the_function(mapped, GiNaC::log) && is_ex_the_function(argument, GiNaC::exp)) {
      return argument.op(0);
    }
    const bool even = is_ex_the_function(mapped, GiNaC::cos) || is_ex_the_function(mapped, GiNaC::cosh) ||
                      is_ex_the_function(mapped, GiNaC::abs);
    const bool odd = is_ex_the_function(mapped, GiNaC::sin) || is_ex_the_function(mapped, GiNaC::tan) ||
                     is_ex_the_function(mapped, GiNaC::sinh) || is_ex_the_function(mapped, GiNaC::tanh) ||
                     is_ex_the_function(mapped, GiNaC::asin) || is_ex_the_function(mapped, GiNaC::atan);
    const GiNaC::ex negated = -argument;
    if ((!even && !odd) || negated.compare(argument) >= 0) return mapped;
    const GiNaC::ex turned = GiNaC::function(GiNaC::ex_to<GiNaC::function>(mapped).get_serial(), negated);
    return odd ? -turned : turned;
  }
};

// The canonical form with the real identities applied, and brought to it again where
// they changed it.
GiNaC::ex RealCanonicalForm(const GiNaC::ex& formula, bool expanded) {
  const GiNaC::ex form = CanonicalForm(formula, expanded);
  const GiNaC::ex real = RealIdentities{}(form);
  return real.is_equal(form) ? form : CanonicalForm(real, expanded);
}

// How far apart two values may be and still count as the same constant: evaluation in
// 17 digits leaves errors near 1e-16 of the values combined; a solution's difference or
// ratio stays far inside this, a near miss (x^2 + 0.01*x against x^2) far outside.
bool NearlyEqual(double a, double b, double scale) { return std::abs(a - b) <= 1e-6 * scale; }

// A value and the size of what it was computed from, by which its error scales.
struct Sample {
  double value = 0.0;
  double scale = 0.0;
};

// Whether some value differs from the first by more than their errors can explain;
// fewer than two values do not.
bool Varies(const std::vector<Sample>& samples) {
  for (const Sample& sample : samples) {
    if (!NearlyEqual(sample.value, samples.front().value, sample.scale + samples.front().scale)) return true;
  }
  return false;
}

// Whether GiNaC shows model - truth (`ratio` false) or model / truth (`ratio` true, then
// nonzero) to be constant.
bool ShowsConstant(const GiNaC::ex& model, const GiNaC::ex& truth, bool ratio) {
  try {
    const GiNaC::ex formula = ratio ? model / truth : model - truth;
    for (const bool expanded : {true, false}) {
      const GiNaC::ex form = RealCanonicalForm(formula, expanded);
      if (!HasVariable(form) && !(ratio && form.is_zero())) return true;
    }
  } catch (const std::exception&) {
    // a division by an expression that is identically zero
  }
  return false;
}

}  // namespace

std::vector<double> RowValues(const DataSet& data, std::size_t row) {
  std::vector<double> values;
  for (const std::vector<double>& column : data.variables) values.push_back(column[row]);
  return values;
}

std::optional<GiNaC::ex> RoundedModel(const GiNaC::ex& model) {
  try {
    return RoundFloats{}(model);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

GiNaC::ex ExactTruth(const GiNaC::ex& truth) {
  try {
    return DecimalFloats{}(truth);
  } catch (const std::exception&) {
    return truth;
  }
}

ConstantChances NumericChances(const GiNaC::ex& rounded, const GiNaC::ex& exactTruth,
                               const FormulaVariables& variables, const DataSet& data) {
  constexpr std::size_t Points = 8;
  std::vector<Sample> differences;
  std::vector<Sample> ratios;
  const std::size_t step = std::max<std::size_t>(1, data.RowCount() / Points);
  for (std::size_t row = 0; row < data.RowCount() && differences.size() < Points; row += step) {
    const std::vector<double> values = RowValues(data, row);
    const auto m = variables.ValueAt(rounded, values);
    const auto t = variables.ValueAt(exactTruth, values);
    if (!m || !t) continue;
    differences.push_back({*m - *t, std::abs(*m) + std::abs(*t)});
    if (*t != 0.0) ratios.push_back({*m / *t, std::abs(*m / *t)});
  }
  return {!Varies(differences), !Varies(ratios)};
}

bool AlgebraShowsSolution(const GiNaC::ex& rounded, const GiNaC::ex& exactTruth, ConstantChances tried) {
  return (tried.difference && ShowsConstant(rounded, exactTruth, false)) ||
         (tried.ratio && ShowsConstant(rounded, exactTruth, true));
}

bool IsSymbolicSolution(const GiNaC::ex& model, const GiNaC::ex& truth, const FormulaVariables& variables,
                        const DataSet& data) {
  const auto rounded = RoundedModel(model);
  if (!rounded) return false;
  const GiNaC::ex exactTruth = ExactTruth(truth);
  if (!HasVariable(*rounded) && HasVariable(exactTruth)) return false;
  const ConstantChances chances = NumericChances(*rounded, exactTruth, variables, data);
  if (!chances.difference && !chances.ratio) return false;
  if (NodeCount(*rounded) > LargestJudgedModel) return false;
  return AlgebraShowsSolution(*rounded, exactTruth, chances);
}

}  // namespace gep::lab
