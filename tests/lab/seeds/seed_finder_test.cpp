// Finding the seeds of a listed run: the reference runs, runs made here by replay at
// both ends of the seeds, a run whose first population was discarded, runs cut off,
// and reports edited by hand, which must give no seed at all.

#include "lab/seeds/seed_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/batches/run_replay.h"
#include "lab/cli/seed_command.h"
#include "lab/reports/report_lines.h"
#include "lab/reports/report_parser.h"
#include "lab/seeds/state_search.h"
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
  const auto run = gep::lab::ParseReport(report).runs.back();
  return gep::lab::ListedRunOf(Settings{}, run,
                               gep::lab::LinesOf(gep::lab::BytesSource(report), run.listingsFirstLine, run.lastLine));
}

std::string ReportOf(std::uint32_t seed) {
  const auto replayed = gep::lab::ReplayReport(gep::RunSetup{}, seed);
  return replayed.header + replayed.run;
}

std::vector<FoundSeed> Find(const ListedRun& run, SeedRange seeds, std::int32_t mostDiscarded) {
  return gep::lab::FindSeeds(gep::RunSetup{}, run, seeds, 2, mostDiscarded);
}

// Every seed of seed 42's run, as the search of all 2^32 seeds found it: seed 42, the
// states up to three steps before and four after it in the generator's sequence (their
// first raw values are all rejected by the first draw), and the twins of all of these.
const std::vector<FoundSeed> Seed42Seeds = {
    {42, 0},         {11519557, 0},   {26255348, 0},   {416747059, 0},  {1171099367, 0}, {1396273200, 0},
    {1670145585, 0}, {1969769998, 0}, {2147483690, 0}, {2159003205, 0}, {2173738996, 0}, {2564230707, 0},
    {3318583015, 0}, {3543756848, 0}, {3817629233, 0}, {4117253646, 0}};

// Every seed of seed 15's run: the stretch of five states (and twins) that generate its
// listed population, and the seeds whose one or two discarded populations lead to them.
const std::vector<FoundSeed> Seed15Seeds = {
    {15, 1},         {5741206, 1},    {49338940, 1},   {192599427, 1},  {227869951, 2},  {289356761, 0},
    {334604033, 1},  {340578587, 0},  {505173874, 0},  {530538062, 0},  {690153517, 1},  {1272549176, 0},
    {1424992818, 1}, {1773202880, 1}, {1865248236, 2}, {1894921255, 0}, {2147483663, 1}, {2153224854, 1},
    {2196822588, 1}, {2340083075, 1}, {2375353599, 2}, {2436840409, 0}, {2482087681, 1}, {2488062235, 0},
    {2652657522, 0}, {2678021710, 0}, {2837637165, 1}, {3420032824, 0}, {3572476466, 1}, {3920686528, 1},
    {4012731884, 2}, {4042404903, 0}};

TEST(SeedFinderTest, ANarrowRangeAroundASeedFindsEverySeedOfTheRun) {
  const ListedRun run = LastRunOf(ReadTestData("seed-42.report"));
  EXPECT_EQ(Find(run, SeedRange{0, 100}, 0), Seed42Seeds);
  EXPECT_EQ(Find(run, SeedRange{1969769990, 1969770000}, 0), Seed42Seeds) << "from another seed of the stretch";
  EXPECT_TRUE(Find(run, SeedRange{100, 3000}, 2).empty()) << "a range without any of them";
}

// Seed 15 discarded its first population: the states that generate the listed one
// replay the same report (nothing of a discarded population reaches it).
TEST(SeedFinderTest, TheReferenceRunOfSeed15IsFoundFromItsSeedAndFromItsListedPopulation) {
  const ListedRun run = LastRunOf(ReadTestData("seed-15.report"));
  EXPECT_EQ(Find(run, SeedRange{0, 100}, 2), Seed15Seeds) << "from the seeds near 15, one population discarded";
  EXPECT_EQ(Find(run, SeedRange{Seed15ListedState - Twin - 10, Seed15ListedState - Twin + 10}, 0), Seed15Seeds)
      << "from the listed state, stepping back over the discarded population";
  EXPECT_EQ(gep::lab::StateAfterPopulations(Settings{}, 15, 1), Seed15ListedState);
}

bool Holds(const std::vector<FoundSeed>& seeds, FoundSeed seed) {
  return std::find(seeds.begin(), seeds.end(), seed) != seeds.end();
}

TEST(SeedFinderTest, ARunWhoseFirstTwoPopulationsWereDiscardedGivesEveryStateOfTheChain) {
  const ListedRun run = LastRunOf(ReportOf(TwiceDiscardingSeed));
  const auto fromSeed = Find(run, SeedRange{100, 200}, 2);
  for (const FoundSeed link : {FoundSeed{TwiceDiscardingSeed, 2}, FoundSeed{AfterItsFirstPopulation, 1},
                               FoundSeed{AfterItsSecondPopulation, 0}}) {
    EXPECT_TRUE(Holds(fromSeed, link)) << link.seed;
    EXPECT_TRUE(Holds(fromSeed, {link.seed ^ Twin, link.discardedPopulations})) << "the twin of " << link.seed;
  }
  EXPECT_EQ(Find(run, SeedRange{AfterItsSecondPopulation - 10, AfterItsSecondPopulation + 10}, 0), fromSeed)
      << "from the listed state";
  EXPECT_TRUE(Find(run, SeedRange{100, 200}, 1).empty()) << "one discarded population is not enough";
  EXPECT_EQ(gep::lab::StateAfterPopulations(Settings{}, TwiceDiscardingSeed, 1), AfterItsFirstPopulation);
  EXPECT_EQ(gep::lab::StateAfterPopulations(Settings{}, TwiceDiscardingSeed, 2), AfterItsSecondPopulation);
}

TEST(SeedFinderTest, SeedsAtBothEndsOfTheRangeAreFound) {
  const auto first = Find(LastRunOf(ReportOf(0)), SeedRange{0, 100}, 2);
  EXPECT_TRUE(Holds(first, {0, 0}));
  EXPECT_TRUE(Holds(first, {Twin, 0}));
  const auto last = Find(LastRunOf(ReportOf(0xFFFFFFFFu)), SeedRange{0xFFFFFF00u, 0xFFFFFFFFu}, 2);
  EXPECT_TRUE(Holds(last, {0xFFFFFFFFu, 0}));
  EXPECT_TRUE(Holds(last, {Twin - 1, 0}));
}

// A run cut off at a line end (gep was stopped) is found from what the report holds.
TEST(SeedFinderTest, ARunCutOffAfterGenerationZeroGivesItsSeed) {
  const std::string report = ReadTestData("seed-42.report");
  const std::string cut = report.substr(0, report.find("Generation N: 3\n") + 200);
  ListedRun run = LastRunOf(cut.substr(0, cut.rfind('\n') + 1));
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(Find(run, SeedRange{0, 100}, 0), Seed42Seeds);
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
  const gep::RunSetup settings;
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
