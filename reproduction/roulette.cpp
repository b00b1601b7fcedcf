#include "reproduction/roulette.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "genome/allocation.h"
#include "genome/symbols.h"
#include "reproduction/staging.h"

namespace gep {

std::int32_t WheelPositions(std::size_t populationSize) {
  constexpr std::size_t GepsWheel = 500;
  constexpr std::size_t PositionsPerChromosome = 10;
  return static_cast<std::int32_t>(populationSize <= GepsWheel ? GepsWheel : PositionsPerChromosome * populationSize);
}

void ComputeSliceEnds(std::span<const double> fitnesses, double averageFitness, double viabilitySum,
                      std::span<std::int32_t> sliceEnds) {
  const double wheelDivisor = viabilitySum * averageFitness;
  const double positions = WheelPositions(fitnesses.size());
  for (std::size_t l = 0; l < fitnesses.size(); ++l) {
    const double share = (fitnesses[l] * positions) / wheelDivisor;
    sliceEnds[l] = l == 0 ? static_cast<std::int32_t>(share)
                          : static_cast<std::int32_t>(share + static_cast<double>(sliceEnds[l - 1]));
  }
}

std::int32_t OwnerOfSpin(std::span<const std::int32_t> sliceEnds, std::int32_t spin) {
  // Slice ends never fall, so the one chromosome whose slice holds the spin is the first
  // whose end reaches it: its index is the number of ends below the spin.
  // It is found by halving without a branch on the comparisons, whose outcomes are as random
  // as the spin. The ends before `first` are below the spin; the answer lies within the
  // `length` ends from `first` on, or just after them.
  const std::int32_t* first = sliceEnds.data();
  for (std::size_t length = sliceEnds.size(); length > 1;) {
    const std::size_t half = length / 2;
    first = first[half] < spin ? first + half : first;
    length -= half;
  }
  const auto endsBelow = static_cast<std::size_t>(first - sliceEnds.data()) + (*first < spin ? 1u : 0u);
  return endsBelow < sliceEnds.size() ? static_cast<std::int32_t>(endsBelow) : 0;
}

void RouletteSelect(const Settings& settings, std::span<const double> fitnesses, double averageFitness,
                    double viabilitySum, Population& population, RandomSource& random) {
  assert(averageFitness > 0.0);
  const std::int32_t n = settings.populationSize;
  Buffer<std::int32_t> sliceEnds = Allocate<std::int32_t>(BufferName::pFatiaRoleta, n);
  ComputeSliceEnds(fitnesses, averageFitness, viabilitySum, sliceEnds);
  const std::int32_t sliceTotal = sliceEnds[n - 1];

  Buffer<std::int32_t> spins = Allocate<std::int32_t>(BufferName::pArrayResultadosRoleta, n);
  random.FillRandomInts(1, sliceTotal, spins);

  Buffer<std::int32_t> owners = Allocate<std::int32_t>(BufferName::pIndicesCromSort, n);
  for (std::int32_t j = 0; j < n; ++j) owners[j] = OwnerOfSpin(sliceEnds, spins[j]);
  sliceEnds.reset();
  spins.reset();
  TakeSelected(settings, owners.span(), population);
}

void TakeSelected(const Settings& settings, std::span<const std::int32_t> chosen, Population& population) {
  const auto n = static_cast<std::int32_t>(chosen.size());
  const std::int32_t length = settings.ChromosomeLength();
  const std::span<const std::int32_t> current = population.Codes();
  Buffer<std::int32_t> selected = Allocate<std::int32_t>(BufferName::pCromossomaSorteado, current.size());
  for (std::int32_t j = 0; j < n; ++j) {
    const auto from = ChromosomeOf(current, chosen[static_cast<std::size_t>(j)], length);
    std::copy(from.begin(), from.end(), ChromosomeOf(selected.span(), j, length).begin());
  }
  // Each selected chromosome's genes keep their domains and constants.
  if (!population.Constants().Empty()) {
    GeneConstants selectedConstants(settings);
    for (std::int32_t j = 0; j < n; ++j) {
      selectedConstants.CopyChromosome(population.Constants(), chosen[static_cast<std::size_t>(j)], j);
    }
    population.Constants() = std::move(selectedConstants);
  }
  // The selected chromosomes become the population as they are, rather than being
  // copied back over it; the old population goes where the selection buffer went.
  population.TakeCodes(selected);
}

void ApplyElitism(std::int32_t k, std::span<const std::int32_t> elite, std::span<std::int32_t> population) {
  if (k == 0) return;
  std::copy(elite.begin(), elite.end(), population.begin());
}

}  // namespace gep
