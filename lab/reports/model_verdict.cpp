#include "lab/reports/model_verdict.h"

#include <ginac/ginac.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "genome/symbols.h"
#include "lab/inputs/formula_variables.h"
#include "lab/reports/fit_figures.h"
#include "lab/reports/program_genes.h"
#include "lab/reports/program_values.h"
#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

// ---- The program's formula as text ----------------------------------------------------

// GiNaC's name of a function of the repertoire called as name(x) or name(x,y); floor,
// ceil and rem are the names the show command gives them.
const char* FunctionName(char symbol) {
  switch (symbol) {
    case 'Q': return "sqrt";
    case 'F': return "floor";
    case 'T': return "ceil";
    case 'E': return "exp";
    case 'L': return "log";
    case '%': return "rem";
    case 'S': return "sin";
    case 'C': return "cos";
    case 'N': return "tan";
    case 'H': return "tanh";
    case 'I': return "asin";
    case 'O': return "acos";
    case 'A': return "atan";
    case 'B': return "abs";
    default: return nullptr;
  }
}

std::string NodeText(const ExpressionTree& tree, std::int32_t index, const TerminalNames& names);

// A node that needs no brackets as an operand: a variable, pi, a constant that is not
// negative, a function call.
bool IsAtom(const ExpressionNode& node) {
  if (node.children.empty()) return node.symbol != ConstantTerminal || !std::signbit(node.value);
  return FunctionName(node.symbol) != nullptr;
}

std::string OperandText(const ExpressionTree& tree, std::int32_t index, const TerminalNames& names) {
  const std::string text = NodeText(tree, index, names);
  return IsAtom(tree.nodes[static_cast<std::size_t>(index)]) ? text : "(" + text + ")";
}

// Every operand that is not an atom is bracketed: GiNaC reads the text back whatever the
// operators' precedence, at the cost of a few brackets more than needed.
std::string NodeText(const ExpressionTree& tree, std::int32_t index, const TerminalNames& names) {
  const ExpressionNode& node = tree.nodes[static_cast<std::size_t>(index)];
  if (node.children.empty()) {
    if (node.symbol == ConstantTerminal) return ExactNumber(node.value);
    return node.symbol == PiSymbol ? "Pi" : NameOfTerminal(names, node.symbol);
  }
  const auto operand = [&](std::size_t k) { return OperandText(tree, node.children[k], names); };
  if (const char* name = FunctionName(node.symbol)) {
    std::string text = std::string(name).append("(").append(NodeText(tree, node.children[0], names));
    if (node.children.size() > 1) text.append(",").append(NodeText(tree, node.children[1], names));
    return text.append(")");
  }
  switch (node.symbol) {
    case 'V': return std::string("1/").append(operand(0));
    case 'U': return operand(0).append("^2");
    case 'K': return operand(0).append("^3");
    case '~': return std::string("-").append(operand(0));
    case 'P': return operand(0).append("^").append(operand(1));
    default: return operand(0).append(1, node.symbol).append(operand(1));  // + - * /
  }
}

// Each terminal named by its data column.
TerminalNames NamesOfColumns(const Settings& settings, const DataSet& data) {
  TerminalNames names;
  for (std::size_t v = 0; v < data.variableNames.size(); ++v) {
    names[static_cast<char>(settings.terminal + static_cast<int>(v))] = data.variableNames[v];
  }
  return names;
}

// A gene as a term of the sum: bracketed when it starts with a minus sign, for the reader.
std::string TermText(const ExpressionTree& gene, const TerminalNames& names) {
  const std::string text = NodeText(gene, 0, names);
  return text.starts_with('-') ? "(" + text + ")" : text;
}

std::string NumberOperand(double value) {
  const std::string text = ExactNumber(value);
  return std::signbit(value) ? "(" + text + ")" : text;
}

// ---- Formulas as GiNaC expressions ------------------------------------------------------

bool HasVariable(const GiNaC::ex& formula) {
  for (auto node = formula.preorder_begin(); node != formula.preorder_end(); ++node) {
    if (GiNaC::is_a<GiNaC::symbol>(*node)) return true;
  }
  return false;
}

std::int64_t NodeCount(const GiNaC::ex& formula) {
  std::int64_t count = 0;
  for (auto node = formula.preorder_begin(); node != formula.preorder_end(); ++node) ++count;
  return count;
}

bool IsFloat(const GiNaC::ex& formula) {
  if (!GiNaC::is_a<GiNaC::numeric>(formula)) return false;
  const GiNaC::numeric& number = GiNaC::ex_to<GiNaC::numeric>(formula);
  return number.is_real() && !number.is_rational();
}

// The whole number `value` (a double that is one) exactly, however large.
GiNaC::numeric WholeNumber(double value) {
  std::array<char, 400> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size() - 1, value, std::chars_format::fixed).ptr;
  *end = '\0';
  return GiNaC::numeric(text.data());
}

// A model's float as the benchmarks round it before the symbolic check: 0 below 1e-4
// in size, else the nearest multiple of 1/1000, an exact rational so that GiNaC's
// arithmetic on it stays exact.
GiNaC::numeric RoundedConstant(double value) {
  if (std::abs(value) < 1e-4) return 0;
  const double thousandths = std::round(value * 1000.0);
  if (std::abs(thousandths) < 1e15) return GiNaC::numeric(static_cast<long>(thousandths)) / GiNaC::numeric(1000);
  return WholeNumber(thousandths) / GiNaC::numeric(1000);  // a double this large is a whole number
}

struct RoundFloats : GiNaC::map_function {
  GiNaC::ex operator()(const GiNaC::ex& formula) override {
    if (IsFloat(formula)) return RoundedConstant(GiNaC::ex_to<GiNaC::numeric>(formula).to_double());
    return formula.map(*this);
  }
};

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

GiNaC::ex CanonicalForm(const GiNaC::ex& formula, bool expanded);

// The formula with the arguments of its functions and the bases and exponents of its
// powers that are not whole brought to their canonical forms, so that GiNaC can match
// sin(x*(y+1)) with sin(x*y+x).
struct CanonicalInside : GiNaC::map_function {
  bool expanded;
  explicit CanonicalInside(bool expand) : expanded(expand) {}
  GiNaC::ex operator()(const GiNaC::ex& formula) override {
    const bool opaque = GiNaC::is_a<GiNaC::function>(formula) ||
                        (GiNaC::is_a<GiNaC::power>(formula) && !formula.op(1).info(GiNaC::info_flags::integer));
    if (!opaque) return formula.map(*this);
    struct Whole : GiNaC::map_function {
      bool expanded;
      explicit Whole(bool expand) : expanded(expand) {}
      GiNaC::ex operator()(const GiNaC::ex& part) override { return CanonicalForm(part, expanded); }
    } whole(expanded);
    return formula.map(whole);
  }
};

// GiNaC's normal form, a reduced quotient of two polynomials (of the expanded formula
// when `expanded`). What is not rational (a function, a power that is not whole) takes
// part as a symbol of its own: GiNaC's normal form of a nested power itself gives a
// wrong result, (x^x)^x - x^x -> 0.
GiNaC::ex CanonicalForm(const GiNaC::ex& formula, bool expanded) {
  CanonicalInside inside(expanded);
  GiNaC::exmap replaced;
  GiNaC::ex rational = inside(formula).to_rational(replaced);
  if (expanded) rational = rational.expand();
  return GiNaC::normal(rational).subs(replaced, GiNaC::subs_options::no_pattern);
}

// The fewest nodes among the formula and its canonical forms; the formula's own when
// GiNaC cannot form them.
std::int64_t SimplestSize(const GiNaC::ex& formula) {
  std::int64_t size = NodeCount(formula);
  for (const bool expanded : {false, true}) {
    try {
      size = std::min(size, NodeCount(CanonicalForm(formula, expanded)));
    } catch (const std::exception&) {
      // a division by an expression that is identically zero: no canonical form
    }
  }
  return size;
}

// ---- The verdict's parts ------------------------------------------------------------------

std::vector<double> RowValues(const DataSet& data, std::size_t row) {
  std::vector<double> values;
  for (const std::vector<double>& column : data.variables) values.push_back(column[row]);
  return values;
}

std::optional<double> TestR2(const GiNaC::ex& model, const FormulaVariables& variables, const DataSet& heldOut) {
  if (heldOut.RowCount() == 0) return std::nullopt;
  std::vector<double> outputs;
  for (std::size_t row = 0; row < heldOut.RowCount(); ++row) {
    const auto value = variables.ValueAt(model, RowValues(heldOut, row));
    if (!value) return std::nullopt;
    outputs.push_back(*value);
  }
  return FitOf(outputs, heldOut.targets).rSquared;
}

// How far apart two values may be and still count as the same constant: evaluation in
// 17 digits leaves errors near 1e-16 of the values combined; a solution's difference or
// ratio stays far inside this, a near miss (x^2 + 0.01*x against x^2) far outside.
bool NearlyEqual(double a, double b, double scale) { return std::abs(a - b) <= 1e-6 * scale; }

struct ConstantChances {
  bool difference = true;
  bool ratio = true;
};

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

// Whether model - truth and model / truth can be constant, by their values at up to
// eight rows spread over `data`; rows where either formula has no value are skipped, and
// the ratio is taken only where the truth is not 0.
ConstantChances NumericChances(const GiNaC::ex& model, const GiNaC::ex& truth, const FormulaVariables& variables,
                               const DataSet& data) {
  constexpr std::size_t Points = 8;
  std::vector<Sample> differences;
  std::vector<Sample> ratios;
  const std::size_t step = std::max<std::size_t>(1, data.RowCount() / Points);
  for (std::size_t row = 0; row < data.RowCount() && differences.size() < Points; row += step) {
    const std::vector<double> values = RowValues(data, row);
    const auto m = variables.ValueAt(model, values);
    const auto t = variables.ValueAt(truth, values);
    if (!m || !t) continue;
    differences.push_back({*m - *t, std::abs(*m) + std::abs(*t)});
    if (*t != 0.0) ratios.push_back({*m / *t, std::abs(*m / *t)});
  }
  return {!Varies(differences), !Varies(ratios)};
}

// The largest rounded model the algebra is tried on: GiNaC's normal form of a larger one
// can take very long.
constexpr std::int64_t LargestJudgedModel = 1000;

// Whether GiNaC shows model - truth (`ratio` false) or model / truth (`ratio` true, then
// nonzero) to be constant.
bool ShowsConstant(const GiNaC::ex& model, const GiNaC::ex& truth, bool ratio) {
  try {
    const GiNaC::ex formula = ratio ? model / truth : model - truth;
    for (const bool expanded : {true, false}) {
      const GiNaC::ex form = CanonicalForm(formula, expanded);
      if (!HasVariable(form) && !(ratio && form.is_zero())) return true;
    }
  } catch (const std::exception&) {
    // a division by an expression that is identically zero
  }
  return false;
}

bool IsSymbolicSolution(const GiNaC::ex& model, const GiNaC::ex& exactTruth, const FormulaVariables& variables,
                        const DataSet& data) {
  const GiNaC::ex rounded = RoundFloats{}(model);
  if (!HasVariable(rounded) && HasVariable(exactTruth)) return false;
  const ConstantChances chances = NumericChances(rounded, exactTruth, variables, data);
  if (!chances.difference && !chances.ratio) return false;
  if (NodeCount(rounded) > LargestJudgedModel) return false;
  return (chances.difference && ShowsConstant(rounded, exactTruth, false)) ||
         (chances.ratio && ShowsConstant(rounded, exactTruth, true));
}

}  // namespace

std::string ModelFormula(const RunSetup& setup, std::string_view program) {
  const std::vector<ExpressionTree> genes = GenesOfProgram(setup.settings, program);
  const TerminalNames names = NamesOfColumns(setup.settings, setup.data);
  std::string sum;
  for (const ExpressionTree& gene : genes) {
    if (!sum.empty()) sum += "+";
    sum += TermText(gene, names);
  }
  if (setup.settings.Fitting() != ConstantFitting::LinearScaling) return sum;
  const auto scaling = ProgramScaling(setup.settings, setup.data, program);
  if (!scaling) return sum;
  return NumberOperand(scaling->intercept) + "+" + NumberOperand(scaling->slope) + "*(" + sum + ")";
}

ModelVerdict JudgeModel(const std::string& modelFormula, const std::string& truth, const RunSetup& setup) {
  const FormulaVariables variables(setup.data.variableNames);
  const GiNaC::ex model = variables.Parse(modelFormula);
  ModelVerdict verdict;
  verdict.testR2 = TestR2(model, variables, setup.heldOut);
  verdict.accuracySolution = verdict.testR2 && *verdict.testR2 > 0.999;
  verdict.size = SimplestSize(model);
  if (!truth.empty()) {
    const GiNaC::ex exactTruth = DecimalFloats{}(variables.Parse(truth));
    verdict.symbolicSolution = IsSymbolicSolution(model, exactTruth, variables, setup.data);
  }
  return verdict;
}

}  // namespace gep::lab
