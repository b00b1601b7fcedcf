#include "evaluation/gene_expression.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <numbers>

#include "evaluation/functions.h"

namespace gep {

CodeTable::CodeTable(const SymbolSet& symbols) {
  arity.fill(-1);
  assert(symbols.SymbolCount() < Size);
  firstTerminalCode = symbols.FirstTerminalCode();
  terminalCount = symbols.TerminalCount();
  variableCount = symbols.VariableCount();
  if (symbols.SymbolOf(symbols.SymbolCount()) == ConstantTerminal) {
    // Named among the terminals, the constant terminal reads no data column.
    constantCode = symbols.SymbolCount();
    --terminalCount;
  }
  for (std::int32_t code = 1; code <= symbols.SymbolCount(); ++code) {
    const auto at = static_cast<std::size_t>(code);
    symbol[at] = symbols.SymbolOf(code);
    arity[at] = static_cast<std::int8_t>(symbols.ArityOfCode(code));
  }
}

LeafValues::LeafValues(const CodeTable& table, std::span<const std::vector<double>> columns)
    : firstTerminalCode_(table.firstTerminalCode),
      terminalCount_(table.terminalCount),
      caseCount_(columns.empty() ? 0 : columns.front().size()) {
  assert(static_cast<std::int32_t>(columns.size()) == table.variableCount);
  for (const std::vector<double>& column : columns) {
    assert(column.size() == caseCount_);
    values_.insert(values_.end(), column.begin(), column.end());
  }
  for (std::int32_t code = table.firstTerminalCode + table.variableCount;
       code < table.firstTerminalCode + table.terminalCount; ++code) {
    values_.insert(values_.end(), caseCount_, ConstantValue(table.SymbolOf(code)));
  }
}

double ConstantValue(char symbol) {
  return symbol == PiSymbol ? std::numbers::pi : std::numeric_limits<double>::quiet_NaN();
}

std::int32_t ExpressionLength(std::span<const std::int32_t> gene, const CodeTable& table) {
  const auto available = static_cast<std::int32_t>(gene.size());
  std::int32_t needed = 1;
  for (std::int32_t read = 0; read < needed; ++read) {
    if (read == available) return 0;
    const std::int32_t arity = table.ArityOf(gene[static_cast<std::size_t>(read)]);
    if (arity < 0) return 0;
    needed += arity;
  }
  return needed;
}

namespace {

// EvaluateExpression over `cases` cases, with Cases (unless AnyCaseCount) equal to `cases` and
// known when compiling. WithConstants: the constant leaves' values are in their nodes'
// places, as a function's are; without it no comparison with the constant code is made.
// `columns`: the first row of the first leaf column, the next column `columnStride` values
// further on (with Cases fixed, the stride is the case count); `cases` rows from there.
template <std::size_t Cases, bool WithConstants = false>
bool EvaluateNodes(std::span<const std::int32_t> expression, const CodeTable& table, const double* columns,
                   std::size_t columnStride, std::size_t cases, double* nodeValues) {
  const std::int32_t* codes = expression.data();
  const std::size_t n = CaseCountOf<Cases>(cases);
  const std::size_t stride = Cases == AnyCaseCount ? columnStride : Cases;
  // A terminal's values are its column; a function's are in its node's place. Found
  // from the code by arithmetic, as a comparison with the one terminal code once was.
  const std::int32_t firstTerminal = table.firstTerminalCode;
  const auto valuesOf = [&](std::size_t node) {
    const std::int32_t code = codes[node];
    if constexpr (WithConstants) {
      if (code == table.constantCode) return static_cast<const double*>(nodeValues + node * n);
    }
    return code >= firstTerminal ? columns + static_cast<std::size_t>(code - firstTerminal) * stride
                                 : nodeValues + node * n;
  };
  // Walking backwards, the children of node n end where those of node n + 1 begin.
  std::size_t childrenEnd = expression.size();
  for (std::size_t node = expression.size(); node-- > 0;) {
    const std::int32_t code = codes[node];
    const auto arity = static_cast<std::size_t>(table.arity[static_cast<std::size_t>(code)]);  // a code: counted
    if (arity == 0) continue;
    const std::size_t firstChild = childrenEnd - arity;
    assert(arity <= 2 && firstChild > node);
    // The last child is the second argument; a one-argument function does not read it.
    if (!detail::ApplyCases<Cases>(table.SymbolOf(code), valuesOf(firstChild), valuesOf(childrenEnd - 1),
                                   nodeValues + node * n, n)) {
      return false;
    }
    childrenEnd = firstChild;
  }
  if (codes[0] >= firstTerminal && (!WithConstants || codes[0] != table.constantCode)) std::copy(valuesOf(0), valuesOf(0) + n, nodeValues);
  return true;
}

// Each constant leaf's place holds its constant in each of `cases` rows, taken in
// expression order.
void FillConstantLeaves(std::span<const std::int32_t> expression, const CodeTable& table,
                        GeneConstantsView constants, std::size_t cases, std::span<double> nodeValues) {
  std::size_t leaf = 0;
  for (std::size_t node = 0; node < expression.size(); ++node) {
    if (expression[node] != table.constantCode) continue;
    assert(leaf < constants.domain.size());
    const auto index = static_cast<std::size_t>(constants.domain[leaf++]);
    assert(index < constants.constants.size());
    std::fill_n(nodeValues.begin() + static_cast<std::ptrdiff_t>(node * cases), cases, constants.constants[index]);
  }
}

}  // namespace

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        std::span<double> nodeValues) {
  const std::size_t cases = leaves.CaseCount();
  assert(!expression.empty() && nodeValues.size() >= expression.size() * cases);
  if (cases == UnrolledCaseCount) {
    return EvaluateNodes<UnrolledCaseCount>(expression, table, leaves.Columns(), cases, cases, nodeValues.data());
  }
  return EvaluateNodes<AnyCaseCount>(expression, table, leaves.Columns(), cases, cases, nodeValues.data());
}

bool HoldsConstant(std::span<const std::int32_t> expression, const CodeTable& table) {
  return table.constantCode != 0 &&
         std::find(expression.begin(), expression.end(), table.constantCode) != expression.end();
}

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        GeneConstantsView constants, std::span<double> nodeValues) {
  if (!HoldsConstant(expression, table)) return EvaluateExpression(expression, table, leaves, nodeValues);
  const std::size_t cases = leaves.CaseCount();
  assert(!expression.empty() && nodeValues.size() >= expression.size() * cases);
  FillConstantLeaves(expression, table, constants, cases, nodeValues);
  if (cases == UnrolledCaseCount) {
    return EvaluateNodes<UnrolledCaseCount, true>(expression, table, leaves.Columns(), cases, cases, nodeValues.data());
  }
  return EvaluateNodes<AnyCaseCount, true>(expression, table, leaves.Columns(), cases, cases, nodeValues.data());
}

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        RowBlock rows, std::span<double> nodeValues) {
  assert(!expression.empty() && nodeValues.size() >= expression.size() * rows.count);
  assert(rows.first + rows.count <= leaves.CaseCount());
  return EvaluateNodes<AnyCaseCount>(expression, table, leaves.Columns() + rows.first, leaves.CaseCount(), rows.count,
                                     nodeValues.data());
}

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        GeneConstantsView constants, RowBlock rows, std::span<double> nodeValues) {
  if (!HoldsConstant(expression, table)) return EvaluateExpression(expression, table, leaves, rows, nodeValues);
  assert(!expression.empty() && nodeValues.size() >= expression.size() * rows.count);
  assert(rows.first + rows.count <= leaves.CaseCount());
  FillConstantLeaves(expression, table, constants, rows.count, nodeValues);
  return EvaluateNodes<AnyCaseCount, true>(expression, table, leaves.Columns() + rows.first, leaves.CaseCount(),
                                           rows.count, nodeValues.data());
}

}  // namespace gep
