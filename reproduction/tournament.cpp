/*
 * Fills each place of the next population with the fittest of tournamentSize entrants drawn with
 * replacement. The winners go to TakeSelected, which rebuilds the codes and the constants.
 */
#include "reproduction/tournament.h"

#include <vector>

#include "reproduction/roulette.h"

namespace gep {

std::int32_t TournamentWinner(std::span<const double> fitnesses, std::span<const std::int32_t> entrants) {
  std::int32_t winner = entrants.front();
  for (const std::int32_t entrant : entrants.subspan(1)) {
    if (fitnesses[static_cast<std::size_t>(entrant)] > fitnesses[static_cast<std::size_t>(winner)]) winner = entrant;
  }
  return winner;
}

void TournamentSelect(const Settings& settings, std::int32_t tournamentSize, std::span<const double> fitnesses,
                      Population& population, RandomSource& random) {
  const std::int32_t n = settings.populationSize;
  // Every entrant of every tournament in one run of draws.
  std::vector<std::int32_t> entrants(static_cast<std::size_t>(n) * static_cast<std::size_t>(tournamentSize));
  // All n * tournamentSize draws are made before any winner is decided. With size 3, entrants 0-2
  // form tournament 0 and entrants 3-5 form tournament 1.
  random.FillRandomInts(0, n - 1, entrants);
  std::vector<std::int32_t> winners(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < winners.size(); ++j) {
    winners[j] = TournamentWinner(fitnesses, std::span<const std::int32_t>(entrants).subspan(
                                                 j * static_cast<std::size_t>(tournamentSize),
                                                 static_cast<std::size_t>(tournamentSize)));
  }
  // A winner may repeat, and a chromosome that wins twice is copied to two places.
  TakeSelected(settings, winners, population);
}

}  // namespace gep
