#pragma once
// A chromosome's model output over many rows, evaluated block of rows by block of rows:
// every node of a gene over one block, so that the node values of a gene stay in the
// processor's cache however many rows the data has, and each node's operation runs as
// one loop over the block's rows.

#include <cstdint>
#include <span>
#include <vector>

#include "evaluation/gene_expression.h"
#include "genome/gene_constants.h"

namespace gep {

// The rows of a block: 50 nodes of 256 rows take 100 KiB, within a core's level-2 cache.
// BM_NodeRowRate over 128 ... 2048 rows a block, on 10,000 and 1,000,000 rows: 128 and
// 256 evaluate the most node rows a second (50 nodes on 1,000,000 rows: 3.6 G/s with 256,
// 2.9 G/s with 512 and 1024); 256 costs the loop of each node the less overhead a block.
inline constexpr std::size_t RowBlockSize = 256;

// The most rows for which the genes are evaluated over all rows at once and their values
// kept by their codes (GeneValueCache); beyond them, block by block with nothing kept.
// BM_LargeDataGeneration (1,000 chromosomes, generation 0): 5.5 against 5.3 ms on 100
// rows, 14.3 against 14.4 ms on 300, 42 against 40 ms on 1,000 and 1,194 against 395 ms on
// 10,000, where the cache's budget leaves it 4 places and every population is held whole.
// Below the limit the kept genes stay, as later generations find most of their genes there.
inline constexpr std::size_t LargestWholeRowEvaluation = 500;

class BlockedChromosomeEvaluator {
 public:
  BlockedChromosomeEvaluator(std::size_t geneCount, std::size_t geneLength);

  // The chromosome's genes linked by addition, for every row of `leaves`, in
  // `modelOutput` (one value a row); false when the chromosome is invalid: a gene
  // without an expression, a gene that fails in some row, or a sum that overflows in some
  // row. Every row's sum is the one the evaluation over all rows gives. With constants,
  // chromosome `c` of `constants` gives its genes' domains and constants.
  bool ModelOutput(std::span<const std::int32_t> chromosome, const CodeTable& table, const LeafValues& leaves,
                   std::span<double> modelOutput, const GeneConstants* constants = nullptr, std::int32_t c = 0);

 private:
  std::size_t geneCount_;
  std::size_t geneLength_;
  std::vector<std::span<const std::int32_t>> expressions_;  // one a gene
  std::vector<GeneConstantsView> geneConstants_;            // one a gene, with constants
  std::vector<double> nodeValues_;                          // every node of one gene, for one block
};

}  // namespace gep
