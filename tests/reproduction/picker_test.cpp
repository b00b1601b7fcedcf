// The distinct chromosome picker: draw order, rejection of repeats, the number of
// generator values it consumes, and membership over exactly N entries.

#include "reproduction/picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "genome/random_source.h"

namespace {

std::vector<std::int32_t> EntriesOf(const gep::PickList& picks) {
  return {picks.entries().begin(), picks.entries().end()};
}

TEST(PickList, OfferDiscardsRepeatsAndKeepsDrawOrder) {
  gep::PickList picks(5);
  const std::vector<std::int32_t> draws = {7, 3, 7, 12, 3, 40, 18};
  const std::vector<bool> accepted = {true, true, false, true, false, true, true};
  for (std::size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(picks.Offer(draws[i]), accepted[i]) << "draw " << i;
  EXPECT_EQ(picks.count(), 5);
  EXPECT_EQ(EntriesOf(picks), (std::vector<std::int32_t>{7, 3, 12, 40, 18}));
}

TEST(PickList, ContainsReadsOnlyItsNEntries) {
  // The unused tail of the fixed-size storage holds zeros; index 0 must not count
  // as picked unless it was drawn.
  gep::PickList picks(3);
  for (std::int32_t draw : {5, 6, 7}) picks.Offer(draw);
  EXPECT_FALSE(picks.Contains(0));
  for (std::int32_t c : {5, 6, 7}) EXPECT_TRUE(picks.Contains(c));
  EXPECT_FALSE(picks.Contains(8));

  gep::PickList withZero(2);
  withZero.Offer(0);
  withZero.Offer(49);
  EXPECT_TRUE(withZero.Contains(0));
  EXPECT_TRUE(withZero.Contains(49));
}

// A list longer than its inline entries marks the chromosomes it holds: repeats are
// refused, any entry is found, and an index never offered is not.
TEST(PickList, ALongListTellsItsEntriesByTheirMarks) {
  gep::PickList picks(20, 100);
  for (std::int32_t draw = 0; draw < 20; ++draw) EXPECT_TRUE(picks.Offer(99 - 5 * draw)) << draw;
  EXPECT_FALSE(picks.Offer(99));
  EXPECT_FALSE(picks.Offer(4));
  EXPECT_EQ(picks.count(), 20);
  EXPECT_EQ(picks[0], 99);
  EXPECT_EQ(picks[19], 4);
  for (std::int32_t c = 0; c < 100; ++c) EXPECT_EQ(picks.Contains(c), c % 5 == 4) << c;
  EXPECT_FALSE(picks.Contains(-1));
  EXPECT_FALSE(picks.Contains(100));
}

struct ReplayedPicks {
  std::vector<std::int32_t> chosen;
  std::uint32_t stateAfter;
};

// The picker's course written out independently: draws over 0 ... populationSize - 1
// until n distinct values came up.
ReplayedPicks ReplayPicks(std::uint32_t seed, std::int32_t populationSize, std::int32_t n) {
  gep::RandomSource random(seed);
  std::vector<std::int32_t> chosen;
  while (static_cast<std::int32_t>(chosen.size()) < n) {
    const std::int32_t d = random.RandomInt(0, populationSize - 1);
    if (std::find(chosen.begin(), chosen.end(), d) == chosen.end()) chosen.push_back(d);
  }
  return {chosen, random.State()};
}

struct PickCase {
  std::int32_t populationSize;
  std::int32_t n;
};

void PrintTo(const PickCase& c, std::ostream* out) { *out << c.n << " of " << c.populationSize; }

class PickDistinctChromosomesTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickDistinctChromosomesTest, DistinctIndicesInDrawOrderAndNoExtraDraws) {
  // Plain copies, not a structured binding: the lambda below captures the size.
  const std::int32_t populationSize = GetParam().populationSize;
  const std::int32_t n = GetParam().n;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const ReplayedPicks expected = ReplayPicks(seed, populationSize, n);

    gep::RandomSource random(seed);
    const gep::PickList picks = gep::PickDistinctChromosomes(random, populationSize, n);
    ASSERT_EQ(picks.size(), n);
    ASSERT_EQ(picks.count(), n);
    const std::vector<std::int32_t> entries = EntriesOf(picks);
    EXPECT_EQ(std::set<std::int32_t>(entries.begin(), entries.end()).size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(std::all_of(entries.begin(), entries.end(),
                            [&](std::int32_t c) { return c >= 0 && c < populationSize; }));
    EXPECT_EQ(entries, expected.chosen);
    // The picker stops drawing as soon as the list is full.
    EXPECT_EQ(random.State(), expected.stateAfter);
  }
}

// Picks of the whole population make a permutation of it.
INSTANTIATE_TEST_SUITE_P(Counts, PickDistinctChromosomesTest,
                         ::testing::Values(PickCase{50, 1}, PickCase{50, 4}, PickCase{50, 5}, PickCase{50, 14},
                                           PickCase{50, 50}, PickCase{2, 2}, PickCase{20, 6}, PickCase{101, 10},
                                           PickCase{360, 36}),
                         [](const auto& info) {
                           return "Picks" + std::to_string(info.param.n) + "Of" +
                                  std::to_string(info.param.populationSize);
                         });

// Large populations and long lists: 3000 of 10000 (a rate of 0.3), and a few of
// populations whose indexes lie beyond the raw values of a single draw. The picks are
// the replay's, in its order, all distinct and within the population, with the
// generator left where the replay leaves it; the wide populations are picked from all
// over, beyond index 32767 too.
TEST(PickDistinctChromosomesOfLargePopulations, PickAsTheReplayFromAllOver) {
  for (const PickCase c : {PickCase{10000, 3000}, PickCase{50000, 40}, PickCase{100000, 17}}) {
    for (const std::uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(std::to_string(c.n) + " of " + std::to_string(c.populationSize) + ", seed " + std::to_string(seed));
      const ReplayedPicks expected = ReplayPicks(seed, c.populationSize, c.n);
      gep::RandomSource random(seed);
      const gep::PickList picks = gep::PickDistinctChromosomes(random, c.populationSize, c.n);
      ASSERT_EQ(EntriesOf(picks), expected.chosen);
      EXPECT_EQ(random.State(), expected.stateAfter);
      const std::set<std::int32_t> distinct(picks.entries().begin(), picks.entries().end());
      EXPECT_EQ(distinct.size(), static_cast<std::size_t>(c.n));
      EXPECT_GE(*distinct.begin(), 0);
      EXPECT_LT(*distinct.rbegin(), c.populationSize);
      if (c.populationSize > 32768) {
        EXPECT_GT(*distinct.rbegin(), 32767);
      }
    }
  }
}

}  // namespace
