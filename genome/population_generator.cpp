#include "genome/population_generator.h"

#include <algorithm>
#include <cassert>

#include "genome/allocation.h"

namespace gep {

void GeneratePopulation(const Settings& settings, RandomSource& random, std::span<std::int32_t> codes) {
  const std::int32_t populationSize = settings.populationSize;
  const std::int32_t headLength = settings.headLength;
  const std::int32_t geneLength = settings.GeneLength();
  const SymbolSet symbols = settings.Symbols();
  const std::int32_t functionCount = symbols.FunctionCount();
  const std::size_t batchSize = static_cast<std::size_t>(populationSize) * geneLength;
  assert(codes.size() == batchSize * static_cast<std::size_t>(settings.geneCount));

  // The population is one sequence of gene blocks in memory order; a batch holds
  // populationSize consecutive blocks, so batches do not follow gene indices.
  Buffer<std::int32_t> blocks = Allocate<std::int32_t>(BufferName::pBlocoNumerico, batchSize);
  // The symbols of a batch were once kept beside its codes; the codes are the one form
  // now, but the buffer is still requested where it always was.
  const Buffer<char> symbolBlocks = Allocate<char>(BufferName::pBlocoSimbolico, batchSize);

  for (std::int32_t batch = 0; batch < settings.geneCount; ++batch) {
    for (std::int32_t k = 0; k < populationSize; ++k) {
      blocks[k * geneLength] = random.RandomInt(1, functionCount);
    }
    for (std::int32_t k = 0; k < populationSize; ++k) {
      for (std::int32_t p = 1; p < headLength; ++p) {
        blocks[k * geneLength + p] = random.RandomInt(1, functionCount + 1);
      }
    }
    // One terminal: the tail takes no draws.
    for (std::int32_t k = 0; k < populationSize; ++k) {
      std::fill_n(blocks.begin() + k * geneLength + headLength, geneLength - headLength, symbols.TerminalCode());
    }
    std::copy(blocks.begin(), blocks.end(), codes.begin() + batch * static_cast<std::ptrdiff_t>(batchSize));
  }
}

}  // namespace gep
