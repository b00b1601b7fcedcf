#include "reproduction/mutation.h"

#include <array>

#include "genome/run_constants.h"
#include "genome/symbols.h"

namespace gep {

static_assert(GeneLength == 13 && HeadLength == 6, "IsHeadPlace assumes genes of 13 with heads of 6");

void MutatePosition(std::span<std::int32_t> numeric, std::int32_t v, RandomSource& random) {
  const std::int32_t chromosome = (v - 1) / ChromosomeLength;
  const std::int32_t place = (v - 1) % ChromosomeLength;
  if (!IsHeadPlace(place)) return;
  std::int32_t& code = numeric[chromosome * ChromosomeLength + place];
  std::int32_t symbol = random.RandomInt(1, SymbolCount, 0);
  while (symbol == code) symbol = random.RandomInt(1, SymbolCount, 0);
  code = symbol;
}

void PointMutation(std::span<std::int32_t> numeric, RandomSource& random) {
  std::array<std::int32_t, MutationPoints> positions{};
  std::int32_t previous = 0;
  for (std::int32_t& v : positions) {
    v = random.RandomInt(1, PopulationCodes, previous);
    previous = v;
  }
  for (std::int32_t v : positions) MutatePosition(numeric, v, random);
}

}  // namespace gep
