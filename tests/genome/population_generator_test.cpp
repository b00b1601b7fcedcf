// The initial population: where each draw lands, the head and tail rule for any shape,
// and the number of draws a call makes.

#include "genome/population_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "settings_shapes.h"
#include "several_variables.h"
#include "valid_population.h"

namespace {

using gep::RandomSource;
using gep::Settings;
using gep::testing::NamedSettings;

struct Generated {
  std::vector<std::int32_t> codes;
  std::int32_t chromosomeLength;
  std::int32_t geneLength;

  std::int32_t Code(int chromosome, int gene, int position) const {
    return codes[static_cast<std::size_t>(chromosome * chromosomeLength + gene * geneLength + position)];
  }
};

// One call; the population starts out filled with a value that is no code, so that
// every position left unwritten shows.
Generated Generate(const Settings& settings, RandomSource& random) {
  Generated population{std::vector<std::int32_t>(static_cast<std::size_t>(settings.PopulationCodes()), 99),
                       settings.ChromosomeLength(), settings.GeneLength()};
  gep::GeneratePopulation(settings, gep::testing::OneVariableSymbols(settings), random, population.codes);
  return population;
}

Generated GenerateFromSeed(const Settings& settings, std::uint32_t seed) {
  RandomSource random(seed);
  return Generate(settings, random);
}

// The draws of one call, replayed: one batch per gene, each of one root over the
// functions per chromosome, then every further head position over all symbols.
void ReplayCall(const Settings& settings, RandomSource& random, std::vector<std::int32_t>* draws = nullptr) {
  const std::int32_t functionCount = gep::testing::OneVariableSymbols(settings).FunctionCount();
  for (int batch = 0; batch < settings.geneCount; ++batch) {
    for (int root = 0; root < settings.populationSize; ++root) {
      const std::int32_t draw = random.RandomInt(1, functionCount);
      if (draws != nullptr) draws->push_back(draw);
    }
    for (int head = 0; head < settings.populationSize * (settings.headLength - 1); ++head) {
      const std::int32_t draw = random.RandomInt(1, functionCount + 1);
      if (draws != nullptr) draws->push_back(draw);
    }
  }
}

struct Landing {
  int draw;  // 1-based number of the draw within the call
  int chromosome;
  int gene;
  int position;
};

struct LandingCase {
  NamedSettings shape;
  std::vector<Landing> landings;
};

void PrintTo(const LandingCase& c, std::ostream* out) { *out << c.shape.name; }

class DrawLandingTest : public ::testing::TestWithParam<LandingCase> {};

// A batch fills population-size consecutive gene blocks in memory order, so it does
// not follow the gene index: its second root lands in gene 1 of chromosome 0.
TEST_P(DrawLandingTest, DrawsLandInBatchOrder) {
  const LandingCase& c = GetParam();
  // Several seeds, so that a wrong landing cannot pass by coincidence.
  for (const std::uint32_t seed : {1u, 2u, 3u, 77u, 1000u, 31337u, 4242u, 987654u}) {
    RandomSource replay(seed);
    std::vector<std::int32_t> draws;
    ReplayCall(c.shape.settings, replay, &draws);
    const Generated population = GenerateFromSeed(c.shape.settings, seed);
    for (const auto& [draw, chromosome, gene, position] : c.landings) {
      EXPECT_EQ(population.Code(chromosome, gene, position), draws[static_cast<std::size_t>(draw - 1)])
          << "seed " << seed << ", draw " << draw;
    }
  }
}

Settings Population20Genes3Head4() {
  Settings settings;
  settings.populationSize = 20;
  settings.geneCount = 3;
  settings.headLength = 4;
  return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DrawLandingTest,
    ::testing::Values(LandingCase{{"Defaults", Settings{}},
                                  {{1, 0, 0, 0},
                                   {2, 0, 1, 0},
                                   {8, 1, 0, 0},
                                   {50, 7, 0, 0},
                                   {51, 0, 0, 1},
                                   {52, 0, 0, 2},
                                   {53, 0, 0, 3},
                                   {54, 0, 0, 4},
                                   {55, 0, 0, 5},
                                   {301, 7, 1, 0}}},
                      // Batches of 20 roots and 60 further head positions; blocks of 3 per chromosome.
                      LandingCase{{"Population20Genes3Head4", Population20Genes3Head4()},
                                  {{1, 0, 0, 0},
                                   {3, 0, 2, 0},
                                   {4, 1, 0, 0},
                                   {20, 6, 1, 0},
                                   {21, 0, 0, 1},
                                   {23, 0, 0, 3},
                                   {24, 0, 1, 1},
                                   {80, 6, 1, 3},
                                   {81, 6, 2, 0},
                                   {82, 7, 0, 0},
                                   {240, 19, 2, 3}}}),
    [](const auto& info) { return info.param.shape.name; });

TEST(PopulationGenerator, FirstGenesFromStateOne) {
  const Generated population = GenerateFromSeed(Settings{}, 1);
  const std::vector<std::int32_t> gene0 = {1, 2, 3, 2, 1, 5, 5, 5, 5, 5, 5, 5, 5};
  const std::vector<std::int32_t> gene1 = {4, 5, 4, 1, 2, 1, 5, 5, 5, 5, 5, 5, 5};
  const std::int32_t geneLength = gep::testing::DefaultGeneLength;
  EXPECT_EQ(std::vector<std::int32_t>(population.codes.begin(), population.codes.begin() + geneLength), gene0);
  EXPECT_EQ(std::vector<std::int32_t>(population.codes.begin() + geneLength,
                                      population.codes.begin() + 2 * geneLength),
            gene1);
  EXPECT_EQ(gep::SymbolText(gep::testing::OneVariableSymbols(Settings{}), std::span(population.codes).first(2 * geneLength)),
            "*+-+*aaaaaaaa/a/*+*aaaaaaa");
}

class PopulationGeneratorShapeTest : public ::testing::TestWithParam<NamedSettings> {};

TEST_P(PopulationGeneratorShapeTest, RootsAreFunctionsHeadsCodesOfTheSetTailsTheTerminal) {
  const Settings& settings = GetParam().settings;
  const std::int32_t functionCount = gep::testing::OneVariableSymbols(settings).FunctionCount();
  for (const std::uint32_t seed : {1u, 15u, 42u, 2024u}) {
    const Generated population = GenerateFromSeed(settings, seed);
    ASSERT_TRUE(gep::testing::FollowsHeadTailRule(settings, population.codes)) << "seed " << seed;
    for (std::size_t i = 0; i < population.codes.size(); i += static_cast<std::size_t>(settings.GeneLength())) {
      ASSERT_LE(population.codes[i], functionCount) << "seed " << seed << ", root at " << i;
    }
  }
}

TEST_P(PopulationGeneratorShapeTest, HeadsUseEveryAllowedSymbol) {
  // Guards the rule test above against a generator that only ever writes one symbol.
  const Settings& settings = GetParam().settings;
  const std::int32_t symbolCount = gep::testing::OneVariableSymbols(settings).SymbolCount();
  const Generated population = GenerateFromSeed(settings, 5);
  std::vector<int> rootCounts(static_cast<std::size_t>(symbolCount) + 1);
  std::vector<int> headCounts(static_cast<std::size_t>(symbolCount) + 1);
  for (std::size_t i = 0; i < population.codes.size(); ++i) {
    const std::int32_t position = static_cast<std::int32_t>(i) % settings.GeneLength();
    const auto code = static_cast<std::size_t>(population.codes[i]);
    if (position == 0) ++rootCounts[code];
    else if (position < settings.headLength) ++headCounts[code];
  }
  // Each share at a third of its expected count at least.
  const int roots = settings.populationSize * settings.geneCount;
  const int heads = roots * (settings.headLength - 1);
  for (std::int32_t code = 1; code < symbolCount; ++code) {
    EXPECT_GT(rootCounts[static_cast<std::size_t>(code)], roots / (symbolCount - 1) / 3) << "root code " << code;
  }
  for (std::int32_t code = 1; code <= symbolCount; ++code) {
    EXPECT_GT(headCounts[static_cast<std::size_t>(code)], heads / symbolCount / 3) << "head code " << code;
  }
}

// Genes x population x head draws, no more: the tails take none.
TEST_P(PopulationGeneratorShapeTest, ACallMakesOneDrawPerHeadPosition) {
  const Settings& settings = GetParam().settings;
  for (const std::uint32_t seed : {1u, 8u, 123456u}) {
    RandomSource replay(seed);
    ReplayCall(settings, replay);
    RandomSource random(seed);
    Generate(settings, random);
    EXPECT_EQ(random.State(), replay.State()) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PopulationGeneratorShapeTest, ::testing::ValuesIn(gep::testing::SettingsShapes()),
                         [](const auto& info) { return info.param.name; });

TEST(PopulationGenerator, ConsecutiveCallsContinueTheSequence) {
  RandomSource random(3);
  Generate(Settings{}, random);
  const Generated second = Generate(Settings{}, random);

  RandomSource replay(3);
  ReplayCall(Settings{}, replay);
  EXPECT_EQ(second.Code(0, 0, 0), replay.RandomInt(1, 4));
  EXPECT_EQ(second.Code(0, 1, 0), replay.RandomInt(1, 4));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A terminal a variable column

namespace {

// With three terminals every root is a function, every head place any symbol and every
// tail place a terminal, and the tail places draw the three about equally often: a
// generator that always wrote the first terminal, or never the last, fails the bounds.
TEST(SeveralTerminalsTest, TailsDrawEveryTerminalAndOnlyTerminals) {
  const Settings settings;
  const gep::SymbolSet symbols = gep::SymbolsOf(settings, gep::testing::ProductPlusThird());
  ASSERT_EQ(symbols.TerminalCount(), 3);
  std::array<std::int32_t, 3> tailCounts{};
  std::array<std::int32_t, 3> headCounts{};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    RandomSource random(seed);
    std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), 99);
    gep::GeneratePopulation(settings, symbols, random, codes);
    for (std::size_t p = 0; p < codes.size(); ++p) {
      const auto place = static_cast<std::int32_t>(p) % settings.GeneLength();
      const std::int32_t code = codes[p];
      if (place == 0) {
        ASSERT_TRUE(code >= 1 && code <= symbols.FunctionCount()) << "root " << p << " holds " << code;
      } else if (place < settings.headLength) {
        ASSERT_TRUE(code >= 1 && code <= symbols.SymbolCount()) << "head place " << p << " holds " << code;
        if (symbols.IsTerminalCode(code)) ++headCounts[static_cast<std::size_t>(symbols.ColumnOf(code))];
      } else {
        ASSERT_TRUE(symbols.IsTerminalCode(code)) << "tail place " << p << " holds " << code;
        ++tailCounts[static_cast<std::size_t>(symbols.ColumnOf(code))];
      }
    }
  }
  const std::int32_t tails = tailCounts[0] + tailCounts[1] + tailCounts[2];
  for (std::size_t t = 0; t < 3; ++t) {
    EXPECT_GT(tailCounts[t], tails * 0.30) << "terminal " << t;
    EXPECT_LT(tailCounts[t], tails * 0.37) << "terminal " << t;
    EXPECT_GT(headCounts[t], 0) << "terminal " << t << " never in a head";
  }
}

// One terminal: the tails take no draws, so the state after a call is that of the roots
// and heads alone; with two terminals the tails draw as well.
TEST(SeveralTerminalsTest, TailsDrawOnlyWhenThereIsAChoice) {
  const Settings settings;
  RandomSource oneTerminal(42);
  RandomSource twoTerminals(42);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
  gep::GeneratePopulation(settings, gep::testing::OneVariableSymbols(settings), oneTerminal, codes);
  gep::GeneratePopulation(settings, gep::SymbolsOf(settings, gep::testing::ProductOfTwo()), twoTerminals, codes);

  RandomSource replay(42);
  std::vector<std::int32_t> heads(static_cast<std::size_t>(settings.populationSize * (settings.headLength - 1)));
  std::vector<std::int32_t> roots(static_cast<std::size_t>(settings.populationSize));
  for (int batch = 0; batch < settings.geneCount; ++batch) {
    replay.FillRandomInts(1, 4, roots);
    replay.FillRandomInts(1, 5, heads);
  }
  EXPECT_EQ(oneTerminal.State(), replay.State());
  EXPECT_NE(twoTerminals.State(), replay.State());
}

}  // namespace
