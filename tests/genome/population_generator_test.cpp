// The initial population: where each draw lands, the head and tail rule, both forms
// agreeing, and the report file that the generator only opens and closes.

#include "genome/population_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "genome/symbols.h"
#include "test_files.h"

namespace {

using gep::ChromosomeLength;
using gep::GeneLength;
using gep::PopulationCodes;
using gep::RandomSource;

constexpr int DrawsPerCall = 2100;

struct Population {
  std::vector<std::int32_t> numeric = std::vector<std::int32_t>(PopulationCodes, 99);
  std::string symbolic = std::string(PopulationCodes, '?');
  std::string console;

  std::int32_t Code(int chromosome, int gene, int position) const {
    return numeric[static_cast<std::size_t>(chromosome * ChromosomeLength + gene * GeneLength + position)];
  }
};

// One call with the program's own settings; the outputs start out filled with values
// that are no symbol, so that every position left unwritten shows.
Population Generate(const std::string& fileName) {
  Population population;
  std::ostringstream console;
  gep::GeneratePopulation(fileName, gep::PopulationSize, gep::GeneCount, gep::HeadLength, gep::TailLength,
                          gep::FunctionCount, gep::TerminalCount, gep::SymbolCodes,
                          std::span<const char>(gep::SymbolTable, gep::SymbolCount), population.numeric,
                          population.symbolic, console);
  population.console = console.str();
  return population;
}

Population GenerateFromSeed(std::uint32_t seed, const std::string& fileName) {
  RandomSource::Seed(seed);
  return Generate(fileName);
}

// The draws of one call, replayed from the same seed: each batch of 300 draws has
// 50 roots over 1 ... 4, then 250 further head positions over 1 ... 5.
std::vector<std::int32_t> ReplayDraws(std::uint32_t seed) {
  RandomSource::Seed(seed);
  RandomSource random;
  std::vector<std::int32_t> draws;
  for (int batch = 0; batch < gep::GeneCount; ++batch) {
    for (int root = 0; root < 50; ++root) draws.push_back(random.RandomInt(1, 4, 0));
    for (int head = 0; head < 250; ++head) draws.push_back(random.RandomInt(1, 5, 0));
  }
  return draws;
}

class PopulationGeneratorTest : public ::testing::Test {
 protected:
  gep::testing::TempDir dir_;
  std::string reportName_ = (dir_ / "report.txt").string();
};

TEST_F(PopulationGeneratorTest, DrawsLandInBatchOrder) {
  struct Landing {
    int draw;  // 1-based number of the draw within the call
    int chromosome;
    int gene;
    int position;
  };
  const std::array<Landing, 10> landings = {{
      {1, 0, 0, 0},
      {2, 0, 1, 0},
      {8, 1, 0, 0},
      {50, 7, 0, 0},
      {51, 0, 0, 1},
      {52, 0, 0, 2},
      {53, 0, 0, 3},
      {54, 0, 0, 4},
      {55, 0, 0, 5},
      {301, 7, 1, 0},
  }};
  // Several seeds, so that a wrong landing cannot pass by coincidence.
  for (const std::uint32_t seed : {1u, 2u, 3u, 77u, 1000u, 31337u, 4242u, 987654u}) {
    const std::vector<std::int32_t> draws = ReplayDraws(seed);
    const Population population = GenerateFromSeed(seed, reportName_);
    for (const auto& [draw, chromosome, gene, position] : landings) {
      EXPECT_EQ(population.Code(chromosome, gene, position), draws[static_cast<std::size_t>(draw - 1)])
          << "seed " << seed << ", draw " << draw;
    }
  }
}

TEST_F(PopulationGeneratorTest, FirstGenesFromStateOne) {
  const Population population = GenerateFromSeed(1, reportName_);
  const std::vector<std::int32_t> gene0 = {1, 2, 3, 2, 1, 5, 5, 5, 5, 5, 5, 5, 5};
  const std::vector<std::int32_t> gene1 = {4, 5, 4, 1, 2, 1, 5, 5, 5, 5, 5, 5, 5};
  EXPECT_EQ(std::vector<std::int32_t>(population.numeric.begin(), population.numeric.begin() + GeneLength), gene0);
  EXPECT_EQ(std::vector<std::int32_t>(population.numeric.begin() + GeneLength,
                                      population.numeric.begin() + 2 * GeneLength),
            gene1);
  EXPECT_EQ(population.symbolic.substr(0, 2 * GeneLength), "*+-+*aaaaaaaa/a/*+*aaaaaaa");
}

TEST_F(PopulationGeneratorTest, EveryGeneFollowsTheHeadAndTailRuleInBothForms) {
  const std::string characters = "*+-/a";
  for (const std::uint32_t seed : {1u, 15u, 42u, 2024u}) {
    const Population population = GenerateFromSeed(seed, reportName_);
    for (int i = 0; i < PopulationCodes; ++i) {
      const int position = i % GeneLength;
      const std::int32_t code = population.numeric[static_cast<std::size_t>(i)];
      const std::int32_t highest = position == 0 ? 4 : 5;  // roots are functions
      const std::int32_t lowest = position < gep::HeadLength ? 1 : 5;  // tails hold only "a"
      ASSERT_GE(code, lowest) << "seed " << seed << ", element " << i;
      ASSERT_LE(code, highest) << "seed " << seed << ", element " << i;
      ASSERT_EQ(population.symbolic[static_cast<std::size_t>(i)], characters[static_cast<std::size_t>(code - 1)])
          << "seed " << seed << ", element " << i;
    }
  }
}

TEST_F(PopulationGeneratorTest, HeadsUseEveryAllowedSymbol) {
  // Guards the rule test above against a generator that only ever writes one symbol.
  const Population population = GenerateFromSeed(5, reportName_);
  std::array<int, 6> rootCounts{};
  std::array<int, 6> headCounts{};
  for (int i = 0; i < PopulationCodes; ++i) {
    const int position = i % GeneLength;
    const auto code = static_cast<std::size_t>(population.numeric[static_cast<std::size_t>(i)]);
    if (position == 0) ++rootCounts[code];
    else if (position < gep::HeadLength) ++headCounts[code];
  }
  for (std::size_t code = 1; code <= 4; ++code) EXPECT_GT(rootCounts[code], 50) << "root code " << code;
  for (std::size_t code = 1; code <= 5; ++code) EXPECT_GT(headCounts[code], 250) << "head code " << code;
}

TEST_F(PopulationGeneratorTest, EachCallMakesExactly2100Draws) {
  for (const std::uint32_t seed : {1u, 8u, 123456u}) {
    RandomSource::Seed(seed);
    RandomSource random;
    for (int draw = 0; draw < DrawsPerCall; ++draw) random.RandomInt(1, draw % 300 < 50 ? 4 : 5, 0);
    const std::int32_t nextRaw = random.Rand();

    GenerateFromSeed(seed, reportName_);
    EXPECT_EQ(random.Rand(), nextRaw) << "seed " << seed;
  }
}

TEST_F(PopulationGeneratorTest, ConsecutiveCallsContinueTheSequence) {
  RandomSource::Seed(3);
  Generate(reportName_);
  const Population second = Generate(reportName_);

  RandomSource::Seed(3);
  RandomSource random;
  for (int draw = 0; draw < DrawsPerCall; ++draw) random.RandomInt(1, draw % 300 < 50 ? 4 : 5, 0);
  EXPECT_EQ(second.Code(0, 0, 0), random.RandomInt(1, 4, 0));
  EXPECT_EQ(second.Code(0, 1, 0), random.RandomInt(1, 4, 0));
}

TEST_F(PopulationGeneratorTest, UnopenableReportFileGivesTheMessageAndStillGenerates) {
  const Population reference = GenerateFromSeed(11, reportName_);
  ASSERT_EQ(reference.console, "");

  const std::vector<std::string> unopenable = {dir_.path().string(), (dir_ / "missing" / "report.txt").string()};
  for (const std::string& name : unopenable) {
    const Population population = GenerateFromSeed(11, name);
    EXPECT_EQ(population.console, "Unable to open " + name + " for appending.\n");
    EXPECT_EQ(population.numeric, reference.numeric) << name;
    EXPECT_EQ(population.symbolic, reference.symbolic) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(PopulationGeneratorTest, OpenableReportFileIsLeftUnchanged) {
  const std::string existing = "Fitness cases: \nsomething already here\n";
  {
    std::ofstream file(reportName_, std::ios::binary);
    file << existing;
  }
  const Population population = GenerateFromSeed(4, reportName_);
  EXPECT_EQ(population.console, "");
  EXPECT_EQ(gep::testing::ReadFile(reportName_), existing);
}

}  // namespace
