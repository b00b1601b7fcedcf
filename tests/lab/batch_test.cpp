// Batches: the same results whatever the number of workers, each run as the reference
// runs ended, and the summary figures.

#include <gtest/gtest.h>

#include <sstream>

#include "lab/batch_runner.h"
#include "lab/batch_summary.h"
#include "lab/seed_arguments.h"
#include "lab_process.h"

namespace {

using gep::lab::RunBatch;
using gep::lab::SeedRange;
using gep::testing::ReadFile;
using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Runs the whole range with the given number of workers and renders it with WriteCsv, header
// included, so the tests compare batches as whole CSV texts.
std::string Csv(SeedRange range, unsigned jobs) {
  std::ostringstream csv;
  gep::lab::WriteCsv(RunBatch(range, jobs), csv);
  return csv.str();
}

TEST(BatchTest, WorkersGiveTheResultsOfRunningTheSeedsOneAfterAnother) {
  const SeedRange range{40, 47};
  const std::string sequential = Csv(range, 1);
  // Seeds 40..47 are 8 seeds, so one header line plus one row per seed gives 9 newlines.
  EXPECT_EQ(std::count(sequential.begin(), sequential.end(), '\n'), 9);
  // With 2 and 3 workers the text must match the single-worker text byte for byte, row order
  // included.
  EXPECT_EQ(Csv(range, 2), sequential);
  EXPECT_EQ(Csv(range, 3), sequential);
}

TEST(BatchTest, TheCommandWritesTheSameCsvWithOneAndTwoWorkers) {
  const TempDir dir;
  const auto one = RunLab({"batch", "--seeds", "1..16", "--jobs", "1", "--csv", "one.csv"}, dir);
  const auto two = RunLab({"batch", "--seeds", "1..16", "--jobs", "2", "--csv", "two.csv"}, dir);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(two.status, 0);
  // Standard error must stay empty when it is not a terminal.
  EXPECT_EQ(one.err, "") << "no progress bar when standard error is not a terminal";
  EXPECT_EQ(one.out, two.out);
  // The summary on standard output must report all 16 seeds of 1..16.
  EXPECT_NE(one.out.find("Runs: 16\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "one.csv"), ReadFile(dir / "two.csv"));
}

// The last line of a reference report's best-of-run block, with the blanks between genes removed.
std::string ReferenceBestProgram(unsigned seed) {
  const std::string report = ReadTestData("seed-" + std::to_string(seed) + ".report");
  // rfind takes the last best-of-run block; 14 is the length of "Best of run: \n", so the
  // substring starts on the next line and ends just before the "-[" that opens the fitness suffix,
  // e.g. "+a a-[ 3] = 200" gives "+a a", then "+aa".
  const auto block = report.rfind("Best of run: \n");
  std::string line = report.substr(block + 14, report.find("-[", block) - block - 14);
  std::erase(line, ' ');
  return line;
}

TEST(BatchTest, RowsAgreeWithTheReferenceReports) {
  struct Expected {
    unsigned seed;
    const char* row;  // seed, generations, fitness, success, generation of success
  };
  // Seed 1 hit the 100-generation limit below 200, so success is 0 and the success generation is
  // empty; seeds 15 and 42 reached 200, and their success generation is one less than the
  // generations listed (49 of 50, 90 of 91).
  const Expected table[] = {{1, "1,100,188.65628587419917,0,,"}, {15, "15,50,200,1,49,"}, {42, "42,91,200,1,90,"}};
  for (const auto& expected : table) {
    const std::string csv = Csv({expected.seed, expected.seed}, 1);
    // Skips the header so only the seed's row is compared.
    const std::string row = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ(row, expected.row + ReferenceBestProgram(expected.seed) + "\n") << "seed " << expected.seed;
  }
}

TEST(BatchSummaryTest, WilsonIntervalMatchesPublishedValues) {
  struct Case {
    std::uint64_t successes, trials;
    double low, high;
  };
  // Values from the closed form with z = 1.96, rounded to 4 places.
  const Case cases[] = {{0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1.0}, {81, 263, 0.2553, 0.3662}};
  for (const auto& c : cases) {
    const auto interval = gep::lab::WilsonInterval95(c.successes, c.trials);
    // The tolerance 6e-5 just exceeds half a unit in the fourth decimal place (5e-5), which the
    // rounded values allow.
    EXPECT_NEAR(interval.low, c.low, 6e-5) << c.successes << "/" << c.trials;
    EXPECT_NEAR(interval.high, c.high, 6e-5) << c.successes << "/" << c.trials;
  }
}

TEST(BatchSummaryTest, SumsUpSuccessesGenerationsAndFitness) {
  const auto result = [](std::uint32_t seed, std::int32_t listed, double best, gep::RunEnding ending) {
    return gep::lab::SeedResult{seed, gep::RunOutcome{ending, listed, best, std::string(91, 'a')}};
  };
  // Seeds 1, 3 and 4 succeed after listing 31, 11 and 60 generations, giving success generations
  // 30, 10 and 59: min 10, median 30, max 59. Extinction counts as no success. Mean best fitness
  // is (200+150+200+200+90)/5 = 168; the median of 90,150,200,200,200 is 200.
  const std::vector<gep::lab::SeedResult> results = {
      result(1, 31, 200, gep::RunEnding::MaximumFitness), result(2, 100, 150, gep::RunEnding::GenerationLimit),
      result(3, 11, 200, gep::RunEnding::MaximumFitness), result(4, 60, 200, gep::RunEnding::MaximumFitness),
      result(5, 7, 90, gep::RunEnding::Extinction)};
  const auto summary = gep::lab::Summarize(results);
  EXPECT_EQ(summary.runs, 5u);
  EXPECT_EQ(summary.successes, 3u);
  EXPECT_EQ(summary.successGenerationMin, 10);
  EXPECT_EQ(summary.successGenerationMedian, 30.0);
  EXPECT_EQ(summary.successGenerationMax, 59);
  EXPECT_DOUBLE_EQ(summary.meanBestFitness, 168.0);
  EXPECT_DOUBLE_EQ(summary.medianBestFitness, 200.0);
  // An even count averages the middle two: {1,2,3,4} gives (2+3)/2 = 2.5.
  EXPECT_DOUBLE_EQ(gep::lab::Median({4, 1, 3, 2}), 2.5);
}

TEST(SeedArgumentsTest, AcceptsTheWholeRangeOfCalendarSeconds) {
  EXPECT_EQ(gep::lab::ParseSeed("0"), 0u);
  // 4294967295 is the largest 32-bit unsigned value, so every seed must parse up to it.
  EXPECT_EQ(gep::lab::ParseSeed("4294967295"), 4294967295u);
  const auto range = gep::lab::ParseSeedRange("4294967290..4294967295");
  EXPECT_EQ(range.first, 4294967290u);
  // The range is inclusive at both ends: 4294967290..4294967295 holds 6 seeds, counted without
  // wrapping at the top, and 7..7 holds one.
  EXPECT_EQ(range.Count(), 6u);
  EXPECT_EQ(gep::lab::ParseSeedRange("7..7").Count(), 1u);
}

TEST(SeedResultTest, RoundTripsEveryBitOfTheFitness) {
  // 0.1 + 0.2 is not the double nearest 0.3, so the exact comparison below passes only if encoding
  // keeps every bit rather than a short decimal.
  const gep::lab::SeedResult original{7, gep::RunOutcome{gep::RunEnding::Extinction, 12, 0.1 + 0.2, std::string(91, '+')}};
  const auto decoded = gep::lab::DecodeSeedResult(gep::lab::EncodeSeedResult(original));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->outcome.bestFitness, 0.1 + 0.2);
  EXPECT_EQ(decoded->outcome.ending, gep::RunEnding::Extinction);
  EXPECT_EQ(decoded->outcome.bestProgram, original.outcome.bestProgram);
  // The decoder refuses this text and gives a value that tests false.
  EXPECT_FALSE(gep::lab::DecodeSeedResult("7 12 2 0.3 short\n"));
}

}  // namespace
