#pragma once
// Decodes every gene of the population, read as a K-expression, into its level grid.

#include <cstdint>
#include <span>

#include "genome/allocation.h"
#include "genome/run_constants.h"

namespace gep {

// What the builder read for one gene: every symbol it looked at, in order, as its 4-bit
// class (the last read in the lowest bits). A grid is laid out from these reads alone, so
// genes with equal signatures have equal grids. NoSignature: more than 15 reads.
using GeneSignature = std::uint64_t;
inline constexpr GeneSignature NoSignature = 0;
inline constexpr std::int32_t GeneSignatureCount = PopulationSize * GeneCount;  // gene (c, g) at c * 7 + g

// Rewrites every cell of both grids from the population: "#" and 0.0 in empty cells,
// the node's symbol and its code as a double in the others. Records each gene's
// signature when `signatures` is given (GeneSignatureCount entries).
void LayOutParseTrees(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                      std::span<char> parseTree, std::span<double> parseTreeNumerica,
                      std::span<GeneSignature> signatures = {});

// Allocates this generation's numeric grid (pParseTreeNumerica), lays out every gene
// and hands the numeric grid to the evaluator.
Buffer<double> BuildParseTree(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                              std::span<char> parseTree, std::span<GeneSignature> signatures = {});

}  // namespace gep
