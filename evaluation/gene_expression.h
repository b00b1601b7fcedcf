#pragma once
// A gene read as a K-expression straight from its codes: the first code is the root,
// the codes after it fill the tree level by level, each node taking as many of the
// following codes as its function has arguments, until a level needs no more nodes.
// The codes of a node's children therefore follow those of the children of every
// node before it, and the tree is evaluated bottom-up by walking the codes backwards.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "genome/symbols.h"

namespace gep {

// Each code's symbol and number of arguments, looked up without a search.
struct CodeTable {
  // Codes are 1 ... 50 at most (23 functions, a terminal for each letter a ... z and pi).
  static constexpr std::int32_t Size = 64;

  explicit CodeTable(const SymbolSet& symbols);

  // The arity of a code: 0 for a terminal, -1 for a value that is no code of the set.
  std::int32_t ArityOf(std::int32_t code) const {
    return static_cast<std::uint32_t>(code) < Size ? arity[static_cast<std::size_t>(code)] : -1;
  }
  char SymbolOf(std::int32_t code) const { return symbol[static_cast<std::size_t>(code)]; }

  std::array<std::int8_t, Size> arity{};
  std::array<char, Size> symbol{};
  std::int32_t firstTerminalCode = 0;
  std::int32_t terminalCount = 0;  // the terminals that take their values from LeafValues
  std::int32_t variableCount = 0;  // the terminals that read a data column; pi follows
  // The code of the constant terminal '?' when the set ends with it (after the
  // variables), 0 when the run has no constants.
  std::int32_t constantCode = 0;
};

// A gene's constants as its expression reads them: the k-th constant leaf of the
// expression (in K-expression order) takes constants[domain[k]].
struct GeneConstantsView {
  std::span<const std::int32_t> domain;
  std::span<const double> constants;
};

// The values a terminal leaf takes in each case: the terminal of column t (code
// firstTerminalCode + t) takes the values of variable column t, and a constant after the
// variables its value in every case. Holds its own copy of the columns, one after the
// other, so that a leaf's values are found by arithmetic on its code alone.
class LeafValues {
 public:
  // `columns`: one a variable of `table`, in terminal order, each one value a case.
  LeafValues(const CodeTable& table, std::span<const std::vector<double>> columns);

  std::size_t CaseCount() const { return caseCount_; }
  // Column t starts at Columns() + t x CaseCount().
  const double* Columns() const { return values_.data(); }
  // The values of a terminal code; null for any other value.
  const double* Of(std::int32_t code) const {
    const std::int32_t column = code - firstTerminalCode_;
    if (column < 0 || column >= terminalCount_) return nullptr;
    return values_.data() + static_cast<std::size_t>(column) * caseCount_;
  }

 private:
  std::vector<double> values_;  // column after column
  std::int32_t firstTerminalCode_;
  std::int32_t terminalCount_;
  std::size_t caseCount_;
};

// How many codes, from the gene's first on, its expression uses; 0 when the gene holds
// a value that is no code, or its expression does not end within the gene (neither
// happens in a gene that keeps the head and tail rule).
std::int32_t ExpressionLength(std::span<const std::int32_t> gene, const CodeTable& table);

// The value a constant terminal takes in every case; NaN for a symbol that is none.
double ConstantValue(char symbol);

// Evaluates the expression (the codes that ExpressionLength counted) for every case at
// once, each terminal leaf taking its own column of `leaves`. `nodeValues` holds
// expression.size() x leaves.CaseCount() values: each node's values, node by node.
// Returns false when an operation fails in any case; otherwise the root's values, the
// gene's value for each case, are the first leaves.CaseCount().
bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        std::span<double> nodeValues);

// The same for an expression that may hold constant leaves (table.constantCode): each
// takes, in every case, the constant its place in `constants` names. The domain holds at
// least as many indices as the expression has constant leaves (a tail's length: a head
// can never ask for more terminals), each an index of `constants`.
bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        GeneConstantsView constants, std::span<double> nodeValues);

// Rows first ... first + count - 1 of the data: a block of rows evaluated together.
struct RowBlock {
  std::size_t first = 0;
  std::size_t count = 0;
};

// EvaluateExpression over one block of rows: `nodeValues` holds expression.size() x
// rows.count values, and the root's values, the gene's value for each row of the block,
// are the first rows.count. Each row's values are those the evaluation over all cases
// gives it (every operation works row by row); false when an operation fails in a row
// of the block.
bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        RowBlock rows, std::span<double> nodeValues);
bool EvaluateExpression(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                        GeneConstantsView constants, RowBlock rows, std::span<double> nodeValues);

// Whether the expression holds a constant leaf: its values then depend on the gene's
// constants, not on its codes alone.
bool HoldsConstant(std::span<const std::int32_t> expression, const CodeTable& table);

}  // namespace gep
