#include "genome/population_generator.h"

#include <algorithm>
#include <cassert>
#include <vector>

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

  // The draws of one range follow each other (every root of the batch, then every
  // other head position), so each run of them is drawn at once, without a branch per
  // rejected raw value.
  const auto headRest = static_cast<std::size_t>(headLength - 1);
  std::vector<std::int32_t> draws(static_cast<std::size_t>(populationSize) * std::max<std::size_t>(headRest, 1));
  for (std::int32_t batch = 0; batch < settings.geneCount; ++batch) {
    const auto roots = std::span(draws).first(static_cast<std::size_t>(populationSize));
    random.FillRandomInts(1, functionCount, roots);
    for (std::int32_t k = 0; k < populationSize; ++k) blocks[k * geneLength] = roots[static_cast<std::size_t>(k)];
    const auto heads = std::span(draws).first(static_cast<std::size_t>(populationSize) * headRest);
    random.FillRandomInts(1, functionCount + 1, heads);
    for (std::int32_t k = 0; k < populationSize; ++k) {
      std::copy_n(heads.begin() + static_cast<std::ptrdiff_t>(k * headRest), headRest, blocks.begin() + k * geneLength + 1);
    }
    // One terminal: the tail takes no draws.
    for (std::int32_t k = 0; k < populationSize; ++k) {
      std::fill_n(blocks.begin() + k * geneLength + headLength, geneLength - headLength, symbols.TerminalCode());
    }
    std::copy(blocks.begin(), blocks.end(), codes.begin() + batch * static_cast<std::ptrdiff_t>(batchSize));
  }
}

}  // namespace gep
