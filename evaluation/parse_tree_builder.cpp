#include "evaluation/parse_tree_builder.h"

#include <algorithm>
#include <cassert>

#include "evaluation/level_grid.h"

namespace gep {
namespace {

// Reads gene g of a chromosome level by level from its own first position. Each level
// holds as many nodes as the level above has arguments. The level and position limits
// only ever bind for genes that break the head and tail rule: they keep every write
// inside the gene's 49 cells and every read inside the chromosome. Returns the gene's
// signature.
GeneSignature LayOutGene(const std::int32_t* codes, const char* symbols, std::int32_t g, char* tree,
                         double* values) {
  constexpr std::int32_t SignatureReads = 15;
  const std::int32_t first = GeneStart(g);
  const std::int32_t readable = ChromosomeLength - first;
  GeneSignature signature = NoSignature;
  std::int32_t reads = 0;
  std::int32_t width = 1;
  for (std::int32_t levelCell = 0; levelCell < GeneCells && reads < readable; levelCell += ColumnCount) {
    std::int32_t children = 0;
    std::int32_t placed = 0;
    for (std::int32_t cell = levelCell; cell < levelCell + ColumnCount && reads < readable; ++cell) {
      const char symbol = symbols[first + reads];
      const std::int32_t arity = ArityOf(symbol);
      signature = signature << 4 | ClassOf(symbol);
      ++reads;
      if (arity >= 0) {
        tree[cell] = symbol;
        values[cell] = static_cast<double>(codes[first + reads - 1]);
        children += arity;
        if (++placed == width) break;
      }
    }
    if (children == 0) break;
    width = children;
  }
  return reads <= SignatureReads ? signature : NoSignature;
}

// Lays out every gene over grids whose cells are all empty ("#" and 0.0).
void LayOutGenes(std::span<const std::int32_t> numeric, std::span<const char> symbolic, std::span<char> parseTree,
                 std::span<double> parseTreeNumerica, std::span<GeneSignature> signatures) {
  assert(numeric.size() == static_cast<std::size_t>(PopulationCodes) && symbolic.size() == numeric.size());
  assert(parseTree.size() == static_cast<std::size_t>(ParseTreeCells) &&
         parseTreeNumerica.size() == parseTree.size());
  assert(signatures.empty() || signatures.size() == static_cast<std::size_t>(GeneSignatureCount));
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      const std::int32_t cell = CellIndex(c, g, 0, 0);
      const GeneSignature signature =
          LayOutGene(numeric.data() + c * ChromosomeLength, symbolic.data() + c * ChromosomeLength, g,
                     parseTree.data() + cell, parseTreeNumerica.data() + cell);
      if (!signatures.empty()) signatures[c * GeneCount + g] = signature;
    }
  }
}

}  // namespace

void LayOutParseTrees(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                      std::span<char> parseTree, std::span<double> parseTreeNumerica,
                      std::span<GeneSignature> signatures) {
  std::fill(parseTree.begin(), parseTree.end(), EmptyCell);
  std::fill(parseTreeNumerica.begin(), parseTreeNumerica.end(), 0.0);
  LayOutGenes(numeric, symbolic, parseTree, parseTreeNumerica, signatures);
}

Buffer<double> BuildParseTree(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                              std::span<char> parseTree, std::span<GeneSignature> signatures) {
  // A new numeric grid comes zero-filled from the allocation: every cell already 0.0.
  Buffer<double> parseTreeNumerica = Allocate<double>("pParseTreeNumerica", ParseTreeCells);
  std::fill(parseTree.begin(), parseTree.end(), EmptyCell);
  LayOutGenes(numeric, symbolic, parseTree, parseTreeNumerica, signatures);
  return parseTreeNumerica;
}

}  // namespace gep
