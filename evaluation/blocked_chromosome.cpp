/*
 * Computes a chromosome's model output one block of rows at a time. First, each gene is cut to its
 * expression, and its domain and constants are fetched once. Then, for each block of up to
 * RowBlockSize rows, every gene is evaluated into nodeValues_ and added into that block's slice of
 * modelOutput, and the slice is checked for overflow before the next block starts. A gene without
 * an expression, a gene failing in a row, or an overflowing sum returns false at once, leaving the
 * blocks before it already written.
 */
#include "evaluation/blocked_chromosome.h"

#include <algorithm>
#include <cassert>

#include "evaluation/fitness.h"

namespace gep {

BlockedChromosomeEvaluator::BlockedChromosomeEvaluator(std::size_t geneCount, std::size_t geneLength)
    : geneCount_(geneCount),
      geneLength_(geneLength),
      expressions_(geneCount),
      geneConstants_(geneCount),
      nodeValues_(geneLength * RowBlockSize) {}

bool BlockedChromosomeEvaluator::ModelOutput(std::span<const std::int32_t> chromosome, const CodeTable& table,
                                             const LeafValues& leaves, std::span<double> modelOutput,
                                             const GeneConstants* constants, std::int32_t c) {
  assert(chromosome.size() == geneCount_ * geneLength_);
  assert(modelOutput.size() == leaves.CaseCount());
  for (std::size_t g = 0; g < geneCount_; ++g) {
    const auto gene = chromosome.subspan(g * geneLength_, geneLength_);
    const std::int32_t length = ExpressionLength(gene, table);
    // A length of 0 marks a gene without an expression, so the chromosome is rejected before any
    // row is evaluated.
    if (length == 0) return false;
    expressions_[g] = gene.first(static_cast<std::size_t>(length));
    if (constants != nullptr) {
      const auto index = static_cast<std::int32_t>(g);
      geneConstants_[g] = {constants->Domain(c, index), constants->Constants(c, index)};
    }
  }
  const std::size_t rows = modelOutput.size();
  for (std::size_t first = 0; first < rows; first += RowBlockSize) {
    // The last block takes whatever rows remain: 600 rows give blocks of 256, 256 and 88.
    const RowBlock block{first, std::min(RowBlockSize, rows - first)};
    // Linked as over all rows: 0.0, then each gene's values in gene order.
    GeneLinker<AnyCaseCount> linker(modelOutput.subspan(block.first, block.count));
    for (std::size_t g = 0; g < geneCount_; ++g) {
      const bool valid =
          constants == nullptr
              ? EvaluateExpression(expressions_[g], table, leaves, block, nodeValues_)
              : EvaluateExpression(expressions_[g], table, leaves, geneConstants_[g], block, nodeValues_);
      if (!valid) return false;
      // The gene's values for the block are read from the start of nodeValues_, which the next
      // gene's evaluation overwrites, so each gene is added before the next is evaluated.
      linker.Add(nodeValues_.data());
    }
    linker.Finish();
    if (Overflows<AnyCaseCount>(modelOutput.subspan(block.first, block.count))) return false;
  }
  return true;
}

}  // namespace gep
