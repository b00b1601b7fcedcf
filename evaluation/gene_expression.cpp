#include "evaluation/gene_expression.h"

#include <algorithm>
#include <cassert>

#include "evaluation/functions.h"

namespace gep {

CodeTable::CodeTable(const SymbolSet& symbols) {
  arity.fill(-1);
  assert(symbols.SymbolCount() < Size);
  firstTerminalCode = symbols.FirstTerminalCode();
  terminalCount = symbols.TerminalCount();
  for (std::int32_t code = 1; code <= symbols.SymbolCount(); ++code) {
    const auto at = static_cast<std::size_t>(code);
    symbol[at] = symbols.SymbolOf(code);
    arity[at] = static_cast<std::int8_t>(symbols.ArityOfCode(code));
  }
}

LeafValues::LeafValues(const CodeTable& table, std::span<const std::vector<double>> columns)
    : caseCount_(columns.empty() ? 0 : columns.front().size()) {
  assert(static_cast<std::int32_t>(columns.size()) == table.terminalCount);
  startOf_.fill(-1);
  for (std::size_t t = 0; t < columns.size(); ++t) {
    assert(columns[t].size() == caseCount_);
    startOf_[static_cast<std::size_t>(table.firstTerminalCode) + t] = static_cast<std::int32_t>(values_.size());
    values_.insert(values_.end(), columns[t].begin(), columns[t].end());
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
bool EvaluateNodes(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                   std::size_t cases, double* nodeValues) {
  const std::int32_t* codes = expression.data();
  const std::size_t n = CaseCountOf<Cases>(cases);
  // A terminal's values are its column; a function's are in its node's place.
  const auto valuesOf = [&](std::size_t node) {
    const double* leaf = leaves.Of(codes[node]);
    return leaf != nullptr ? leaf : nodeValues + node * n;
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
  if (const double* leaf = leaves.Of(codes[0]); leaf != nullptr) std::copy(leaf, leaf + n, nodeValues);
  return true;
}

}  // namespace

bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        std::span<double> nodeValues) {
  const std::size_t cases = leaves.CaseCount();
  assert(!expression.empty() && nodeValues.size() >= expression.size() * cases);
  if (cases == UnrolledCaseCount) {
    return EvaluateNodes<UnrolledCaseCount>(expression, table, leaves, cases, nodeValues.data());
  }
  return EvaluateNodes<AnyCaseCount>(expression, table, leaves, cases, nodeValues.data());
}

}  // namespace gep
