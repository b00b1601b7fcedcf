#include "lab/reports/model_verdict.h"

#include <ginac/ginac.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "genome/symbols.h"
#include "lab/inputs/formula_variables.h"
#include "lab/reports/canonical_forms.h"
#include "lab/reports/fit_figures.h"
#include "lab/reports/k_expression.h"
#include "lab/reports/program_genes.h"
#include "lab/reports/program_values.h"
#include "lab/reports/symbolic_solution.h"
#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

// ---- The program's formula as text ----------------------------------------------------


std::string NodeText(const ExpressionTree& tree, std::int32_t index, const TerminalNames& names);

// The constant pi: "Pi", or where a variable is named Pi (and "Pi" reads as it)
// acos(-1), which GiNaC reads as pi.
std::string PiText(const TerminalNames& names) {
  const bool named = std::any_of(names.begin(), names.end(), [](const auto& name) { return name.second == "Pi"; });
  return named ? "acos(-1)" : "Pi";
}

// A node that needs no brackets as an operand: a variable, pi, a constant that is not
// negative, a function call.
bool IsAtom(const ExpressionNode& node) {
  if (node.children.empty()) return node.symbol != ConstantTerminal || !std::signbit(node.value);
  return CallName(node.symbol) != nullptr;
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
    return node.symbol == PiSymbol ? PiText(names) : NameOfTerminal(names, node.symbol);
  }
  const auto operand = [&](std::size_t k) { return OperandText(tree, node.children[k], names); };
  if (const char* name = CallName(node.symbol)) {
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

// ---- The verdict's parts ------------------------------------------------------------------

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
    verdict.symbolicSolution = IsSymbolicSolution(model, variables.Parse(truth), variables, setup.data);
  }
  return verdict;
}

}  // namespace gep::lab
