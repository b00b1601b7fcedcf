#include "evaluation/gene_expression.h"

#include <algorithm>
#include <cassert>

#include "evaluation/functions.h"

namespace gep {

CodeTable::CodeTable(const SymbolSet& symbols) {
  arity.fill(-1);
  assert(symbols.SymbolCount() < Size);
  terminalCode = symbols.TerminalCode();
  for (std::int32_t code = 1; code <= symbols.SymbolCount(); ++code) {
    const auto at = static_cast<std::size_t>(code);
    symbol[at] = symbols.SymbolOf(code);
    arity[at] = static_cast<std::int8_t>(symbols.ArityOfCode(code));
  }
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
// known when compiling.
template <std::size_t Cases>
bool EvaluateNodes(std::span<const std::int32_t> expression, const CodeTable& table, const double* inputs,
                   std::size_t cases, double* nodeValues) {
  const std::int32_t* codes = expression.data();
  const std::size_t n = CaseCountOf<Cases>(cases);
  // A terminal's values are the inputs themselves; a function's are in its node's place.
  const auto valuesOf = [&](std::size_t node) { return codes[node] == table.terminalCode ? inputs : nodeValues + node * n; };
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
  if (codes[0] == table.terminalCode) std::copy(inputs, inputs + n, nodeValues);
  return true;
}

}  // namespace

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table,
                        std::span<const double> inputs, std::span<double> nodeValues) {
  assert(!expression.empty() && nodeValues.size() >= expression.size() * inputs.size());
  if (inputs.size() == UnrolledCaseCount) {
    return EvaluateNodes<UnrolledCaseCount>(expression, table, inputs.data(), inputs.size(), nodeValues.data());
  }
  return EvaluateNodes<AnyCaseCount>(expression, table, inputs.data(), inputs.size(), nodeValues.data());
}

}  // namespace gep
