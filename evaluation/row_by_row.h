#pragma once
// The plain form of evaluating an expression over many rows: row after row, the whole
// expression walked for each row, every node applied to that row alone. It gives every
// row the value the evaluation over all rows or block by block gives it; the benchmarks
// measure those against it, and the tests compare them with it bit for bit.

#include <cstdint>
#include <span>
#include <vector>

#include "evaluation/gene_expression.h"

namespace gep {

// The value of an expression without constant leaves in every row of `leaves`, in
// `values` (one a row); false when an operation fails in some row (the rows after it are
// then left as they were).
// `nodeValues`: room for one row's node values, resized as needed.
bool EvaluateRowByRow(std::span<const std::int32_t> expression, const CodeTable& table, const LeafValues& leaves,
                      std::span<double> values, std::vector<double>& nodeValues);

}  // namespace gep
