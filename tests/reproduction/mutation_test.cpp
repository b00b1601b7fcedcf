// Point mutation: which population positions are heads, the redraw until the code
// differs, and the 100 positions of one generation.

#include "reproduction/mutation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "valid_population.h"

namespace {

using gep::ChromosomeLength;
using gep::GeneLength;
using gep::HeadLength;
using gep::PopulationCodes;

using gep::testing::RandomValidPopulation;
constexpr std::int32_t Terminal = gep::testing::TerminalCodeOfA;

// The raw value that follows the generator state left by the code under test,
// compared against a reference course.
std::int32_t NextRaw() {
  gep::RandomSource random;
  return random.Rand();
}

struct PositionCase {
  std::int32_t v;       // population position, counted from 1
  std::int32_t index;   // its element in the population buffer
  bool head;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << "v = " << c.v; }

class MutatePositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(MutatePositionTest, HeadPlacesChangeAndTailPlacesDrawNothing) {
  const PositionCase& c = GetParam();
  for (std::uint32_t seed : {1u, 2u, 3u, 500u}) {
    const std::vector<std::int32_t> before = RandomValidPopulation(seed);
    std::vector<std::int32_t> after = before;
    gep::RandomSource::Seed(seed);
    gep::RandomSource random;
    gep::MutatePosition(after, c.v, random);

    std::vector<std::int32_t> othersBefore = before, othersAfter = after;
    othersBefore.erase(othersBefore.begin() + c.index);
    othersAfter.erase(othersAfter.begin() + c.index);
    EXPECT_EQ(othersAfter, othersBefore) << "a position other than " << c.index << " changed";
    if (c.head) {
      EXPECT_NE(after[c.index], before[c.index]);
      EXPECT_GE(after[c.index], 1);
      EXPECT_LE(after[c.index], 5);
    } else {
      EXPECT_EQ(after[c.index], before[c.index]);
      const std::int32_t next = NextRaw();
      gep::RandomSource::Seed(seed);
      EXPECT_EQ(next, NextRaw()) << "a tail position consumed generator values";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, MutatePositionTest,
                         ::testing::Values(PositionCase{1, 0, true},        // chromosome 0, root of gene 0
                                           PositionCase{91, 90, false},     // chromosome 0, last place
                                           PositionCase{92, 91, true},      // chromosome 1, place 0
                                           PositionCase{97, 96, true},      // chromosome 1, place 5
                                           PositionCase{98, 97, false},     // chromosome 1, place 6
                                           PositionCase{84, 83, true},      // chromosome 0, place 83 = 13*6 + 5
                                           PositionCase{85, 84, false},     // chromosome 0, place 84
                                           PositionCase{4550, 4549, false}  // chromosome 49, place 90
                                           ),
                         [](const auto& info) { return "Position" + std::to_string(info.param.v); });

// The first seed whose draws over 1 ... 5 begin with `draws`.
std::uint32_t SeedWithDraws(const std::vector<std::int32_t>& draws) {
  for (std::uint32_t seed = 1;; ++seed) {
    gep::RandomSource::Seed(seed);
    gep::RandomSource random;
    bool match = true;
    for (std::int32_t d : draws) match = match && random.RandomInt(1, 5, 0) == d;
    if (match) return seed;
  }
}

TEST(MutatePosition, RedrawsUntilTheCodeDiffers) {
  // Code 3 at the drawn place, symbol draws 3, 3, 1: the code becomes 1 after three draws.
  const std::uint32_t seed = SeedWithDraws({3, 3, 1});
  gep::RandomSource random;
  const std::int32_t nextAfterThreeDraws = random.Rand();

  std::vector<std::int32_t> numeric(PopulationCodes, 3);
  gep::RandomSource::Seed(seed);
  gep::MutatePosition(numeric, 2, random);
  EXPECT_EQ(numeric[1], 1);
  EXPECT_EQ(random.Rand(), nextAfterThreeDraws);
}

TEST(MutatePosition, AlwaysWritesADifferentCode) {
  for (std::int32_t code = 1; code <= 5; ++code) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
      std::vector<std::int32_t> numeric(PopulationCodes, code);
      gep::RandomSource::Seed(seed);
      gep::RandomSource random;
      gep::MutatePosition(numeric, 1 + 91 * 7 + 13 * 2 + 4, random);
      const std::int32_t mutated = numeric[91 * 7 + 13 * 2 + 4];
      ASSERT_NE(mutated, code) << "seed " << seed;
      ASSERT_TRUE(mutated >= 1 && mutated <= 5) << "seed " << seed;
    }
  }
}

TEST(MutatePosition, SecondMutationDiffersFromTheFirst) {
  bool backToTheStart = false;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    std::vector<std::int32_t> numeric = RandomValidPopulation(seed);
    const std::int32_t original = numeric[300];
    gep::RandomSource::Seed(seed);
    gep::RandomSource random;
    gep::MutatePosition(numeric, 301, random);
    const std::int32_t first = numeric[300];
    gep::MutatePosition(numeric, 301, random);
    EXPECT_NE(numeric[300], first) << "seed " << seed;
    backToTheStart = backToTheStart || numeric[300] == original;
  }
  EXPECT_TRUE(backToTheStart) << "a twice-drawn position can return to its code of before";
}

TEST(PointMutation, ChangesOnlyHeadPositionsAmongThe100Drawn) {
  for (std::uint32_t seed : {1u, 15u, 42u, 2024u, 65535u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The 100 positions come first, each with the previous one as fallback.
    gep::RandomSource::Seed(seed);
    gep::RandomSource random;
    std::map<std::int32_t, int> timesDrawn;  // population element -> draws
    std::int32_t previous = 0;
    for (int m = 0; m < 100; ++m) {
      previous = random.RandomInt(1, PopulationCodes, previous);
      ++timesDrawn[previous - 1];
    }

    const std::vector<std::int32_t> before = RandomValidPopulation(seed);
    std::vector<std::int32_t> after = before;
    gep::RandomSource::Seed(seed);
    gep::PointMutation(after, random);

    for (std::int32_t i = 0; i < PopulationCodes; ++i) {
      const auto drawn = timesDrawn.find(i);
      const bool head = (i % ChromosomeLength) % GeneLength < HeadLength;
      if (drawn == timesDrawn.end() || !head) {
        EXPECT_EQ(after[i], before[i]) << "element " << i << " was not mutable";
      } else if (drawn->second == 1) {
        EXPECT_NE(after[i], before[i]) << "head element " << i << " drawn once";
      }
      EXPECT_TRUE(after[i] >= 1 && after[i] <= 5);
      if (!head) {
        EXPECT_EQ(after[i], Terminal);
      }
    }
  }
}

}  // namespace
