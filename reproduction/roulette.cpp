#include "reproduction/roulette.h"

#include <algorithm>
#include <cassert>

#include "genome/allocation.h"
#include "genome/run_constants.h"
#include "genome/symbols.h"
#include "reproduction/staging.h"

namespace gep {

void ComputeSliceEnds(std::span<const double> fitnesses, double averageFitness, double viabilitySum,
                      std::span<std::int32_t> sliceEnds) {
  const double wheelDivisor = viabilitySum * averageFitness;
  for (std::int32_t l = 0; l < PopulationSize; ++l) {
    const double share = (fitnesses[l] * 500.0) / wheelDivisor;
    sliceEnds[l] = l == 0 ? static_cast<std::int32_t>(share)
                          : static_cast<std::int32_t>(share + static_cast<double>(sliceEnds[l - 1]));
  }
}

std::int32_t OwnerOfSpin(std::span<const std::int32_t> sliceEnds, std::int32_t spin) {
  // Slice ends never fall, so the one chromosome whose slice holds the spin is the first
  // whose end reaches it: its index is the number of ends below the spin. Counting has
  // no data-dependent branch.
  std::int32_t endsBelow = 0;
  for (std::int32_t end : sliceEnds) endsBelow += end < spin ? 1 : 0;
  return endsBelow < PopulationSize ? endsBelow : 0;
}

void RouletteSelect(std::span<const double> fitnesses, double averageFitness, double viabilitySum,
                    std::span<std::int32_t> numeric, RandomSource& random) {
  assert(averageFitness > 0.0);
  Buffer<std::int32_t> sliceEnds = Allocate<std::int32_t>("pFatiaRoleta", PopulationSize);
  ComputeSliceEnds(fitnesses, averageFitness, viabilitySum, sliceEnds);
  const std::int32_t sliceTotal = sliceEnds[PopulationSize - 1];

  Buffer<std::int32_t> spins = Allocate<std::int32_t>("pArrayResultadosRoleta", PopulationSize);
  std::int32_t previous = 0;
  for (std::int32_t& spin : spins) {
    spin = random.RandomInt(1, sliceTotal, previous);
    previous = spin;
  }

  Buffer<std::int32_t> owners = Allocate<std::int32_t>("pIndicesCromSort", PopulationSize);
  for (std::int32_t j = 0; j < PopulationSize; ++j) owners[j] = OwnerOfSpin(sliceEnds, spins[j]);
  sliceEnds.reset();
  spins.reset();

  Buffer<std::uint16_t> selected = AllocateForWriting<std::uint16_t>("pCromossomaSorteado", PopulationCodes);
  for (std::int32_t j = 0; j < PopulationSize; ++j) {
    const auto from = ChromosomeOf<const std::int32_t>(numeric, owners[j]);
    std::copy(from.begin(), from.end(), ChromosomeOf<std::uint16_t>(selected, j).begin());
  }
  std::copy(selected.begin(), selected.end(), numeric.begin());
}

void ApplyElitism(std::int32_t k, std::span<const char> bestProgram, std::span<std::int32_t> numeric,
                  std::span<char> symbolic) {
  if (k == 0) return;
  const auto best = bestProgram.subspan(static_cast<std::size_t>(k - 1) * ChromosomeLength, ChromosomeLength);
  std::copy(best.begin(), best.end(), symbolic.begin());
  SymbolsToCodes(symbolic.first(ChromosomeLength), numeric.first(ChromosomeLength));
}

}  // namespace gep
