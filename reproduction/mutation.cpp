#include "reproduction/mutation.h"

#include "reproduction/gene_shape.h"
#include "reproduction/short_list.h"

namespace gep {
namespace {

void Mutate(const GeneShape& shape, std::int32_t symbolCount, std::span<std::int32_t> population, std::int32_t v,
            RandomSource& random) {
  // Chromosomes are whole genes, so the place within its gene follows from v alone.
  if ((v - 1) % shape.geneLength >= shape.headLength) return;
  std::int32_t& code = population[static_cast<std::size_t>(v - 1)];
  std::int32_t symbol = random.RandomInt(1, symbolCount);
  while (symbol == code) symbol = random.RandomInt(1, symbolCount);
  code = symbol;
}

}  // namespace

void MutatePosition(const Settings& settings, std::span<std::int32_t> population, std::int32_t v,
                    RandomSource& random) {
  Mutate(GeneShape::Of(settings), settings.SymbolCount(), population, v, random);
}

void PointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                   RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const std::int32_t symbolCount = settings.SymbolCount();
  // gep's own settings mutate 100 positions.
  ShortList<128> positions(static_cast<std::size_t>(points));
  const auto populationCodes = static_cast<std::int32_t>(population.size());
  random.FillRandomInts(1, populationCodes, positions.span());
  for (std::int32_t v : positions.span()) Mutate(shape, symbolCount, population, v, random);
}

}  // namespace gep
