// A run on data of several variables replays from its seed: the report made in memory
// for a batch's or study's seed is, byte for byte, the one `gep-lab run` appends, and so
// it is for the one-variable example's old two-column CSV.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lab/batches/run_replay.h"
#include "lab/inputs/settings_file.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// The report `gep-lab run --seed SEED --settings SETTINGS` appends to a fresh file.
std::string RunReport(const TempDir& dir, const std::string& settings, std::uint32_t seed) {
  const auto result = RunLab(
      {"run", "--seed", std::to_string(seed), "--report", "r.txt", "--settings", settings, "--quiet"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  return ReadFile(dir / "r.txt");
}

TEST(SeveralVariablesReplayTest, TheReplayOfASeedIsTheReportOfItsRun) {
  const TempDir dir;
  // y = p * q + r, the target named first and chosen by name.
  std::ofstream(dir / "pqr.csv") << "y,p,q,r\n7,1,2,5\n14,3,4,2\n-1,2,-1,1\n33,5,6,3\n10,0.5,8,6\n";
  std::ofstream(dir / "pqr.toml") << "cases = \"pqr.csv\"\ntarget = \"y\"\ngenerations = 30\npopulation = 20\n";
  const gep::RunSetup setup = gep::lab::ReadSettingsFile(dir / "pqr.toml");
  ASSERT_EQ(setup.data.variableNames, (std::vector<std::string>{"p", "q", "r"}));
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    const gep::lab::ReplayedReport replayed = gep::lab::ReplayReport(setup, seed);
    EXPECT_TRUE(replayed.header.find("terminals a b c     f(a,b,c)\ncolumn a: p\ncolumn b: q\ncolumn c: r\ntarget: y\n"
                                     "      1\t      2\t      5\t  7\n") != std::string::npos)
        << replayed.header;
    std::filesystem::remove(dir / "r.txt");
    EXPECT_EQ(replayed.header + replayed.run, RunReport(dir, "pqr.toml", seed)) << "seed " << seed;
  }
}

TEST(SeveralVariablesReplayTest, TheOneVariableExampleKeepsGepsHeader) {
  const TempDir dir;
  const std::string settings = std::string(GEP_EXAMPLES_DIR) + "/kepler/kepler.toml";
  const gep::RunSetup setup = gep::lab::ReadSettingsFile(settings);
  const gep::lab::ReplayedReport replayed = gep::lab::ReplayReport(setup, 1);
  EXPECT_TRUE(replayed.header.starts_with("Fitness cases: \nterminal a     f(a)\n  0.387\t  0.241\n  0.723\t  0.615\n"))
      << replayed.header;
  EXPECT_EQ(replayed.header + replayed.run, RunReport(dir, settings, 1));
}

}  // namespace
