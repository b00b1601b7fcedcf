// The selection settings: parsed once into the counts a run reproduces with, and a
// tournament no larger than the population.

#include <gtest/gtest.h>

#include <string>

#include "genome/settings.h"

namespace {

// Each case starts from default settings, sets only the selection and tournament size, and reads
// the entrants CountsOf derives. A roulette keeps 0 entrants even with a size of 3, while a
// tournament carries its size through unchanged, down to a size of 1.
TEST(SelectionSettingsTest, TheCountsCarryTheTournamentSizeOnlyForTournaments) {
  struct Case {
    const char* selection;
    std::int32_t size;
    std::int32_t entrants;
  };
  for (const Case& c : {Case{"roulette", 3, 0}, Case{"tournament", 3, 3}, Case{"tournament", 1, 1}}) {
    gep::Settings settings;
    settings.selection = c.selection;
    settings.tournamentSize = c.size;
    EXPECT_EQ(gep::CountsOf(settings).tournamentEntrants, c.entrants) << c.selection << " " << c.size;
  }
}

// With default settings a size of 50 passes and 51 is refused, so 50 is the whole default
// population here. A roulette is not judged by the size at all, and a size of 0 is refused. Each
// refusal is exactly one problem, filed under tournament_size.
TEST(SelectionSettingsTest, ATournamentLargerThanThePopulationIsTold) {
  struct Case {
    const char* name;
    const char* selection;
    std::int32_t size;
    bool told;
  };
  const Case cases[] = {
      {"the whole population", "tournament", 50, false},
      {"one more than the population", "tournament", 51, true},
      {"a roulette ignores the size", "roulette", 51, false},
      {"no entrant", "tournament", 0, true},
  };
  for (const Case& c : cases) {
    gep::Settings settings;
    settings.selection = c.selection;
    settings.tournamentSize = c.size;
    const auto problems = gep::ValidateSettings(settings, gep::GepFitnessCases());
    EXPECT_EQ(problems.size(), c.told ? 1u : 0u) << c.name;
    if (!problems.empty()) {
      EXPECT_EQ(problems.front().setting, "tournament_size") << c.name;
    }
  }
  // An unknown selection name gives a single problem whose message quotes the value and lists the
  // two names allowed.
  gep::Settings unknown;
  unknown.selection = "lottery";
  const auto problems = gep::ValidateSettings(unknown, gep::GepFitnessCases());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems.front().Message(), "selection = \"lottery\": one of \"roulette\", \"tournament\"");
}

}  // namespace
