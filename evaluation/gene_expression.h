#pragma once
// A gene read as a K-expression straight from its codes: the first code is the root,
// the codes after it fill the tree level by level, each node taking as many of the
// following codes as its function has arguments, until a level needs no more nodes.
// The codes of a node's children therefore follow those of the children of every
// node before it, and the tree is evaluated bottom-up by walking the codes backwards.

#include <array>
#include <cstdint>
#include <span>

#include "genome/symbols.h"

namespace gep {

// Each code's symbol and number of arguments, looked up without a search.
struct CodeTable {
  // Codes are 1 ... 12 at most (eleven functions and the terminal).
  static constexpr std::int32_t Size = 16;

  explicit CodeTable(const SymbolSet& symbols);

  // The arity of a code: 0 for the terminal, -1 for a value that is no code of the set.
  std::int32_t ArityOf(std::int32_t code) const {
    return static_cast<std::uint32_t>(code) < Size ? arity[static_cast<std::size_t>(code)] : -1;
  }
  char SymbolOf(std::int32_t code) const { return symbol[static_cast<std::size_t>(code)]; }

  std::array<std::int8_t, Size> arity{};
  std::array<char, Size> symbol{};
  std::int32_t terminalCode = 0;
};

// How many codes, from the gene's first on, its expression uses; 0 when the gene holds
// a value that is no code, or its expression does not end within the gene (neither
// happens in a gene that keeps the head and tail rule).
std::int32_t ExpressionLength(std::span<const std::int32_t> gene, const CodeTable& table);

// Evaluates the expression (the codes that ExpressionLength counted) for every input
// at once. `nodeValues` holds expression.size() x inputs.size() values: each node's
// values, node by node. Returns false when an operation fails in any case; otherwise
// the root's values, the gene's value for each case, are the first inputs.size().
bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table,
                        std::span<const double> inputs, std::span<double> nodeValues);

}  // namespace gep
