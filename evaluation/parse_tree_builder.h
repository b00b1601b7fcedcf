#pragma once
// Decodes every gene of the population, read as a K-expression, into its level grid.

#include <cstdint>
#include <span>

#include "app/allocation.h"

namespace gep {

// Rewrites every cell of both grids from the population: "#" and 0.0 in empty cells,
// the node's symbol and its code as a double in the others.
void LayOutParseTrees(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                      std::span<char> parseTree, std::span<double> parseTreeNumerica);

// Allocates this generation's numeric grid (pParseTreeNumerica), lays out every gene
// and hands the numeric grid to the evaluator.
Buffer<double> BuildParseTree(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                              std::span<char> parseTree);

}  // namespace gep
