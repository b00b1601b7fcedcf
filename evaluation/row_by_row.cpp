/*
 * Walks the whole K-expression once per row from its last node back to the root, and stops at the
 * first row where an operation fails.
 */
#include "evaluation/row_by_row.h"

#include <cassert>

#include "evaluation/functions.h"

namespace gep {

bool EvaluateRowByRow(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                      std::span<double> values, std::vector<double>& nodeValues) {
  assert(values.size() == leaves.CaseCount());
  nodeValues.resize(expression.size());
  const std::size_t rows = leaves.CaseCount();
  for (std::size_t row = 0; row < rows; ++row) {
    // Bottom-up as the K-expression lays the tree out: walking backwards, the children of
    // node n end where those of node n + 1 begin.
    std::size_t childrenEnd = expression.size();
    for (std::size_t node = expression.size(); node-- > 0;) {
      const std::int32_t code = expression[node];
      const auto arity = static_cast<std::size_t>(table.arity[static_cast<std::size_t>(code)]);
      if (arity == 0) {
        nodeValues[node] = leaves.Of(code)[row];
        continue;
      }
      // childrenEnd marks the end of the children not yet claimed, so a node of arity k takes the
      // k values just before it. For codes +, a, b: the leaves fill slots 2 and 1, then + gets
      // firstChild 3 - 2 = 1.
      const std::size_t firstChild = childrenEnd - arity;
      if (!detail::ApplyCases<AnyCaseCount>(table.SymbolOf(code), &nodeValues[firstChild],
                                            &nodeValues[childrenEnd - 1], &nodeValues[node], 1)) {
        return false;
      }
      childrenEnd = firstChild;
    }
    values[row] = nodeValues[0];
  }
  return true;
}

}  // namespace gep
