// gep-lab seed as a user runs it: from a report file to its seeds with their calendar
// times, the run chosen from several, and every case that has no seed.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "genome/settings.h"
#include "lab/run_replay.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Binary mode writes the bytes unchanged, and the temporary stream is closed at the end of the
// statement, before RunLab reads the file.
void WriteFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// One run of seed with --near: the report's file name, the time given to --near and the whole
// expected standard output.
struct SeedCase {
  const char* report;
  const char* near;
  const char* expected;
};

// --near searches the day either side of a time first: the reference reports and
// runs made here of the first and the last seed, whose days are cut at the ends.
TEST(SeedCommandTest, PrintsEverySeedWithItsCalendarTime) {
  const TempDir dir;
  // Seeds 0 and 4294967295 are replayed here instead of read from test data, which puts both ends
  // of the seed range among the cases.
  for (const std::uint32_t seed : {0u, 4294967295u}) {
    const auto replayed = gep::lab::ReplayReport(gep::Settings{}, seed);
    WriteFile(dir, "seed-" + std::to_string(seed) + ".report", replayed.header + replayed.run);
  }
  for (const char* name : {"seed-1.report", "seed-42.report"}) WriteFile(dir, name, ReadTestData(name));
  // A seed prints with the time that many seconds after 1970-01-01T00:00:00Z, and its twin is 2^31
  // higher. For example, 1 gives 00:00:01 and 2147483649 gives 2038-01-19T03:14:09Z. For the last
  // seed, --near is its own time, at the very top of the range.
  const SeedCase cases[] = {
      {"seed-1.report", "1970-01-01T12:00:00Z", "1 1970-01-01T00:00:01Z\n2147483649 2038-01-19T03:14:09Z\n"},
      {"seed-42.report", "1970-01-01T00:00:00Z", "42 1970-01-01T00:00:42Z\n2147483690 2038-01-19T03:14:50Z\n"},
      {"seed-0.report", "1970-01-01T00:00:00Z", "0 1970-01-01T00:00:00Z\n2147483648 2038-01-19T03:14:08Z\n"},
      {"seed-4294967295.report", "2106-02-07T06:28:15Z",
       "2147483647 2038-01-19T03:14:07Z\n4294967295 2106-02-07T06:28:15Z\n"},
  };
  for (const auto& [report, near, expected] : cases) {
    const auto result = RunLab({"seed", report, "--near", near, "--jobs", "2"}, dir);
    EXPECT_EQ(result.status, 0) << report << ": " << result.err;
    EXPECT_EQ(result.out, expected) << report;
    // The note about searching without --near goes to standard error even when the search
    // succeeds.
    EXPECT_NE(result.err.find("without --near every seed is searched"), std::string::npos) << result.err;
  }
}

// Seed 15 discarded its first population: the state that generated the listed one
// replays the same report, and each has its twin.
TEST(SeedCommandTest, TellsWhichSeedsDiscardedTheirFirstPopulation) {
  const TempDir dir;
  WriteFile(dir, "seed-15.report", ReadTestData("seed-15.report"));
  const auto result = RunLab({"seed", "seed-15.report", "--seeds", "0..1000"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  // Lines come in ascending seed order: 15 and its twin 15 + 2^31 carry the note about the
  // discarded population, while 2678021710 and its twin 2678021710 - 2^31 = 530538062 generated
  // the listed population directly.
  EXPECT_EQ(result.out,
            "15 1970-01-01T00:00:15Z (its first population was discarded: every fitness 0)\n"
            "530538062 1986-10-24T11:41:02Z\n"
            "2147483663 2038-01-19T03:14:23Z (its first population was discarded: every fitness 0)\n"
            "2678021710 2054-11-11T14:55:10Z\n");
}

TEST(SeedCommandTest, ChoosesARunOfAppendedReports) {
  const TempDir dir;
  // Two reports are appended in one file: --run 1 picks the seed-1 run, and with no --run the last
  // run, seed 42's, is searched.
  WriteFile(dir, "two.txt", ReadTestData("seed-1.report") + ReadTestData("seed-42.report"));
  const auto first = RunLab({"seed", "two.txt", "--run", "1", "--seeds", "0..100"}, dir);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "1 1970-01-01T00:00:01Z\n2147483649 2038-01-19T03:14:09Z\n");
  const auto last = RunLab({"seed", "two.txt", "--seeds", "0..100"}, dir);
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.out, "42 1970-01-01T00:00:42Z\n2147483690 2038-01-19T03:14:50Z\n");
  // Runs are numbered from 1, and asking for run 3 of 2 exits with status 2, the status for bad
  // input.
  const auto missing = RunLab({"seed", "two.txt", "--run", "3"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("holds 2 runs, no run 3"), std::string::npos) << missing.err;
}

TEST(SeedCommandTest, SaysSoWhenNoSeedCanBeFound) {
  const TempDir dir;
  std::string edited = ReadTestData("seed-1.report");
  // The offset 16 is the length of "Generation N: 0\n", so the edit lands on the fourth character
  // of the first line after it; a '-' becomes '/' and anything else becomes '-'.
  char& symbol = edited[edited.find("Generation N: 0\n") + 16 + 3];
  symbol = symbol == '-' ? '/' : '-';
  WriteFile(dir, "edited.txt", edited);
  const auto none = RunLab({"seed", "edited.txt", "--seeds", "0..1000"}, dir);
  // Status 1 means the search ran and found nothing, as opposed to status 2 for unusable arguments
  // or files.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out,
            "No seed in 0 ... 1000 (or 2^31 apart) produces run 1 of edited.txt: the report was not written by this "
            "gep with this seed, or was edited.\n");

  const std::string report = ReadTestData("seed-1.report");
  // Cutting the report before "-[30] = " leaves generation 0 listed only in part, and rfind(...,
  // 0) == 0 checks just the start of the message.
  WriteFile(dir, "cut.txt", report.substr(0, report.find("-[30] = ")));
  const auto cut = RunLab({"seed", "cut.txt", "--seeds", "0..1000"}, dir);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out.rfind("No seed can be found for run 1 of cut.txt: its generation 0 is not completely listed", 0), 0u)
      << cut.out;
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
      {{"seed", "seed-15.report", "--run", "-1"}, "invalid seed '-1'"},
      {{"seed", "seed-15.report", "--near", "1970-01-01T00:00:00Z", "--seeds", "0..9"}, "excludes"},
      {{"seed", "notes.txt"}, "notes.txt, line 1: not a gep report"},
      {{"seed", "absent.txt"}, "absent.txt: cannot open the file"},
  };
  for (const auto& [arguments, message] : cases) {
    const auto result = RunLab(arguments, dir);
    // Every malformed case exits with status 2, writes its message to standard error and nothing
    // to standard output; the last argument names the case in a failure.
    EXPECT_EQ(result.status, 2) << arguments.back();
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << arguments.back();
  }
}

}  // namespace
