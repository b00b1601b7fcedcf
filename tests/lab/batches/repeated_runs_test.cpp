// Seeds that gave the same run: found by the run's result and the generator's state at
// its end, counted, and told in the batch summary; with gep's generator they happen on
// data whose first population is drawn again many times, with PCG32 they do not.

#include "lab/batches/repeated_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lab_process.h"

namespace {

using gep::RunEnding;
using gep::RunOutcome;
using gep::lab::FindRepeatedRuns;
using gep::lab::RunFingerprint;

TEST(RepeatedRunsTest, AFingerprintTellsEveryPartOfARunsResult) {
  const RunOutcome run{RunEnding::MaximumFitness, 4, 200.0, "+aa", 12345};
  EXPECT_EQ(RunFingerprint(run), RunFingerprint(RunOutcome(run)));
  std::vector<RunOutcome> others(5, run);
  others[0].ending = RunEnding::GenerationLimit;
  others[1].generationsListed = 5;
  others[2].bestFitness = 199.99999999999997;
  others[3].bestProgram = "+ab";
  others[4].endState = 12346;
  for (const RunOutcome& other : others) EXPECT_NE(RunFingerprint(other), RunFingerprint(run)) << other.bestProgram;
}

TEST(RepeatedRunsTest, CountsDistinctRunsAndNamesTheFirstSeedThatRepeatsAnEarlierOne) {
  struct Case {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> runs;  // (fingerprint, seed)
    std::uint64_t distinct;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> first;
    std::string text;
  };
  const Case cases[] = {
      {{}, 0, std::nullopt, "Distinct runs: 0 of 0\n"},
      {{{7, 1}, {8, 2}, {9, 3}}, 3, std::nullopt, "Distinct runs: 3 of 3\n"},
      // Given out of seed order: seed 11 repeats seed 1, seed 9 repeats seed 4, and 9 comes first.
      {{{5, 11}, {6, 9}, {5, 1}, {6, 4}, {5, 30}, {7, 2}}, 3, std::pair<std::uint32_t, std::uint32_t>{9, 4},
       "Distinct runs: 3 of 6; warning: seed 9 gave the same run as seed 4"},
  };
  for (const Case& c : cases) {
    const auto repeated = FindRepeatedRuns(c.runs);
    EXPECT_EQ(repeated.runs, c.runs.size());
    EXPECT_EQ(repeated.distinct, c.distinct);
    EXPECT_EQ(repeated.first, c.first);
    EXPECT_TRUE(gep::lab::RepeatedRunsText(repeated).starts_with(c.text)) << gep::lab::RepeatedRunsText(repeated);
  }
}

// One case that only a run whose two genes are each a sum of four a's hits exactly, in a
// population of two: thousands of first populations drawn per run, enough that among
// 1000 seeds some meet on gep's generator's cycle. Seeds 303 and 362 give byte-identical
// reports there.
constexpr const char* RareFirstScore =
    "cases = \"eight.csv\"\nselection_range = 0.01\ngenerations = 1\npopulation = 2\ngenes = 2\nhead = 3\n"
    "is_element_lengths = [1]\nris_element_lengths = [1]\n";

TEST(RepeatedRunsTest, TheBatchSummaryWarnsOfSeedsThatGaveTheSameRun) {
  const gep::testing::TempDir dir;
  std::ofstream(dir / "eight.csv") << "a,y\n1,8\n";
  std::ofstream(dir / "gep.toml") << RareFirstScore << "generator = \"gep\"\n";
  std::ofstream(dir / "pcg32.toml") << RareFirstScore;

  const auto gep = gep::testing::RunLab({"batch", "--seeds", "1..1000", "--settings", "gep.toml"}, dir);
  ASSERT_EQ(gep.status, 0) << gep.err;
  EXPECT_NE(gep.out.find("Distinct runs: 994 of 1000; warning: seed 362 gave the same run as seed 303"),
            std::string::npos)
      << gep.out;
  for (const char* seed : {"303", "362"}) {
    const auto run = gep::testing::RunLab(
        {"run", "--seed", seed, "--settings", "gep.toml", "--report", std::string(seed) + ".txt", "--quiet"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_TRUE(gep::testing::ReadFile(dir / "303.txt") == gep::testing::ReadFile(dir / "362.txt"))
      << "the two seeds made the same run";

  const auto pcg32 = gep::testing::RunLab({"batch", "--seeds", "1..1000", "--settings", "pcg32.toml"}, dir);
  ASSERT_EQ(pcg32.status, 0) << pcg32.err;
  EXPECT_NE(pcg32.out.find("Distinct runs: 1000 of 1000\n"), std::string::npos) << pcg32.out;
}

}  // namespace
