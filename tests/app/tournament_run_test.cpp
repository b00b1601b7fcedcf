// A run with tournament selection: the same run for the same seed, another run than the
// roulette's, and a report that states its selection and reads as any other.

#include <gtest/gtest.h>

#include <sstream>

#include "app/run_driver.h"
#include "genome/data_set.h"
#include "genome/settings.h"

namespace {

TEST(TournamentRunTest, ATournamentRunIsItsSeedsOwnAndNotTheRoulettes) {
  gep::Settings tournament;
  tournament.selection = "tournament";
  tournament.tournamentSize = 4;
  ASSERT_TRUE(gep::ValidateSettings(tournament, gep::GepFitnessCases()).empty());
  for (const std::uint32_t seed : {1u, 42u}) {
    const gep::RunOutcome first = gep::RunQuietly(tournament, gep::GepFitnessCases(), seed);
    EXPECT_EQ(gep::RunQuietly(tournament, gep::GepFitnessCases(), seed), first) << seed;
    EXPECT_NE(gep::RunQuietly(gep::Settings{}, gep::GepFitnessCases(), seed).endState, first.endState) << seed;
  }
  std::ostringstream report;
  gep::ReportWriter writer(tournament, &report, nullptr);
  writer.WriteReportHeader(gep::GepFitnessCases());
  EXPECT_NE(report.str().find("\nSelection: tournament\nTournament size: 4\n"), std::string::npos) << report.str();
}

}  // namespace
