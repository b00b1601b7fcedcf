// A population of real size through gep-lab: 10,000 chromosomes of 10 genes (1,300,000
// codes, whose positions mutation draws from combined raw values) run a few generations,
// are read back by show, and are the same run, byte for byte, whenever the seed is.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lab_process.h"
#include "sanitizer_build.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// The number of lines of `text` that start with `prefix`.
std::size_t LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::size_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (text.compare(start, prefix.size(), prefix) == 0) ++count;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return count;
}

TEST(LargePopulationRunTest, TenThousandChromosomesOfTenGenesRunShowAndReplayBySeed) {
  const TempDir dir;
  std::ofstream(dir / "large.toml") << "population = 10000\ngenes = 10\ngenerations = 3\n";

  const auto first = RunLab({"run", "--seed", "11", "--report", "first.txt", "--settings", "large.toml", "--quiet"}, dir);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const auto again = RunLab({"run", "--seed", "11", "--report", "again.txt", "--settings", "large.toml", "--quiet"}, dir);
  ASSERT_EQ(again.status, 0) << again.err;
  const auto other = RunLab({"run", "--seed", "12", "--report", "other.txt", "--settings", "large.toml", "--quiet"}, dir);
  ASSERT_EQ(other.status, 0) << other.err;

  const std::string report = ReadFile(dir / "first.txt");
  EXPECT_TRUE(report == ReadFile(dir / "again.txt")) << "seed 11 twice gave two runs";
  EXPECT_FALSE(report == ReadFile(dir / "other.txt")) << "seeds 11 and 12 gave the same run";
  EXPECT_NE(report.find("Population size: 10000\n"), std::string::npos);
  EXPECT_NE(report.find("Number of genes: 10\n"), std::string::npos);
  EXPECT_NE(report.find("Chromosome length: 130\n"), std::string::npos);
  EXPECT_NE(report.find("Random generator: pcg32\n"), std::string::npos);
  // Every generation listed lists every chromosome, the last as [9999].
  const std::size_t generations = LinesStartingWith(report, "Generation N: ");
  EXPECT_GE(generations, 1u);
  EXPECT_LE(generations, 3u);
  std::size_t lastListed = 0;
  for (std::size_t at = report.find("-[9999] = "); at != std::string::npos; at = report.find("-[9999] = ", at + 1)) {
    ++lastListed;
  }
  EXPECT_EQ(lastListed, generations);

  const auto shown = RunLab({"show", "first.txt"}, dir);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  EXPECT_NE(shown.out.find("10000"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Simplified (GiNaC): "), std::string::npos) << shown.out;
}

// The largest shapes within 500 MB of address space: 624 chromosomes of 8 genes of head
// 1000 (chromosomes of 16008 codes, whose level grids gep sized at 624 x 8 x 1001 x
// 1001 doubles, 40 GB, requested each generation though never read), and 100,000
// chromosomes of 4 genes of 25 codes (10,000,000 codes) with every code mutated.
TEST(LargePopulationRunTest, TheLargestShapesRunInHalfAGigabyte) {
  if (gep::testing::AddressSanitizerBuild) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  const TempDir dir;
  std::ofstream(dir / "long.toml") << "population = 624\ngenes = 8\nhead = 1000\ngenerations = 2\nfunctions = \"+-*\"\n";
  std::ofstream(dir / "many.toml") << "population = 100000\ngenes = 4\nhead = 12\ngenerations = 2\nmutation_rate = 1\n";
  for (const char* name : {"long", "many"}) {
    const std::string settings = name;
    const auto result = RunLab({"run", "--seed", "3", "--report", settings + ".txt", "--settings", settings + ".toml",
                                "--quiet"},
                               dir, "ulimit -v 500000");
    EXPECT_EQ(result.status, 0) << settings << ": " << result.err;
    EXPECT_EQ(result.err, "") << settings;
    EXPECT_NE(ReadFile(dir / (settings + ".txt")).find("\nBest of run: "), std::string::npos) << settings;
  }
}

}  // namespace
