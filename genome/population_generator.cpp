#include "genome/population_generator.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "genome/allocation.h"
#include "genome/draw_rules.h"

namespace gep {

void GeneratePopulation(const Settings& settings, const SymbolSet& symbols, RandomSource& random,
                        std::span<std::int32_t> codes) {
  const std::int32_t populationSize = settings.populationSize;
  const std::int32_t headLength = settings.headLength;
  const std::int32_t geneLength = settings.GeneLength();
  const std::size_t batchSize = static_cast<std::size_t>(populationSize) * geneLength;
  assert(codes.size() == batchSize * static_cast<std::size_t>(settings.geneCount));

  // The population is one sequence of gene blocks in memory order; a batch holds
  // populationSize consecutive blocks, so batches do not follow gene indices.
  Buffer<std::int32_t> blocks = Allocate<std::int32_t>(BufferName::pBlocoNumerico, batchSize);
  // The symbols of a batch were once kept beside its codes; the codes are the one form
  // now, but the buffer is still requested where it always was.
  const Buffer<char> symbolBlocks = AllocateUnread<char>(BufferName::pBlocoSimbolico, batchSize);

  // The draws of one range follow each other (every root of the batch, then every
  // other head position, then every tail position), so each run of them is drawn at
  // once, without a branch per rejected raw value.
  const auto headRest = static_cast<std::size_t>(headLength - 1);
  const auto tailLength = static_cast<std::size_t>(geneLength - headLength);
  const auto population = static_cast<std::size_t>(populationSize);
  std::vector<std::int32_t> draws(population * std::max({headRest, tailLength, std::size_t{1}}));
  // Each block's places from `offset` on take `perBlock` codes of the draws in turn.
  const auto spread = [&](std::span<const std::int32_t> drawn, std::size_t perBlock, std::int32_t offset) {
    for (std::size_t k = 0; k < population; ++k) {
      std::copy_n(drawn.begin() + static_cast<std::ptrdiff_t>(k * perBlock), perBlock,
                  blocks.begin() + static_cast<std::ptrdiff_t>(k) * geneLength + offset);
    }
  };
  for (std::int32_t batch = 0; batch < settings.geneCount; ++batch) {
    const auto roots = std::span(draws).first(population);
    DrawRootCodes(random, symbols, roots);
    spread(roots, 1, 0);
    const auto heads = std::span(draws).first(population * headRest);
    DrawHeadCodes(random, symbols, heads);
    spread(heads, headRest, 1);
    const auto tails = std::span(draws).first(population * tailLength);
    DrawTailCodes(random, symbols, tails);
    spread(tails, tailLength, headLength);
    std::copy(blocks.begin(), blocks.end(), codes.begin() + batch * static_cast<std::ptrdiff_t>(batchSize));
  }
}

}  // namespace gep
