#include "reproduction/mutation.h"

#include "reproduction/gene_shape.h"
#include "reproduction/short_list.h"

namespace gep {
namespace {

// Gives the code at a head index a symbol drawn over every symbol until it differs.
void MutateHeadPlace(std::int32_t symbolCount, std::span<std::int32_t> population, std::int32_t index,
                     RandomSource& random) {
  std::int32_t& code = population[static_cast<std::size_t>(index)];
  std::int32_t symbol = random.RandomInt(1, symbolCount);
  while (symbol == code) symbol = random.RandomInt(1, symbolCount);
  code = symbol;
}

}  // namespace

void MutatePosition(const Settings& settings, std::span<std::int32_t> population, std::int32_t v,
                    RandomSource& random) {
  // Chromosomes are whole genes, so the place within its gene follows from v alone.
  if (GeneShape::Of(settings).InHead(v - 1)) MutateHeadPlace(settings.SymbolCount(), population, v - 1, random);
}

void PointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                   RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const std::int32_t symbolCount = settings.SymbolCount();
  // gep's own settings mutate 100 positions.
  ShortList<128> positions(static_cast<std::size_t>(points));
  const auto populationCodes = static_cast<std::int32_t>(population.size());
  const std::span<std::int32_t> drawn = positions.span();
  random.FillRandomInts(1, populationCodes, drawn);
  // The head indexes among them, in draw order, picked out without a branch: whether a
  // drawn position lies in a head is as hard to foresee as the draw (BM_PointMutation,
  // against its plain form).
  std::size_t heads = 0;
  for (const std::int32_t v : drawn) {
    drawn[heads] = v - 1;
    heads += shape.InHead(v - 1) ? 1 : 0;
  }
  for (const std::int32_t index : drawn.first(heads)) MutateHeadPlace(symbolCount, population, index, random);
}

}  // namespace gep
