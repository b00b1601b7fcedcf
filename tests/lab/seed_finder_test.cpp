// Finding the seeds of a listed run: the reference runs, runs made here by replay at
// both ends of the seeds, a run whose first population was discarded, runs cut off,
// and reports edited by hand, which must give no seed at all.

#include "lab/seed_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/report_parser.h"
#include "lab/run_replay.h"
#include "lab/seed_command.h"
#include "lab/state_search.h"
#include "test_files.h"

namespace {

using gep::Settings;
using gep::lab::FoundSeed;
using gep::lab::ListedRun;
using gep::lab::SeedRange;
using gep::testing::ReadTestData;

constexpr std::uint32_t Twin = 0x80000000u;

// Seed 15's first population has every fitness 0 and was discarded; its report lists
// the population generated from the state that the first one left.
constexpr std::uint32_t Seed15ListedState = 2678021710u;

// The first two populations of seed 142 have every fitness 0; the states that each
// population left the generator in.
constexpr std::uint32_t TwiceDiscardingSeed = 142;
constexpr std::uint32_t AfterItsFirstPopulation = 1003445444u;
constexpr std::uint32_t AfterItsSecondPopulation = 1584832008u;

ListedRun LastRunOf(const std::string& report) {
  const auto runs = gep::lab::ParseReport(report);
  return gep::lab::ListedRunOf(Settings{}, runs.back(), report);
}

std::string ReportOf(std::uint32_t seed) {
  const auto replayed = gep::lab::ReplayReport(Settings{}, seed);
  return replayed.header + replayed.run;
}

std::vector<FoundSeed> Find(const ListedRun& run, SeedRange seeds, std::int32_t mostDiscarded) {
  return gep::lab::FindSeeds(Settings{}, run, seeds, 2, mostDiscarded);
}

TEST(SeedFinderTest, TheReferenceReportsOfSeeds1And42GiveTheirSeedsAndTheirTwins) {
  for (const std::uint32_t seed : {1u, 42u}) {
    const ListedRun run = LastRunOf(ReadTestData("seed-" + std::to_string(seed) + ".report"));
    EXPECT_EQ(Find(run, SeedRange{0, 10000}, 0), (std::vector<FoundSeed>{{seed, 0}, {seed + Twin, 0}}))
        << "seed " << seed;
  }
}

// The state that generated the listed population replays the same report (nothing of a
// discarded population reaches it), and so does its twin: four seeds.
TEST(SeedFinderTest, TheReferenceReportOfSeed15GivesItAndTheStateAfterItsDiscardedPopulation) {
  const ListedRun run = LastRunOf(ReadTestData("seed-15.report"));
  const std::vector<FoundSeed> expected = {
      {15, 1}, {Seed15ListedState - Twin, 0}, {15 + Twin, 1}, {Seed15ListedState, 0}};
  EXPECT_EQ(Find(run, SeedRange{0, 100}, 2), expected) << "from the seeds near 15, one population discarded";
  EXPECT_EQ(Find(run, SeedRange{Seed15ListedState - Twin - 10, Seed15ListedState - Twin + 10}, 0), expected)
      << "from the listed state, stepping back over the discarded population";
  EXPECT_EQ(gep::lab::StateAfterPopulations(Settings{}, 15, 1), Seed15ListedState);
}

TEST(SeedFinderTest, ARunWhoseFirstTwoPopulationsWereDiscardedGivesEveryStateOfTheChain) {
  const ListedRun run = LastRunOf(ReportOf(TwiceDiscardingSeed));
  const std::uint32_t afterFirst = AfterItsFirstPopulation;
  const std::uint32_t listed = AfterItsSecondPopulation;
  EXPECT_EQ(gep::lab::StateAfterPopulations(Settings{}, TwiceDiscardingSeed, 2), listed);
  std::vector<FoundSeed> expected = {{TwiceDiscardingSeed, 2}, {TwiceDiscardingSeed ^ Twin, 2}, {afterFirst, 1},
                                     {afterFirst ^ Twin, 1},   {listed, 0},                      {listed ^ Twin, 0}};
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.seed < b.seed; });
  EXPECT_EQ(Find(run, SeedRange{100, 200}, 2), expected) << "from the seed";
  EXPECT_EQ(Find(run, SeedRange{listed - 10, listed + 10}, 0), expected) << "from the listed state";
  EXPECT_TRUE(Find(run, SeedRange{100, 200}, 1).empty()) << "one discarded population is not enough";
}

TEST(SeedFinderTest, SeedsAtBothEndsOfTheRangeAreFound) {
  const ListedRun first = LastRunOf(ReportOf(0));
  EXPECT_EQ(Find(first, SeedRange{0, 100}, 2), (std::vector<FoundSeed>{{0, 0}, {Twin, 0}}));
  const ListedRun last = LastRunOf(ReportOf(0xFFFFFFFFu));
  EXPECT_EQ(Find(last, SeedRange{0xFFFFFF00u, 0xFFFFFFFFu}, 2),
            (std::vector<FoundSeed>{{Twin - 1, 0}, {0xFFFFFFFFu, 0}}));
}

// A run cut off at a line end (gep was stopped) is found from what the report holds.
TEST(SeedFinderTest, ARunCutOffAfterGenerationZeroGivesItsSeed) {
  const std::string report = ReadTestData("seed-42.report");
  const std::string cut = report.substr(0, report.find("Generation N: 3\n") + 200);
  ListedRun run = LastRunOf(cut.substr(0, cut.rfind('\n') + 1));
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(Find(run, SeedRange{0, 100}, 0), (std::vector<FoundSeed>{{42, 0}, {42 + Twin, 0}}));
}

struct Edit {
  const char* what;
  std::string_view after;  // the edit is made on the first line after this text
  std::size_t column;
};

// One symbol changed in a head, where it keeps the report well-formed: in generation 0
// no state generates the population; later, the generating state is found but its
// replay differs. Either way no seed is given.
TEST(SeedFinderTest, AReportEditedByHandGivesNoSeed) {
  const std::string report = ReadTestData("seed-15.report");
  const Edit edits[] = {{"generation 0, chromosome 0", "Generation N: 0\n", 2},
                        {"generation 0, chromosome 49", "-[48] = ", 53},
                        {"generation 7", "Generation N: 7\n", 14}};
  for (const auto& [what, after, column] : edits) {
    std::string edited = report;
    const std::size_t line = edited.find('\n', edited.find(after)) + 1;
    char& symbol = edited[line + column];
    symbol = symbol == '+' ? '*' : '+';
    EXPECT_TRUE(Find(LastRunOf(edited), SeedRange{0, 100}, 2).empty()) << what;
  }
}

TEST(SeedFinderTest, ReproducesRunComparesTheWholeTextOrWhatACutOffReportHolds) {
  const Settings settings;
  const std::string report = ReadTestData("seed-15.report");
  ListedRun run = LastRunOf(report);
  EXPECT_TRUE(gep::lab::ReproducesRun(settings, 15, run));
  EXPECT_FALSE(gep::lab::ReproducesRun(settings, 16, run));
  ListedRun longer = run;
  longer.text += "Generation N: 99\n";
  EXPECT_FALSE(gep::lab::ReproducesRun(settings, 15, longer));
  ListedRun shorter = run;
  shorter.text.resize(shorter.text.rfind('\n', shorter.text.size() - 2) + 1);
  EXPECT_FALSE(gep::lab::ReproducesRun(settings, 15, shorter)) << "a complete run must match to its end";
  shorter.complete = false;
  EXPECT_TRUE(gep::lab::ReproducesRun(settings, 15, shorter));
}

}  // namespace
