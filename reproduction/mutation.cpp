#include "reproduction/mutation.h"

#include "genome/draw_rules.h"
#include "reproduction/gene_shape.h"
#include "reproduction/short_list.h"

namespace gep {
namespace {

// Gives the code at a population index a different one of those its place may hold.
// `inHead`: whether the place lies in a head.
void MutatePlace(bool inHead, const SymbolSet& symbols, std::span<std::int32_t> population, std::int32_t index,
                 RandomSource& random) {
  std::int32_t& code = population[static_cast<std::size_t>(index)];
  code = inHead ? DrawOtherHeadCode(random, symbols, code) : DrawOtherTailCode(random, symbols, code);
}

}  // namespace

void MutatePosition(const Settings& settings, const SymbolSet& symbols, std::span<std::int32_t> population,
                    std::int32_t v, RandomSource& random) {
  // Chromosomes are whole genes, so the place within its gene follows from v alone.
  MutatePlace(GeneShape::Of(settings).InHead(v - 1), symbols, population, v - 1, random);
}

void PointMutation(const Settings& settings, const SymbolSet& symbols, std::int32_t points,
                   std::span<std::int32_t> population, RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const bool tailsMutate = TailTakesDraws(symbols);
  // gep's own settings mutate 100 positions.
  ShortList<128> positions(static_cast<std::size_t>(points));
  const auto populationCodes = static_cast<std::int32_t>(population.size());
  const std::span<std::int32_t> drawn = positions.span();
  random.FillRandomInts(1, populationCodes, drawn);
  // The indexes among them whose places change, in draw order, picked out without a
  // branch: whether a drawn position lies in a head is as hard to foresee as the draw
  // (BM_PointMutation, against its plain form).
  std::size_t changing = 0;
  for (const std::int32_t v : drawn) {
    drawn[changing] = v - 1;
    changing += tailsMutate || shape.InHead(v - 1) ? 1 : 0;
  }
  const std::span<const std::int32_t> kept = drawn.first(changing);
  if (tailsMutate) {
    for (const std::int32_t index : kept) MutatePlace(shape.InHead(index), symbols, population, index, random);
    return;
  }
  // Every index kept is a head's: the loop of gep's own settings, kept free of calls.
  for (const std::int32_t index : kept) {
    std::int32_t& code = population[static_cast<std::size_t>(index)];
    code = DrawOtherHeadCode(random, symbols, code);
  }
}

}  // namespace gep
