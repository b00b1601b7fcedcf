/*
 * Sums each gene's expression length plus genes - 1 linking nodes. For example, genes with
 * expression lengths 5, 3 and 1 give 9 + 2 = 11.
 */
#include "evaluation/program_size.h"

namespace gep {

std::int32_t ProgramSize(std::span<const std::int32_t> chromosome, std::int32_t geneLength, const CodeTable& table) {
  const auto length = static_cast<std::size_t>(geneLength);
  const auto genes = static_cast<std::int32_t>(chromosome.size() / length);
  std::int32_t nodes = genes - 1;
  for (std::size_t start = 0; start < chromosome.size(); start += length) {
    nodes += ExpressionLength(chromosome.subspan(start, length), table);
  }
  return nodes;
}

}  // namespace gep
