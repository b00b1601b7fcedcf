// One-point, two-point and gene recombination: the exchange of a stretch between the
// two chromosomes of a pair, the highest two-point start, and the three operators on
// whole populations of several shapes.

#include "reproduction/recombination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "genome/random_source.h"
#include "genome/settings.h"
#include "reproduction/picker.h"
#include "settings_shapes.h"
#include "valid_population.h"

namespace {

using gep::RandomSource;
using gep::Settings;
using gep::testing::NamedSettings;
using gep::testing::RandomValidPopulation;

// The two vectors hold disjoint markers, 1000 + j and 2000 + j, so each output position shows
// which vector and which place it came from. The ranges cover a single position ({90, 90}, {84,
// 84}), both ends of the chromosome (0 and 90) and the whole chromosome but position 0.
TEST(ExchangeStretch, SwapsExactlyTheInclusiveRange) {
  constexpr std::int32_t Length = gep::testing::DefaultChromosomeLength;
  std::vector<std::int32_t> a(Length), b(Length);
  for (std::int32_t j = 0; j < Length; ++j) {
    a[j] = 1000 + j;
    b[j] = 2000 + j;
  }
  for (const auto& [first, last] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {1, 90}, {90, 90}, {84, 84}, {1, 89}, {0, 12}, {78, 90}}) {
    std::vector<std::int32_t> outA = a, outB = b;
    gep::ExchangeStretch(outA, outB, first, last);
    for (std::int32_t j = 0; j < Length; ++j) {
      // Both bounds are inclusive: {84, 84} exchanges position 84 alone and leaves 83 and 85 as
      // they were.
      const bool exchanged = j >= first && j <= last;
      EXPECT_EQ(outA[j], exchanged ? b[j] : a[j]) << first << " ... " << last << ", position " << j;
      EXPECT_EQ(outB[j], exchanged ? a[j] : b[j]) << first << " ... " << last << ", position " << j;
    }
  }
}

// The stretch never begins in the last tail's worth of positions (nor at the last
// position, which a tail of one would allow).
TEST(LastTwoPointStart, ChromosomeLengthLessTheTailOrLessTwo) {
  // Names and order must match the shape list, and the asserts stop at the first mismatch. For
  // example, OneArgumentFunctions has length 12 and a tail of 1, so the start is 12 - max(1, 2) =
  // 10, the same bound DrawTwoPoint uses.
  const auto shapes = gep::testing::SettingsShapes();
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"Defaults", 91 - 7},
      {"Head4Genes3", 27 - 5},
      {"MixedArities", 44 - 6},
      {"OneArgumentFunctions", 12 - 2},
      {"Head3Genes2Population20", 14 - 4},
      {"Population400", 91 - 7},
  };
  ASSERT_EQ(shapes.size(), expected.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    ASSERT_EQ(shapes[i].name, expected[i].first);
    EXPECT_EQ(gep::LastTwoPointStart(shapes[i].settings), expected[i].second) << shapes[i].name;
  }
}

// Every position of every chromosome holds its own marker, so each output position
// tells which chromosome and place it came from.
std::vector<std::int32_t> MarkedPopulation(const Settings& settings) {
  // The marker is 100000 plus the flat index chromosome * length + position, so no two positions
  // in the population share a value.
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = 100000 + static_cast<std::int32_t>(i);
  return codes;
}

// An inclusive range of positions, first through last.
struct Stretch {
  std::int32_t first;
  std::int32_t last;
};

using Operator = void (*)(const Settings&, std::int32_t, std::span<std::int32_t>, RandomSource&);

struct RecombinationCase {
  std::string name;
  Operator op;
  // A pointer to the member of OperatorCounts that holds how many chromosomes this operator picks;
  // PicksOf reads it for a given shape.
  std::int32_t gep::OperatorCounts::*count;
  // The pair's draws in their order.
  std::function<Stretch(const Settings&, RandomSource&)> drawStretch;
  // Whether a stretch of exchanged positions has the operator's shape.
  std::function<bool(const Settings&, Stretch)> shapeAllowed;
};

// Lets gtest show the case by its name in test names and failure messages.
void PrintTo(const RecombinationCase& c, std::ostream* os) { *os << c.name; }

std::int32_t PicksOf(const RecombinationCase& c, const Settings& settings) {
  return gep::CountsOf(settings).*(c.count);
}

// Parameterised over every pair of operator and settings shape.
class RecombinationOperatorTest
    : public ::testing::TestWithParam<std::tuple<RecombinationCase, NamedSettings>> {
 protected:
  const RecombinationCase& op() const { return std::get<0>(GetParam()); }
  const Settings& settings() const { return std::get<1>(GetParam()).settings; }
};

// The pick list and each pair's stretch are drawn again from a second generator with the same
// seed, in the order the operator must draw them. The operator's result on the marked population
// is then checked against these replayed draws.
TEST_P(RecombinationOperatorTest, PairsExchangeTheirStretchAndUnpickedChromosomesStay) {
  const Settings& s = settings();
  const std::int32_t picksCount = PicksOf(op(), s);
  const std::int32_t length = s.ChromosomeLength();
  // Fewer than two picks would form no pair, and nothing would be checked.
  ASSERT_GE(picksCount, 2);
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomSource replay(seed);
    // Pairs are consecutive entries: picks 0 and 1, then 2 and 3, and so on. With an odd count,
    // the last pick is in no pair, so it is checked neither as a pair nor as unpicked.
    const gep::PickList picks = gep::PickDistinctChromosomes(replay, s.populationSize, picksCount);
    std::vector<Stretch> expectedStretches;
    for (std::int32_t pair = 0; pair < picksCount / 2; ++pair) expectedStretches.push_back(op().drawStretch(s, replay));

    const std::vector<std::int32_t> before = MarkedPopulation(s);
    std::vector<std::int32_t> after = before;
    RandomSource random(seed);
    op().op(s, picksCount, after, random);
    // Equal states show that the operator drew exactly as many values as the replay did.
    EXPECT_EQ(random.State(), replay.State()) << "the operator drew a different number of values";

    for (std::int32_t pair = 0; pair < picksCount / 2; ++pair) {
      const std::int32_t a = picks[2 * pair], b = picks[2 * pair + 1];
      // The exchanged positions, read off the markers.
      std::int32_t first = -1, last = -1, exchangedCount = 0;
      for (std::int32_t j = 0; j < length; ++j) {
        const std::int32_t origA = before[a * length + j], origB = before[b * length + j];
        const std::int32_t newA = after[a * length + j], newB = after[b * length + j];
        // Because all markers differ, origA never equals origB, so at most one of these two can
        // hold.
        const bool stays = newA == origA && newB == origB;
        const bool exchanged = newA == origB && newB == origA;
        ASSERT_TRUE(stays || exchanged) << "pair " << pair << ", position " << j;
        if (exchanged) {
          if (first < 0) first = j;
          last = j;
          ++exchangedCount;
        }
      }
      // Exchanged positions 3, 4 and 6 give a count of 3 but a span of 4, so the assert fails.
      ASSERT_EQ(exchangedCount, last - first + 1) << "pair " << pair << ": exchanged positions not contiguous";
      EXPECT_TRUE(op().shapeAllowed(s, {first, last})) << "pair " << pair << ": " << first << " ... " << last;
      EXPECT_EQ(first, expectedStretches[pair].first) << "pair " << pair;
      EXPECT_EQ(last, expectedStretches[pair].last) << "pair " << pair;
    }
    std::int32_t unpicked = 0;
    for (std::int32_t ch = 0; ch < s.populationSize; ++ch) {
      if (picks.Contains(ch)) continue;
      ++unpicked;
      for (std::int32_t j = 0; j < length; ++j) {
        ASSERT_EQ(after[ch * length + j], before[ch * length + j])
            << "unpicked chromosome " << ch << ", position " << j;
      }
    }
    // This count matches only if the pick list holds picksCount distinct chromosomes.
    EXPECT_EQ(unpicked, s.populationSize - picksCount);
  }
}

TEST_P(RecombinationOperatorTest, KeepsTheHeadTailRule) {
  const Settings& s = settings();
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    // The seeded population is expected to follow the head-tail rule before the operator runs.
    std::vector<std::int32_t> codes = RandomValidPopulation(seed, s);
    RandomSource random(seed);
    op().op(s, PicksOf(op(), s), codes, random);
    ASSERT_TRUE(gep::testing::FollowsHeadTailRule(s, codes)) << "seed " << seed;
  }
}

TEST_P(RecombinationOperatorTest, PairsWithEqualCodesComeOutUnchanged) {
  // Every chromosome carries the same codes, so every exchange swaps equal values.
  const Settings& s = settings();
  const std::int32_t length = s.ChromosomeLength();
  const std::vector<std::int32_t> one = RandomValidPopulation(7, s);
  std::vector<std::int32_t> codes(one.size());
  // Chromosome 0 of the seed-7 population is copied into every chromosome: i % length gives the
  // position within a chromosome.
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = one[i % static_cast<std::size_t>(length)];
  const std::vector<std::int32_t> before = codes;
  RandomSource random(11);
  op().op(s, PicksOf(op(), s), codes, random);
  EXPECT_EQ(codes, before);
}

Stretch DrawOnePoint(const Settings& s, RandomSource& random) {
  // A single draw p in 1 ... last. The stretch runs from p to the end, so position 0 never moves
  // and the last position always does.
  const std::int32_t last = s.ChromosomeLength() - 1;
  return {random.RandomInt(1, last), last};
}

Stretch DrawTwoPoint(const Settings& s, RandomSource& random) {
  const std::int32_t length = s.ChromosomeLength();
  // For the default shape (length 91, tail 7), p1 is drawn from 1 ... 84 and then p2 from p1 + 1
  // ... 90. Positions p1 through p2 - 1 are exchanged, so the stretch ends at 89 at most.
  const std::int32_t p1 = random.RandomInt(1, length - std::max(s.TailLength(), 2));
  const std::int32_t p2 = random.RandomInt(p1 + 1, length - 1);
  return {p1, p2 - 1};
}

Stretch DrawGene(const Settings& s, RandomSource& random) {
  // One draw picks the gene, and the stretch is all GeneLength positions from that gene's start.
  const std::int32_t g = random.RandomInt(0, s.geneCount - 1);
  return {s.GeneStart(g), s.GeneStart(g) + s.GeneLength() - 1};
}

// Each entry joins an operator with its pick count, its replayed draws and its shape check.
const std::vector<RecombinationCase> Operators = {
    // Position 0 never, the last position always exchanged.
    RecombinationCase{"OnePoint", gep::OnePointRecombination, &gep::OperatorCounts::onePointRecombination,
                      DrawOnePoint,
                      [](const Settings& s, Stretch st) {
                        return st.first >= 1 && st.last == s.ChromosomeLength() - 1;
                      }},
    // Never position 0 nor the last position, beginning before the last tail's worth.
    RecombinationCase{"TwoPoint", gep::TwoPointRecombination, &gep::OperatorCounts::twoPointRecombination,
                      DrawTwoPoint,
                      [](const Settings& s, Stretch st) {
                        const std::int32_t length = s.ChromosomeLength();
                        // The check only bounds the start at length - TailLength; it does not
                        // repeat the max with 2 that DrawTwoPoint applies.
                        return st.first >= 1 && st.first <= length - s.TailLength() && st.last <= length - 2;
                      }},
    // One whole gene, head and tail.
    RecombinationCase{"Gene", gep::GeneRecombination, &gep::OperatorCounts::geneRecombination, DrawGene,
                      [](const Settings& s, Stretch st) {
                        // The stretch must begin at a multiple of GeneLength and span exactly one
                        // gene.
                        return st.first % s.GeneLength() == 0 && st.last == st.first + s.GeneLength() - 1;
                      }},
};

// Tests are named like OnePoint_Defaults, which gtest requires to be unique and alphanumeric apart
// from the underscore.
INSTANTIATE_TEST_SUITE_P(OperatorsAndShapes, RecombinationOperatorTest,
                         ::testing::Combine(::testing::ValuesIn(Operators),
                                            ::testing::ValuesIn(gep::testing::SettingsShapes())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
