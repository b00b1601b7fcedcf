// Tournament selection: each place goes to the fittest of the chromosomes drawn for it.

#include "reproduction/tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace {

TEST(TournamentTest, TheWinnerIsTheFittestEntrantTheFirstDrawnOfEqualOnes) {
  const std::vector<double> fitnesses = {5.0, 9.0, 9.0, 0.0, 7.5};
  struct Case {
    const char* name;
    std::vector<std::int32_t> entrants;
    std::int32_t winner;
  };
  const Case cases[] = {
      {"one entrant", {3}, 3},
      {"the fittest last", {0, 4, 1}, 1},
      {"equal fitnesses: the first drawn", {2, 1}, 2},
      {"equal fitnesses after a fitter one", {4, 1, 2}, 1},
      {"drawn twice", {0, 0}, 0},
      {"unscored entrants lose", {3, 0, 3}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(gep::TournamentWinner(fitnesses, c.entrants), c.winner) << c.name;
}

// Every place of the selected population holds the winner of its own tournament, the
// entrants drawn in one run, tournament after tournament; constants go with their chromosome.
TEST(TournamentTest, EachPlaceHoldsTheWinnerOfTheEntrantsDrawnForIt) {
  gep::Settings settings;
  settings.populationSize = 12;
  settings.geneCount = 1;
  settings.headLength = 2;
  settings.constants = 1;
  const std::int32_t length = settings.ChromosomeLength();
  std::vector<double> fitnesses;
  for (std::int32_t c = 0; c < settings.populationSize; ++c) fitnesses.push_back((c * 7) % 5);
  for (const std::int32_t size : {1, 3, 12}) {
    gep::Population population(settings);
    for (std::int32_t c = 0; c < settings.populationSize; ++c) {
      std::fill_n(population.Codes().begin() + c * length, length, 100 + c);  // marks where it came from
      population.Constants().Constants(c, 0)[0] = c + 0.5;
    }
    gep::RandomSource random(gep::GeneratorKind::LongPeriod, 9);
    gep::RandomSource same(gep::GeneratorKind::LongPeriod, 9);
    gep::TournamentSelect(settings, size, fitnesses, population, random);
    std::vector<std::int32_t> entrants(static_cast<std::size_t>(settings.populationSize * size));
    same.FillRandomInts(0, settings.populationSize - 1, entrants);
    for (std::int32_t j = 0; j < settings.populationSize; ++j) {
      const std::int32_t winner = gep::TournamentWinner(
          fitnesses, std::span<const std::int32_t>(entrants).subspan(static_cast<std::size_t>(j * size),
                                                                      static_cast<std::size_t>(size)));
      EXPECT_EQ(population.Chromosome(j)[0], 100 + winner) << "size " << size << ", place " << j;
      EXPECT_EQ(population.Constants().Constants(j, 0)[0], winner + 0.5) << "size " << size << ", place " << j;
    }
    if (size == settings.populationSize) {
      // A tournament of the whole population's size rarely misses the fittest.
      const auto fittest = std::count_if(population.Codes().begin(), population.Codes().end(), [&](std::int32_t code) {
        return fitnesses[static_cast<std::size_t>(code - 100)] == 4.0;
      });
      EXPECT_GT(fittest, length * settings.populationSize / 2);
    }
  }
}

}  // namespace
