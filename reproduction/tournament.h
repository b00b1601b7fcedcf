#pragma once
// Tournament selection of the next population: each place goes to the fittest of a few
// chromosomes drawn at random, so selection depends on the order of the fitnesses alone,
// not on how far apart they are as the roulette's slices do.

#include <cstdint>
#include <span>

#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace gep {

// The winner of one tournament among the chromosomes `entrants` (drawn with
// replacement): the one of the highest fitness, the first drawn of equal ones.
std::int32_t TournamentWinner(std::span<const double> fitnesses, std::span<const std::int32_t> entrants);

// Replaces the population by the winners of one tournament of `tournamentSize` per
// chromosome, in order, as RouletteSelect replaces it by the chromosomes its spins hit.
void TournamentSelect(const Settings& settings, std::int32_t tournamentSize, std::span<const double> fitnesses,
                      Population& population, RandomSource& random);

}  // namespace gep
