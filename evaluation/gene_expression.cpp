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

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table,
                        std::span<const double> inputs, std::span<double> nodeValues) {
  const std::size_t cases = inputs.size();
  assert(!expression.empty() && nodeValues.size() >= expression.size() * cases);
  // A terminal's values are the inputs themselves; a function's are in its node's place.
  const auto valuesOf = [&](std::size_t node) -> std::span<const double> {
    return expression[node] == table.terminalCode ? inputs : nodeValues.subspan(node * cases, cases);
  };
  // Walking backwards, the children of node n end where those of node n + 1 begin.
  std::size_t childrenEnd = expression.size();
  for (std::size_t node = expression.size(); node-- > 0;) {
    const std::int32_t code = expression[node];
    const auto arity = static_cast<std::size_t>(table.ArityOf(code));
    if (arity == 0) continue;
    const std::size_t firstChild = childrenEnd - arity;
    assert(arity <= 2 && firstChild > node);
    const std::span<const double> y = arity == 2 ? valuesOf(firstChild + 1) : std::span<const double>{};
    if (!ApplyFunction(table.SymbolOf(code), valuesOf(firstChild), y, nodeValues.subspan(node * cases, cases))) {
      return false;
    }
    childrenEnd = firstChild;
  }
  if (expression[0] == table.terminalCode) std::copy(inputs.begin(), inputs.end(), nodeValues.begin());
  return true;
}

}  // namespace gep
