#pragma once
// Roulette-wheel selection of the next population, and elitism.

#include <cstddef>
#include <cstdint>
#include <span>

#include "genome/allocation.h"
#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace gep {

// The positions of the wheel of a population of `populationSize` chromosomes: gep's
// 500 up to 500 chromosomes, and ten a chromosome (gep's own ten for its 50) beyond.
// A slice is the whole part of a share, so a wheel of fewer positions than chromosomes
// would leave every chromosome of at most average fitness without a slice, and could
// leave the wheel empty; 500 positions serve populations up to 500 as they always did.
std::int32_t WheelPositions(std::size_t populationSize);

// Slice ends on a wheel of about WheelPositions(fitnesses.size()) positions: chromosome
// l owns the positions above the end of l - 1 up to its own end. Each slice is the
// whole part of the chromosome's share, fitness * positions / (viabilitySum *
// averageFitness).
void ComputeSliceEnds(std::span<const double> fitnesses, double averageFitness, double viabilitySum,
                      std::span<std::int32_t> sliceEnds);

// The chromosome that owns wheel position `spin`: l with end of l - 1 < spin <= end of l
// (the highest such index; 0 when there is none). The slice ends never fall, as
// ComputeSliceEnds makes them.
std::int32_t OwnerOfSpin(std::span<const std::int32_t> sliceEnds, std::int32_t spin);

// Replaces the population by the chromosomes hit by one spin per chromosome, in the
// order of the spins. They are gathered in the pCromossomaSorteado buffer, which then
// becomes the population's buffer; the old one is released in its place, and views of
// the codes taken before no longer hold. Precondition: averageFitness > 0.
void RouletteSelect(const Settings& settings, std::span<const double> fitnesses, double averageFitness,
                    double viabilitySum, Population& population, RandomSource& random);

// Replaces the population by its chromosomes `chosen` (one index a place, in order), each
// with its genes' domains and constants. They are gathered in the pCromossomaSorteado
// buffer, which then becomes the population's buffer; views of the codes taken before no
// longer hold.
void TakeSelected(const Settings& settings, std::span<const std::int32_t> chosen, Population& population);

// For k >= 1, puts `elite` (the codes of the best chromosome of generation k - 1) into
// chromosome 0 of the population.
void ApplyElitism(std::int32_t k, std::span<const std::int32_t> elite, std::span<std::int32_t> population);

}  // namespace gep
