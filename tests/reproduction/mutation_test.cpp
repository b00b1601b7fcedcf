// Point mutation: which population positions are heads, the redraw until the code
// differs, and the positions of one generation, for several shapes.

#include "reproduction/mutation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "reproduction/gene_shape.h"
#include "settings_shapes.h"
#include "several_variables.h"
#include "valid_population.h"

namespace {

using gep::RandomSource;
using gep::Settings;
using gep::testing::NamedSettings;
using gep::testing::RandomValidPopulation;

Settings Head4Genes3() {
  Settings settings;
  settings.headLength = 4;
  settings.geneCount = 3;
  settings.isElementLengths = {1, 2};
  return settings;
}

Settings OneArgumentFunctions() {
  Settings settings;
  settings.functions = "QLE";
  settings.headLength = 5;
  settings.geneCount = 2;
  settings.risElementLengths = {1, 2};
  return settings;
}

struct PositionCase {
  std::string name;
  Settings settings;
  std::int32_t v;  // population position, counted from 1
  bool head;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class MutatePositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(MutatePositionTest, HeadPlacesChangeAndTailPlacesDrawNothing) {
  const PositionCase& c = GetParam();
  const std::size_t index = static_cast<std::size_t>(c.v - 1);
  for (std::uint32_t seed : {1u, 2u, 3u, 500u}) {
    const std::vector<std::int32_t> before = RandomValidPopulation(seed, c.settings);
    std::vector<std::int32_t> after = before;
    RandomSource random(seed);
    gep::MutatePosition(c.settings, gep::testing::OneVariableSymbols(c.settings), after, c.v, random);

    std::vector<std::int32_t> othersBefore = before, othersAfter = after;
    othersBefore.erase(othersBefore.begin() + static_cast<std::ptrdiff_t>(index));
    othersAfter.erase(othersAfter.begin() + static_cast<std::ptrdiff_t>(index));
    EXPECT_EQ(othersAfter, othersBefore) << "a position other than " << index << " changed";
    if (c.head) {
      EXPECT_NE(after[index], before[index]);
      EXPECT_GE(after[index], 1);
      EXPECT_LE(after[index], gep::testing::OneVariableSymbols(c.settings).SymbolCount());
    } else {
      EXPECT_EQ(after[index], before[index]);
      EXPECT_EQ(random.State(), seed) << "a tail position consumed generator values";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MutatePositionTest,
    ::testing::Values(PositionCase{"DefaultRootOfGene0", Settings{}, 1, true},
                      PositionCase{"DefaultLastPlace", Settings{}, 91, false},
                      PositionCase{"DefaultChromosome1Place0", Settings{}, 92, true},
                      PositionCase{"DefaultChromosome1Place5", Settings{}, 97, true},
                      PositionCase{"DefaultChromosome1Place6", Settings{}, 98, false},
                      PositionCase{"DefaultPlace83", Settings{}, 84, true},  // 13 x 6 + 5
                      PositionCase{"DefaultPlace84", Settings{}, 85, false},
                      PositionCase{"DefaultLastOfThePopulation", Settings{}, 4550, false},
                      // Genes of 9: head 0 ... 3, tail 4 ... 8; chromosomes of 27.
                      PositionCase{"Head4Place3", Head4Genes3(), 4, true},
                      PositionCase{"Head4Place4", Head4Genes3(), 5, false},
                      PositionCase{"Head4Place21", Head4Genes3(), 22, true},
                      PositionCase{"Head4Place22", Head4Genes3(), 23, false},
                      PositionCase{"Head4Chromosome1Place0", Head4Genes3(), 28, true},
                      PositionCase{"Head4LastOfThePopulation", Head4Genes3(), 1350, false},
                      // Genes of 6 with a tail of one position; chromosomes of 12.
                      PositionCase{"OneArgumentPlace4", OneArgumentFunctions(), 5, true},
                      PositionCase{"OneArgumentPlace5", OneArgumentFunctions(), 6, false},
                      PositionCase{"OneArgumentPlace10", OneArgumentFunctions(), 11, true},
                      PositionCase{"OneArgumentPlace11", OneArgumentFunctions(), 12, false},
                      PositionCase{"OneArgumentChromosome1Place0", OneArgumentFunctions(), 13, true}),
    [](const auto& info) { return info.param.name; });

// The first seed whose draws over 1 ... 5 begin with `draws`.
std::uint32_t SeedWithDraws(const std::vector<std::int32_t>& draws) {
  for (std::uint32_t seed = 1;; ++seed) {
    RandomSource random(seed);
    bool match = true;
    for (std::int32_t d : draws) match = match && random.RandomInt(1, 5) == d;
    if (match) return seed;
  }
}

TEST(MutatePosition, RedrawsUntilTheCodeDiffers) {
  // Code 3 at the drawn place, symbol draws 3, 3, 1: the code becomes 1 after three draws.
  const std::uint32_t seed = SeedWithDraws({3, 3, 1});
  RandomSource afterThreeDraws(seed);
  for (int draw = 0; draw < 3; ++draw) afterThreeDraws.RandomInt(1, 5);

  std::vector<std::int32_t> codes(gep::testing::DefaultPopulationCodes, 3);
  RandomSource random(seed);
  gep::MutatePosition(Settings{}, gep::testing::OneVariableSymbols(Settings{}), codes, 2, random);
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(random.State(), afterThreeDraws.State());
}

class MutationShapeTest : public ::testing::TestWithParam<NamedSettings> {};

TEST_P(MutationShapeTest, AlwaysWritesADifferentCodeOfTheSet) {
  const Settings& settings = GetParam().settings;
  const std::int32_t symbolCount = gep::testing::OneVariableSymbols(settings).SymbolCount();
  // The last head place of the last gene of the second chromosome.
  const std::int32_t index = settings.ChromosomeLength() + settings.GeneStart(settings.geneCount - 1) +
                             settings.headLength - 1;
  for (std::int32_t code = 1; code <= symbolCount; ++code) {
    std::vector<std::int32_t> seen(static_cast<std::size_t>(symbolCount) + 1);
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
      std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), code);
      RandomSource random(seed);
      gep::MutatePosition(settings, gep::testing::OneVariableSymbols(settings), codes, index + 1, random);
      const std::int32_t mutated = codes[static_cast<std::size_t>(index)];
      ASSERT_NE(mutated, code) << "seed " << seed;
      ASSERT_TRUE(mutated >= 1 && mutated <= symbolCount) << "seed " << seed << ": " << mutated;
      ++seen[static_cast<std::size_t>(mutated)];
    }
    for (std::int32_t other = 1; other <= symbolCount; ++other) {
      if (other == code) continue;
      EXPECT_GT(seen[static_cast<std::size_t>(other)], 0) << code << " never became " << other;
    }
  }
}

TEST(MutatePosition, SecondMutationDiffersFromTheFirst) {
  bool backToTheStart = false;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    std::vector<std::int32_t> codes = RandomValidPopulation(seed);
    const std::int32_t original = codes[300];
    RandomSource random(seed);
    gep::MutatePosition(Settings{}, gep::testing::OneVariableSymbols(Settings{}), codes, 301, random);
    const std::int32_t first = codes[300];
    gep::MutatePosition(Settings{}, gep::testing::OneVariableSymbols(Settings{}), codes, 301, random);
    EXPECT_NE(codes[300], first) << "seed " << seed;
    backToTheStart = backToTheStart || codes[300] == original;
  }
  EXPECT_TRUE(backToTheStart) << "a twice-drawn position can return to its code of before";
}

TEST_P(MutationShapeTest, ChangesOnlyHeadPositionsAmongThoseDrawn) {
  const Settings& settings = GetParam().settings;
  const std::int32_t points = gep::CountsOf(settings).mutationPoints;
  const std::int32_t populationCodes = settings.PopulationCodes();
  for (std::uint32_t seed : {1u, 15u, 42u, 2024u, 65535u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The positions come first, over the whole population.
    RandomSource replay(seed);
    std::map<std::int32_t, int> timesDrawn;  // population element -> draws
    for (int m = 0; m < points; ++m) ++timesDrawn[replay.RandomInt(1, populationCodes) - 1];

    const std::vector<std::int32_t> before = RandomValidPopulation(seed, settings);
    std::vector<std::int32_t> after = before;
    RandomSource random(seed);
    gep::PointMutation(settings, gep::testing::OneVariableSymbols(settings), points, after, random);

    ASSERT_TRUE(gep::testing::FollowsHeadTailRule(settings, after));
    int changed = 0;
    for (std::int32_t i = 0; i < populationCodes; ++i) {
      const auto drawn = timesDrawn.find(i);
      const bool head = (i % settings.ChromosomeLength()) % settings.GeneLength() < settings.headLength;
      if (drawn == timesDrawn.end() || !head) {
        EXPECT_EQ(after[i], before[i]) << "element " << i << " was not mutable";
      } else if (drawn->second == 1) {
        EXPECT_NE(after[i], before[i]) << "head element " << i << " drawn once";
      }
      changed += after[i] != before[i];
    }
    EXPECT_GT(changed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MutationShapeTest, ::testing::ValuesIn(gep::testing::SettingsShapes()),
                         [](const auto& info) { return info.param.name; });

// 400 chromosomes of 91 codes: 36400 positions, past the 32768 raw values of a single
// draw. 6000 positions drawn over all of them reach the last tenth (3640 positions, about
// 600 draws, 6/13 of them in heads) and beyond 32767; a draw that stopped at the raw
// values would never change a position there.
TEST(PointMutation, ReachesEveryPartOfAPopulationOfMorePositionsThanRawValues) {
  Settings settings;
  settings.populationSize = 400;
  const std::int32_t populationCodes = settings.PopulationCodes();
  ASSERT_EQ(populationCodes, 36400);
  const std::vector<std::int32_t> before = RandomValidPopulation(7, settings);
  std::vector<std::int32_t> after = before;
  RandomSource random(gep::GeneratorKind::LongPeriod, 7);
  gep::PointMutation(settings, gep::testing::OneVariableSymbols(settings), 6000, after, random);
  ASSERT_TRUE(gep::testing::FollowsHeadTailRule(settings, after));
  int changedInTheLastTenth = 0;
  int changedPast32767 = 0;
  for (std::int32_t i = 0; i < populationCodes; ++i) {
    if (after[i] == before[i]) continue;
    changedInTheLastTenth += i >= populationCodes - 3640 ? 1 : 0;
    changedPast32767 += i > 32767 ? 1 : 0;
  }
  // About 6000 / 10 x 6 / 13 = 277 (fewer for positions drawn twice).
  EXPECT_GT(changedInTheLastTenth, 200);
  EXPECT_LT(changedInTheLastTenth, 340);
  EXPECT_GT(changedPast32767, 150);
}

// Every population index a run can draw (below 32767) lies in a head exactly when it is
// one of the first headLength places of its gene, gene after gene, for gene lengths
// from 1 to the longest a valid head makes.
TEST(GeneShapeTest, InHeadHoldsForTheFirstHeadPlacesOfEveryGene) {
  for (std::int32_t geneLength = 1; geneLength <= 2001; geneLength += geneLength < 64 ? 1 : 97) {
    const std::int32_t headLength = (geneLength + 1) / 2;
    const gep::GeneShape shape(headLength, geneLength, geneLength);
    std::int32_t place = 0;
    for (std::int32_t index = 0; index < 32767; ++index) {
      ASSERT_EQ(shape.InHead(index), place < headLength) << "index " << index << ", gene length " << geneLength;
      place = place + 1 == geneLength ? 0 : place + 1;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A terminal a variable column

namespace {

// With three terminals a drawn tail place takes one of the other two, drawn about equally
// often, and no place of a tail ever holds a function; head places still change. A
// mutation that left tails alone, wrote functions there or always chose one terminal
// fails.
TEST(SeveralTerminalsMutationTest, TailPlacesTakeAnotherTerminal) {
  Settings settings;
  settings.mutationRate = 0.2;
  const gep::SymbolSet symbols = gep::SymbolsOf(settings, gep::testing::ProductPlusThird());
  const std::int32_t points = gep::CountsOf(settings).mutationPoints;
  const gep::GeneShape shape = gep::GeneShape::Of(settings);
  std::array<std::int32_t, 3> tailTaken{};
  std::int32_t headsChanged = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    RandomSource random(seed);
    std::vector<std::int32_t> before(static_cast<std::size_t>(settings.PopulationCodes()));
    gep::GeneratePopulation(settings, symbols, random, before);
    std::vector<std::int32_t> after = before;
    gep::PointMutation(settings, symbols, points, after, random);
    for (std::size_t i = 0; i < after.size(); ++i) {
      const auto index = static_cast<std::int32_t>(i);
      if (shape.InHead(index)) {
        ASSERT_TRUE(after[i] >= 1 && after[i] <= symbols.SymbolCount()) << "head place " << i;
        headsChanged += after[i] != before[i] ? 1 : 0;
        continue;
      }
      ASSERT_TRUE(symbols.IsTerminalCode(after[i])) << "tail place " << i << " holds " << after[i];
      if (after[i] != before[i]) ++tailTaken[static_cast<std::size_t>(symbols.ColumnOf(after[i]))];
    }
  }
  EXPECT_GT(headsChanged, 0);
  const std::int32_t tails = tailTaken[0] + tailTaken[1] + tailTaken[2];
  EXPECT_GT(tails, 1000);
  for (std::size_t t = 0; t < 3; ++t) {
    EXPECT_GT(tailTaken[t], tails * 0.27) << "terminal " << t;
    EXPECT_LT(tailTaken[t], tails * 0.40) << "terminal " << t;
  }
}

// A tail position mutated on its own takes a terminal other than its own; with a single
// terminal it keeps it and draws nothing.
TEST(SeveralTerminalsMutationTest, ATailPositionChangesOnlyWhenThereIsAnotherTerminal) {
  const Settings settings;
  const std::int32_t tailPlace = settings.headLength;  // index 6: the first tail place of gene 0
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    const gep::SymbolSet two = gep::SymbolsOf(settings, gep::testing::ProductOfTwo());
    std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), two.FirstTerminalCode());
    RandomSource random(seed);
    gep::MutatePosition(settings, two, codes, tailPlace + 1, random);
    EXPECT_EQ(codes[static_cast<std::size_t>(tailPlace)], two.FirstTerminalCode() + 1) << "seed " << seed;

    const gep::SymbolSet one = gep::testing::OneVariableSymbols(settings);
    std::vector<std::int32_t> single(codes.size(), one.FirstTerminalCode());
    RandomSource untouched(seed);
    gep::MutatePosition(settings, one, single, tailPlace + 1, untouched);
    EXPECT_EQ(single[static_cast<std::size_t>(tailPlace)], one.FirstTerminalCode());
    EXPECT_EQ(untouched.State(), seed);
  }
}

}  // namespace
