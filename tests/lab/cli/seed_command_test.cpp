// gep-lab seed as a user runs it: from a report file to its seeds with their calendar
// times, the run chosen from several, and every case that has no seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "genome/settings.h"
#include "lab/batches/run_replay.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::TempDir;

void WriteFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Every seed of the reference runs of seeds 1 and 42, as the search of all 2^32 seeds
// printed them.
const std::string Seed1Seeds =
    "1 1970-01-01T00:00:01Z\n1529096086 2018-06-15T20:54:46Z\n2147483649 2038-01-19T03:14:09Z\n"
    "3676579734 2086-07-04T00:08:54Z\n";
const std::string Seed42Seeds =
    "42 1970-01-01T00:00:42Z\n11519557 1970-05-14T07:52:37Z\n26255348 1970-10-31T21:09:08Z\n"
    "416747059 1983-03-17T11:04:19Z\n1171099367 2007-02-10T09:22:47Z\n1396273200 2014-03-31T13:40:00Z\n"
    "1670145585 2022-12-04T09:19:45Z\n1969769998 2032-06-02T06:19:58Z\n2147483690 2038-01-19T03:14:50Z\n"
    "2159003205 2038-06-01T11:06:45Z\n2173738996 2038-11-19T00:23:16Z\n2564230707 2051-04-04T14:18:27Z\n"
    "3318583015 2075-02-28T12:36:55Z\n3543756848 2082-04-18T16:54:08Z\n3817629233 2090-12-22T12:33:53Z\n"
    "4117253646 2100-06-21T09:34:06Z\n";

// --near searches the day either side of a time first: the reference reports print
// what the search of every seed printed.
TEST(SeedCommandTest, PrintsEverySeedWithItsCalendarTime) {
  const TempDir dir;
  for (const char* name : {"seed-1.report", "seed-42.report"}) WriteFile(dir, name, ReadTestData(name));
  const auto one = RunLab({"seed", "seed-1.report", "--near", "1970-01-01T12:00:00Z", "--jobs", "2"}, dir);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, Seed1Seeds);
  EXPECT_NE(one.err.find("without --near every seed is searched"), std::string::npos) << one.err;
  const auto fortyTwo = RunLab({"seed", "seed-42.report", "--near", "1970-01-02T00:00:00Z"}, dir);
  EXPECT_EQ(fortyTwo.status, 0) << fortyTwo.err;
  EXPECT_EQ(fortyTwo.out, Seed42Seeds);
}

// Runs made here of the first and the last seed: their days are cut at the ends of
// the seeds.
TEST(SeedCommandTest, FindsTheFirstAndTheLastSeed) {
  const TempDir dir;
  struct Case {
    std::uint32_t seed;
    const char* near;
    const char* seedLine;
    const char* twinLine;
  };
  const Case cases[] = {
      {0u, "1970-01-01T00:00:00Z", "0 1970-01-01T00:00:00Z\n", "2147483648 2038-01-19T03:14:08Z\n"},
      {4294967295u, "2106-02-07T06:28:15Z", "4294967295 2106-02-07T06:28:15Z\n", "2147483647 2038-01-19T03:14:07Z\n"},
  };
  const gep::RunSetup gepSetup;  // one value, not a temporary a pass: GCC 12 warns (-Wmaybe-uninitialized) on that
  for (const auto& [seed, near, seedLine, twinLine] : cases) {
    const auto replayed = gep::lab::ReplayReport(gepSetup, seed);
    WriteFile(dir, "run.txt", replayed.header + replayed.run);
    const auto result = RunLab({"seed", "run.txt", "--near", near}, dir);
    EXPECT_EQ(result.status, 0) << seed << ": " << result.err;
    EXPECT_NE(result.out.find(seedLine), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(twinLine), std::string::npos) << result.out;
  }
}

// Seed 15 discarded its first population; 32 seeds give its run: those whose first one
// or two populations were discarded are marked. --seeds tells only the seeds of its range.
TEST(SeedCommandTest, TellsWhichSeedsDiscardedTheirFirstPopulations) {
  const TempDir dir;
  WriteFile(dir, "seed-15.report", ReadTestData("seed-15.report"));
  struct Case {
    std::string range;
    std::string seeds;  // every line of the answer
  };
  const Case cases[] = {
      {"0..1000", "15 1970-01-01T00:00:15Z (its first population was discarded: every fitness 0)\n"},
      {"530538000..530539000", "530538062 1986-10-24T11:41:02Z\n"},
      {"227869900..227870000",
       "227869951 1977-03-22T09:12:31Z (its first 2 populations were discarded: every fitness 0)\n"},
  };
  for (const Case& c : cases) {
    const auto result = RunLab({"seed", "seed-15.report", "--seeds", c.range}, dir);
    EXPECT_EQ(result.status, 0) << c.range << ": " << result.err;
    EXPECT_EQ(result.out, c.seeds) << c.range;
  }
}

TEST(SeedCommandTest, ChoosesARunOfAppendedReports) {
  const TempDir dir;
  WriteFile(dir, "two.txt", ReadTestData("seed-1.report") + ReadTestData("seed-42.report"));
  const auto first = RunLab({"seed", "two.txt", "--run", "1", "--seeds", "0..100"}, dir);
  EXPECT_EQ(first.status, 0) << first.err;
  // Only the seeds of the range: the search finds the others too, which are not told.
  EXPECT_EQ(first.out, "1 1970-01-01T00:00:01Z\n");
  const auto last = RunLab({"seed", "two.txt", "--seeds", "0..100"}, dir);
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.out, "42 1970-01-01T00:00:42Z\n");
  const auto missing = RunLab({"seed", "two.txt", "--run", "3"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("holds 2 runs, no run 3"), std::string::npos) << missing.err;
}

TEST(SeedCommandTest, SaysSoWhenNoSeedCanBeFound) {
  const TempDir dir;
  std::string edited = ReadTestData("seed-1.report");
  char& symbol = edited[edited.find("Generation N: 0\n") + 16 + 3];
  symbol = symbol == '-' ? '/' : '-';
  WriteFile(dir, "edited.txt", edited);
  const auto none = RunLab({"seed", "edited.txt", "--seeds", "0..1000"}, dir);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out,
            "No seed in 0 ... 1000 produces run 1 of edited.txt: the report was not written by this "
            "gep with this seed, or was edited.\n  No seed generates generation 0 as listed from line 41.\n");

  // A fitness of generation 1 changed: seed 1 still generates generation 0, and its run
  // first differs at the changed line.
  std::string later = ReadTestData("seed-1.report");
  const std::size_t at = later.find("] = ", later.find("Generation N: 1\n")) + 4;
  later[at] = later[at] == '9' ? '8' : '9';
  const auto changedLine = std::to_string(std::count(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
  WriteFile(dir, "later.txt", later);
  const auto close = RunLab({"seed", "later.txt", "--seeds", "0..1000"}, dir);
  EXPECT_EQ(close.status, 1);
  EXPECT_TRUE(close.out.ends_with("  The closest run, of seed 1, first differs from the report at line " + changedLine +
                                  ".\n"))
      << close.out;

  const std::string report = ReadTestData("seed-1.report");
  WriteFile(dir, "cut.txt", report.substr(0, report.rfind('\n', report.find("-[30] = ")) + 1));
  const auto cut = RunLab({"seed", "cut.txt", "--seeds", "0..1000"}, dir);
  EXPECT_EQ(cut.status, 1);
  EXPECT_TRUE(cut.out.starts_with(
      "No seed can be found for run 1 of cut.txt: its generation 0 is not completely listed"))
      << cut.out;
}

TEST(SeedCommandTest, SaysSoAtOnceForARunOfOtherSettings) {
  const TempDir dir;
  const std::string settings = std::string(GEP_EXAMPLES_DIR) + "/kepler/kepler.toml";
  ASSERT_EQ(RunLab({"run", "--seed", "1", "--report", "kepler.txt", "--settings", settings, "--quiet"}, dir).status, 0);
  const auto other = RunLab({"seed", "kepler.txt"}, dir);
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.out,
            "No seed can be found for run 1 of kepler.txt: its header states settings other than gep's, and seeds are "
            "found for gep's own runs.\n");
}

TEST(SeedCommandTest, RejectsMalformedArgumentsAndReportsWithStatus2) {
  const TempDir dir;
  WriteFile(dir, "seed-15.report", ReadTestData("seed-15.report"));
  WriteFile(dir, "notes.txt", "Shopping list\n");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"seed", "seed-15.report", "--near", "2026-12-13 10:00"}, "invalid time '2026-12-13 10:00'"},
      {{"seed", "seed-15.report", "--near", "1969-12-31T23:59:59Z"}, "invalid time"},
      {{"seed", "seed-15.report", "--jobs", "0"}, "invalid worker count '0'"},
      {{"seed", "seed-15.report", "--seeds", "9..1"}, "the first seed is above the last"},
      {{"seed", "seed-15.report", "--run", "-1"}, "invalid run number '-1'"},
      {{"seed", "seed-15.report", "--near", "1970-01-01T00:00:00Z", "--seeds", "0..9"}, "excludes"},
      {{"seed", "notes.txt"}, "notes.txt, line 1: not a gep report"},
      {{"seed", "absent.txt"}, "absent.txt: cannot open the file"},
  };
  for (const auto& [arguments, message] : cases) {
    const auto result = RunLab(arguments, dir);
    EXPECT_EQ(result.status, 2) << arguments.back();
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << arguments.back();
  }
}

}  // namespace
