// One-point, two-point and gene recombination: the exchange of a stretch between the
// two chromosomes of a pair, and the three operators on whole populations.

#include "reproduction/recombination.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "valid_population.h"
#include "reproduction/picker.h"

namespace {

using gep::ChromosomeLength;
using gep::GeneLength;
using gep::HeadLength;
using gep::PopulationCodes;
using gep::PopulationSize;

using gep::testing::RandomValidPopulation;
constexpr std::int32_t Terminal = gep::testing::TerminalCodeOfA;

TEST(ExchangeStretch, SwapsExactlyTheInclusiveRangeIntoSixteenBitCodes) {
  std::vector<std::int32_t> a(ChromosomeLength), b(ChromosomeLength);
  for (std::int32_t j = 0; j < ChromosomeLength; ++j) {
    a[j] = 40000 + j;  // above 32767: a signed 16-bit store would mangle them
    b[j] = 50000 + j;
  }
  for (const auto& [first, last] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {1, 90}, {90, 90}, {84, 84}, {1, 89}, {0, 12}, {78, 90}}) {
    std::vector<std::uint16_t> outA(ChromosomeLength), outB(ChromosomeLength);
    gep::ExchangeStretch<std::uint16_t>(a, b, outA, outB, first, last);
    for (std::int32_t j = 0; j < ChromosomeLength; ++j) {
      const bool exchanged = j >= first && j <= last;
      EXPECT_EQ(outA[j], exchanged ? b[j] : a[j]) << first << " ... " << last << ", position " << j;
      EXPECT_EQ(outB[j], exchanged ? a[j] : b[j]) << first << " ... " << last << ", position " << j;
    }
  }
}

// Every position of every chromosome holds its own marker, 30001 ... 34550, so each
// output position tells which chromosome and place it came from (and markers above
// 32767 show any sign extension of the 16-bit staging codes).
std::vector<std::int32_t> MarkedPopulation() {
  std::vector<std::int32_t> numeric(PopulationCodes);
  for (std::int32_t i = 0; i < PopulationCodes; ++i) numeric[i] = 30001 + i;
  return numeric;
}

struct Stretch {
  std::int32_t first;
  std::int32_t last;
};

struct RecombinationCase {
  std::string name;
  std::function<void(std::span<std::int32_t>, gep::RandomSource&)> op;
  std::int32_t picks;
  // The pair's draws in their documented order; `previous` carries the one-point fallback.
  std::function<Stretch(gep::RandomSource&, std::int32_t& previous)> drawStretch;
  // Whether a set of exchanged positions has the operator's shape.
  std::function<bool(Stretch)> shapeAllowed;
};

void PrintTo(const RecombinationCase& c, std::ostream* os) { *os << c.name; }

class RecombinationOperatorTest : public ::testing::TestWithParam<RecombinationCase> {};

TEST_P(RecombinationOperatorTest, PairsExchangeTheirStretchAndUnpickedChromosomesStay) {
  const RecombinationCase& c = GetParam();
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    gep::RandomSource random;
    gep::RandomSource::Seed(seed);
    const gep::PickList picks = gep::PickDistinctChromosomes(random, c.picks);
    std::vector<Stretch> expectedStretches;
    std::int32_t previous = 0;
    for (std::int32_t pair = 0; pair < c.picks / 2; ++pair) expectedStretches.push_back(c.drawStretch(random, previous));
    const std::int32_t nextAfterDraws = random.Rand();

    const std::vector<std::int32_t> before = MarkedPopulation();
    std::vector<std::int32_t> after = before;
    gep::RandomSource::Seed(seed);
    c.op(after, random);
    EXPECT_EQ(random.Rand(), nextAfterDraws) << "the operator drew a different number of values";

    for (std::int32_t pair = 0; pair < c.picks / 2; ++pair) {
      const std::int32_t a = picks[2 * pair], b = picks[2 * pair + 1];
      // The exchanged positions, read off the markers.
      std::int32_t first = -1, last = -1, exchangedCount = 0;
      for (std::int32_t j = 0; j < ChromosomeLength; ++j) {
        const std::int32_t origA = before[a * ChromosomeLength + j], origB = before[b * ChromosomeLength + j];
        const std::int32_t newA = after[a * ChromosomeLength + j], newB = after[b * ChromosomeLength + j];
        const bool stays = newA == origA && newB == origB;
        const bool exchanged = newA == origB && newB == origA;
        ASSERT_TRUE(stays || exchanged) << "pair " << pair << ", position " << j;
        if (exchanged) {
          if (first < 0) first = j;
          last = j;
          ++exchangedCount;
        }
      }
      ASSERT_EQ(exchangedCount, last - first + 1) << "pair " << pair << ": exchanged positions not contiguous";
      EXPECT_TRUE(c.shapeAllowed({first, last})) << "pair " << pair << ": " << first << " ... " << last;
      EXPECT_EQ(first, expectedStretches[pair].first) << "pair " << pair;
      EXPECT_EQ(last, expectedStretches[pair].last) << "pair " << pair;
    }
    std::int32_t unpicked = 0;
    for (std::int32_t ch = 0; ch < PopulationSize; ++ch) {
      if (picks.Contains(ch)) continue;
      ++unpicked;
      for (std::int32_t j = 0; j < ChromosomeLength; ++j) {
        ASSERT_EQ(after[ch * ChromosomeLength + j], before[ch * ChromosomeLength + j])
            << "unpicked chromosome " << ch << ", position " << j;
      }
    }
    EXPECT_EQ(unpicked, PopulationSize - c.picks);
  }
}

TEST_P(RecombinationOperatorTest, KeepsTheHeadTailRule) {
  const RecombinationCase& c = GetParam();
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::vector<std::int32_t> numeric = RandomValidPopulation(seed);
    gep::RandomSource::Seed(seed);
    gep::RandomSource random;
    c.op(numeric, random);
    for (std::int32_t i = 0; i < PopulationCodes; ++i) {
      ASSERT_TRUE(numeric[i] >= 1 && numeric[i] <= 5) << "seed " << seed << ", element " << i;
      if (i % GeneLength >= HeadLength) {
        ASSERT_EQ(numeric[i], Terminal) << "seed " << seed << ", function in a tail at " << i;
      }
    }
  }
}

TEST_P(RecombinationOperatorTest, PairsWithEqualCodesComeOutUnchanged) {
  // Every chromosome carries the same codes, so every exchange swaps equal values.
  const RecombinationCase& c = GetParam();
  std::vector<std::int32_t> numeric(PopulationCodes);
  const std::vector<std::int32_t> one = RandomValidPopulation(7);
  for (std::int32_t i = 0; i < PopulationCodes; ++i) numeric[i] = one[i % ChromosomeLength];
  const std::vector<std::int32_t> before = numeric;
  gep::RandomSource::Seed(11);
  gep::RandomSource random;
  c.op(numeric, random);
  EXPECT_EQ(numeric, before);
}

Stretch DrawOnePoint(gep::RandomSource& random, std::int32_t& previous) {
  previous = random.RandomInt(1, 90, previous);
  return {previous, 90};
}

Stretch DrawTwoPoint(gep::RandomSource& random, std::int32_t&) {
  const std::int32_t p1 = random.RandomInt(1, 84, 0);
  const std::int32_t p2 = random.RandomInt(p1 + 1, 90, 0);
  return {p1, p2 - 1};
}

Stretch DrawGene(gep::RandomSource& random, std::int32_t&) {
  const std::int32_t g = random.RandomInt(0, 6, 0);
  return {13 * g, 13 * g + 12};
}

INSTANTIATE_TEST_SUITE_P(
    Operators, RecombinationOperatorTest,
    ::testing::Values(
        // Position 0 never, position 90 always exchanged.
        RecombinationCase{"OnePoint", gep::OnePointRecombination, 14, DrawOnePoint,
                          [](Stretch s) { return s.first >= 1 && s.last == 90; }},
        // 1 ... 89 positions, never 0 or 90, beginning at 84 at the latest.
        RecombinationCase{"TwoPoint", gep::TwoPointRecombination, 14, DrawTwoPoint,
                          [](Stretch s) { return s.first >= 1 && s.first <= 84 && s.last <= 89; }},
        // One whole gene, head and tail.
        RecombinationCase{"Gene", gep::GeneRecombination, 4, DrawGene,
                          [](Stretch s) { return s.first % 13 == 0 && s.last == s.first + 12; }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
