// The generator of a run and the digit-band draws made from it. Expected values
// come from a generator replayed here from its published recurrence, never from
// RandomSource itself.

#include "genome/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using gep::RandomSource;

// The linear congruential recurrence, kept apart from the code under test.
class ReplayedGenerator {
 public:
  explicit ReplayedGenerator(std::uint32_t seed) : state_(seed) {}
  std::int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::int32_t>((state_ >> 16) & 32767u);
  }
  // A draw over [lo, hi] whose raw values are reduced modulo `modulus` (0: unreduced).
  std::int32_t Draw(std::int32_t lo, std::int32_t hi, std::int32_t modulus) {
    for (;;) {
      const std::int32_t raw = Next();
      const std::int32_t r = modulus == 0 ? raw : raw % modulus;
      if (r >= lo && r <= hi) return r;
    }
  }

 private:
  std::uint32_t state_;
};

TEST(RandomSourceTest, RawValuesFromStateOneFollowTheRecurrence) {
  RandomSource random(1);
  const std::array<std::int32_t, 5> expected = {41, 18467, 6334, 26500, 19169};
  for (const std::int32_t value : expected) EXPECT_EQ(random.Rand(), value);
}

TEST(RandomSourceTest, EachSourceOwnsItsState) {
  // Two sources from one seed give the same values however their draws interleave,
  // and a third from another seed disturbs neither.
  RandomSource first(1);
  RandomSource second(1);
  RandomSource other(2);
  ReplayedGenerator replay(1);
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 6; ++i) expected.push_back(replay.Next());

  std::vector<std::int32_t> fromFirst;
  std::vector<std::int32_t> fromSecond;
  fromFirst.push_back(first.Rand());
  fromFirst.push_back(first.Rand());
  other.Rand();
  fromSecond.push_back(second.Rand());
  fromFirst.push_back(first.Rand());
  for (int i = 0; i < 5; ++i) fromSecond.push_back(second.Rand());
  other.RandomInt(1, 4);
  for (int i = 0; i < 3; ++i) fromFirst.push_back(first.Rand());
  EXPECT_EQ(fromFirst, expected);
  EXPECT_EQ(fromSecond, expected);
}

TEST(RandomSourceTest, ASourceBuiltFromTheStateContinuesTheSequence) {
  RandomSource random(20240611);
  for (int i = 0; i < 17; ++i) random.RandomInt(1, 5);
  RandomSource continued(random.State());
  for (int i = 0; i < 100; ++i) ASSERT_EQ(continued.Rand(), random.Rand()) << "value " << i;
  EXPECT_EQ(RandomSource(7).State(), 7u);
}

TEST(RandomSourceTest, DrawsOverOneToFourFromStateOne) {
  RandomSource random(1);
  EXPECT_EQ(random.RandomInt(1, 4), 1);  // raw 41 reduces to 1
  EXPECT_EQ(random.RandomInt(1, 4), 4);  // raw 18467 reduces to 7 and is rejected; raw 6334 gives 4
  EXPECT_EQ(random.Rand(), 26500);          // exactly three generator steps were used
}

struct BandCase {
  std::int32_t hi;
  std::int32_t modulus;  // 0: raw values are used unreduced
};

void PrintTo(const BandCase& band, std::ostream* out) { *out << "hi " << band.hi << ", modulus " << band.modulus; }

class RandomIntBandTest : public ::testing::TestWithParam<BandCase> {};

// Long runs of draws from a fixed seed diverge quickly from the replay when the
// band picks the wrong modulus or the draw consumes a different number of steps.
TEST_P(RandomIntBandTest, ReducesRawValuesByTheBandOfHi) {
  const auto [hi, modulus] = GetParam();
  constexpr std::uint32_t Seed = 20240611;
  RandomSource random(Seed);
  ReplayedGenerator replay(Seed);
  for (int draw = 0; draw < 300; ++draw) {
    ASSERT_EQ(random.RandomInt(0, hi), replay.Draw(0, hi, modulus)) << "draw " << draw;
  }
  EXPECT_EQ(random.Rand(), replay.Next());
}

INSTANTIATE_TEST_SUITE_P(BandLimits, RandomIntBandTest,
                         ::testing::Values(BandCase{9, 10}, BandCase{10, 100}, BandCase{99, 100}, BandCase{100, 1000},
                                           BandCase{999, 1000}, BandCase{1000, 10000}, BandCase{9999, 10000},
                                           BandCase{10000, 0}, BandCase{32767, 0}),
                         [](const auto& info) { return "Hi" + std::to_string(info.param.hi); });

// Ranges of every width within every band, narrow ones included (a range of two values
// in a band of a hundred rejects most raw values): each draw gives the replay's value,
// and the generator is left exactly where one-at-a-time drawing leaves it.
TEST(RandomSourceTest, DrawsOverAnyRangeMatchTheReplayAndLeaveItsState) {
  constexpr std::uint32_t Seed = 77;
  RandomSource random(Seed);
  ReplayedGenerator replay(Seed);
  ReplayedGenerator ranges(12345);
  for (int draw = 0; draw < 20000; ++draw) {
    const std::int32_t hi = ranges.Next() % 10000;
    const std::int32_t modulus = hi <= 9 ? 10 : hi <= 99 ? 100 : hi <= 999 ? 1000 : 10000;
    // Widths from one value up to the whole band, and a few ranges starting below zero.
    const std::int32_t width = 1 + ranges.Next() % (ranges.Next() % 4 == 0 ? hi + 1 : 3);
    const std::int32_t lo = draw % 50 == 0 ? -5 : std::max(0, hi - width + 1);
    ASSERT_EQ(random.RandomInt(lo, hi), replay.Draw(lo, hi, modulus))
        << "draw " << draw << " over " << lo << " ... " << hi;
    if (draw % 100 == 0) {
      ASSERT_EQ(random.Rand(), replay.Next()) << "state after draw " << draw;
    }
  }
}

// Raw values 41, 18467, 6334, 26500 from state 1 (above). A draw over 1 ... 100000
// combines two: 41 * 32768 + 18467 = 1361955, below the 1073700000 accepted of 2^30
// (the largest multiple of 100000), so the draw is 1 + 1361955 mod 100000 = 61956;
// then 6334 * 32768 + 26500 = 207579012 gives 1 + 79012.
TEST(RandomSourceTest, AWideDrawCombinesTwoRawValuesHighFirst) {
  RandomSource random(1);
  EXPECT_EQ(random.RandomInt(1, 100000), 61956);
  EXPECT_EQ(random.RandomInt(1, 100000), 79013);
  EXPECT_EQ(random.Rand(), 19169);  // exactly four generator steps were used
}

// A top just past the raw values is a wide draw: 32768 is reached, and a range of that
// one value gives it.
TEST(RandomSourceTest, HiOf32768Reaches32768) {
  RandomSource random(7);
  bool topSeen = false;
  for (int draw = 0; draw < 2000; ++draw) {
    const std::int32_t value = random.RandomInt(32700, 32768);
    ASSERT_GE(value, 32700);
    ASSERT_LE(value, 32768);
    topSeen = topSeen || value == 32768;
  }
  EXPECT_TRUE(topSeen);
  EXPECT_EQ(random.RandomInt(32768, 32768), 32768);
}

TEST(RandomSourceTest, NegativeLoAcceptsTheSameValuesAsZero) {
  constexpr std::uint32_t Seed = 99;
  const std::array<std::int32_t, 3> upperBounds = {1, 4, 49};
  for (const std::int32_t hi : upperBounds) {
    RandomSource negative(Seed);
    std::vector<std::int32_t> withNegativeLo;
    for (int draw = 0; draw < 500; ++draw) withNegativeLo.push_back(negative.RandomInt(-7, hi));

    RandomSource zero(Seed);
    std::vector<std::int32_t> withZeroLo;
    for (int draw = 0; draw < 500; ++draw) withZeroLo.push_back(zero.RandomInt(0, hi));

    EXPECT_EQ(withNegativeLo, withZeroLo) << "hi " << hi;
    EXPECT_NE(std::find(withNegativeLo.begin(), withNegativeLo.end(), 0), withNegativeLo.end())
        << "0 never came up for hi " << hi;
  }
}

TEST(RandomSourceTest, SingleValueRangeReturnsThatValue) {
  RandomSource random(1);
  for (int draw = 0; draw < 20; ++draw) ASSERT_EQ(random.RandomInt(3, 3), 3);
}

TEST(RandomSourceTest, ImpossibleRangesThrowInsteadOfLooping) {
  const std::array<std::array<std::int32_t, 2>, 6> ranges = {
      {{0, -1}, {-5, -2}, {5, 4}, {100, 50}, {40000, 39999}, {40000, 10000}}};
  RandomSource random(1);
  for (const auto& [lo, hi] : ranges) {
    EXPECT_THROW(random.RandomInt(lo, hi), std::domain_error) << lo << " ... " << hi;
  }
}

TEST(RandomSourceTest, DrawsOverOneToFourStayInRangeAndAreRoughlyUniform) {
  RandomSource random(12345);
  constexpr int Draws = 40000;
  std::array<int, 10> counts{};
  for (int draw = 0; draw < Draws; ++draw) {
    const std::int32_t value = random.RandomInt(1, 4);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 4);
    ++counts[static_cast<std::size_t>(value)];
  }
  for (std::int32_t value = 1; value <= 4; ++value) {
    // Expected 10000 each; the standard deviation is about 87.
    EXPECT_NEAR(counts[static_cast<std::size_t>(value)], Draws / 4, 500) << "value " << value;
  }
}

// The multiplication that stands for the remainder: for every raw value a generator
// step can give, and ranges at the edges of each band (a negative lo, a single value,
// the whole band, hi above the band's largest reduced value), it accepts exactly the
// raw values whose reduction lies in the range.
template <std::int32_t Modulus>
void ExpectReducedRangeMatchesTheRemainder() {
  using Range = RandomSource::ReducedRange<Modulus>;
  constexpr std::int32_t Divisor = static_cast<std::int32_t>(Range::Divisor);
  const std::array<std::int32_t, 6> los = {-3, 0, 1, Divisor / 2, Divisor - 2, Divisor - 1};
  const std::array<std::int32_t, 6> his = {0, 1, Divisor / 2, Divisor - 2, Divisor - 1, Divisor};
  for (const std::int32_t lo : los) {
    for (const std::int32_t hi : his) {
      if (std::max(lo, 0) > std::min(hi, Divisor - 1)) continue;
      const Range range(lo, hi);
      for (std::int32_t raw = 0; raw <= 32767; ++raw) {
        const std::int32_t reduced = Modulus == 0 ? raw : raw % Modulus;
        ASSERT_EQ(range.Holds(raw), reduced >= lo && reduced <= hi)
            << "modulus " << Modulus << ", range " << lo << " ... " << hi << ", raw " << raw;
      }
    }
  }
}

TEST(RandomSourceTest, ReducedRangeAcceptsExactlyTheRawValuesWhoseRemainderIsInRange) {
  ExpectReducedRangeMatchesTheRemainder<10>();
  ExpectReducedRangeMatchesTheRemainder<100>();
  ExpectReducedRangeMatchesTheRemainder<1000>();
  ExpectReducedRangeMatchesTheRemainder<10000>();
  ExpectReducedRangeMatchesTheRemainder<0>();
}

// A run of draws of one range gives what as many single draws give, and leaves the
// source where they leave it: in every band, with negative and narrow ranges (long runs
// of rejected raw values), the top of the banded ranges and the wide ranges above it.
TEST(RandomSourceTest, RunsOfDrawsMatchSingleDrawsInEveryBand) {
  const std::array<std::array<std::int32_t, 2>, 12> ranges = {{{1, 4},
                                                              {0, 9},
                                                              {-7, 3},
                                                              {1, 99},
                                                              {79, 80},
                                                              {1, 500},
                                                              {1, 4550},
                                                              {9999, 9999},
                                                              {0, 32767},
                                                              {32000, 32768},
                                                              {1, 32769},
                                                              {-40000, 70000}}};
  for (const auto& [lo, hi] : ranges) {
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{57}}) {
      RandomSource single(7);
      RandomSource run(7);
      std::vector<std::int32_t> expected;
      for (std::size_t i = 0; i < count; ++i) expected.push_back(single.RandomInt(lo, hi));
      std::vector<std::int32_t> drawn(count, -99);
      run.FillRandomInts(lo, hi, drawn);
      EXPECT_EQ(drawn, expected) << lo << " ... " << hi << ", " << count << " draws";
      EXPECT_EQ(run.State(), single.State()) << lo << " ... " << hi << ", " << count << " draws";
    }
  }
}

TEST(RandomSourceTest, RunsOfDrawsOfImpossibleRangesThrow) {
  const std::array<std::array<std::int32_t, 2>, 4> ranges = {{{0, -1}, {5, 4}, {100, 50}, {40000, 39999}}};
  RandomSource random(1);
  std::vector<std::int32_t> values(3);
  for (const auto& [lo, hi] : ranges) {
    EXPECT_THROW(random.FillRandomInts(lo, hi, values), std::domain_error) << lo << " ... " << hi;
  }
}

// PCG32 (XSH RR, 64-bit state) as published, kept apart from the code under test:
// seeded as pcg-cpp seeds it with its default stream, each output taken from the state
// before the step.
class ReplayedPcg32 {
 public:
  explicit ReplayedPcg32(std::uint64_t seed) : state_((seed + Increment) * Multiplier + Increment) {}
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * Multiplier + Increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
  }

 private:
  static constexpr std::uint64_t Multiplier = 6364136223846793005ull;
  static constexpr std::uint64_t Increment = 1442695040888963407ull;
  std::uint64_t state_;
};

TEST(RandomSourceTest, TheLongPeriodGeneratorGivesTheTopFifteenBitsOfPcg32) {
  for (const std::uint32_t seed : {0u, 1u, 11u, 4'294'967'295u}) {
    RandomSource random(gep::GeneratorKind::LongPeriod, seed);
    ReplayedPcg32 replay(seed);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.Rand(), static_cast<std::int32_t>(replay.Next() >> 17)) << seed;
  }
  // Neither the seed nor the generator's name is lost on the way.
  EXPECT_EQ(RandomSource(gep::GeneratorKind::LongPeriod, 5).Kind(), gep::GeneratorKind::LongPeriod);
  EXPECT_EQ(RandomSource(gep::GeneratorKind::Gep, 5).Rand(), RandomSource(5).Rand());
  EXPECT_EQ(gep::GeneratorName(gep::GeneratorKind::LongPeriod), "pcg32");
  EXPECT_EQ(gep::GeneratorName(gep::GeneratorKind::Gep), "gep");
}

// The draws of the long-period generator follow the same rules as gep's: each band's
// reduction and rejection, a row of draws the same as the draws one by one.
TEST(RandomSourceTest, TheLongPeriodGeneratorDrawsByTheSameRules) {
  struct Range {
    std::int32_t lo, hi, modulus;
  };
  for (const Range range : {Range{1, 4, 10}, Range{0, 9, 10}, Range{3, 57, 100}, Range{1, 400, 1000},
                            Range{1, 4550, 10000}, Range{0, 32767, 0}}) {
    RandomSource random(gep::GeneratorKind::LongPeriod, 7);
    ReplayedPcg32 replay(7);
    for (int i = 0; i < 50; ++i) {
      std::int32_t expected = 0;
      for (;;) {
        const auto raw = static_cast<std::int32_t>(replay.Next() >> 17);
        expected = range.modulus == 0 ? raw : raw % range.modulus;
        if (expected >= range.lo && expected <= range.hi) break;
      }
      ASSERT_EQ(random.RandomInt(range.lo, range.hi), expected) << range.hi << " draw " << i;
    }
    RandomSource oneByOne(gep::GeneratorKind::LongPeriod, 9), inARow(gep::GeneratorKind::LongPeriod, 9);
    std::vector<std::int32_t> expected(40), row(40);
    for (std::int32_t& value : expected) value = oneByOne.RandomInt(range.lo, range.hi);
    inARow.FillRandomInts(range.lo, range.hi, row);
    EXPECT_EQ(row, expected) << range.hi;
    EXPECT_EQ(inARow.Rand(), oneByOne.Rand()) << "the same state after the row";
  }
}


// A wide draw as its rule says, from any source of raw values: two raw values (three
// for widths above 2^30), the first the high bits, rejected at or above the largest
// multiple of the width, the rest modulo the width added to lo (0 for a negative lo).
template <class NextRaw>
std::int32_t ReplayWideDraw(NextRaw nextRaw, std::int32_t lo, std::int32_t hi) {
  const std::int64_t first = std::max(lo, 0);
  const std::uint64_t width = static_cast<std::uint64_t>(hi - first + 1);
  const int raws = width > (1u << 30) ? 3 : 2;
  const std::uint64_t combinations = std::uint64_t{1} << (15 * raws);
  for (;;) {
    std::uint64_t combined = 0;
    for (int k = 0; k < raws; ++k) combined = combined * 32768 + static_cast<std::uint64_t>(nextRaw());
    if (combined < combinations / width * width) return static_cast<std::int32_t>(first + combined % width);
  }
}

struct WideRange {
  std::int32_t lo, hi;
};

// Ranges past the raw values: just past them, narrow ranges high up, a negative lo,
// widths just above 2^29 (nearly half of the combined values rejected), exactly 2^30
// and above it (three raw values).
constexpr std::array<WideRange, 8> WideRanges = {{{1, 100000},
                                                  {0, 32768},
                                                  {32768, 32768},
                                                  {99990, 100010},
                                                  {-5, 40000},
                                                  {3, (1 << 29) + 3},
                                                  {1 << 30, 2147483647},
                                                  {0, 2147483647}}};

TEST(RandomSourceTest, WideDrawsOfBothGeneratorsFollowTheRule) {
  for (const WideRange range : WideRanges) {
    for (const std::uint32_t seed : {1u, 20240611u}) {
      SCOPED_TRACE(std::to_string(range.lo) + " ... " + std::to_string(range.hi) + ", seed " + std::to_string(seed));
      RandomSource gep(seed);
      ReplayedGenerator gepReplay(seed);
      RandomSource pcg(gep::GeneratorKind::LongPeriod, seed);
      ReplayedPcg32 pcgReplay(seed);
      for (int draw = 0; draw < 200; ++draw) {
        ASSERT_EQ(gep.RandomInt(range.lo, range.hi), ReplayWideDraw([&] { return gepReplay.Next(); }, range.lo, range.hi))
            << "gep's generator, draw " << draw;
        ASSERT_EQ(pcg.RandomInt(range.lo, range.hi),
                  ReplayWideDraw([&] { return static_cast<std::int32_t>(pcgReplay.Next() >> 17); }, range.lo, range.hi))
            << "pcg32, draw " << draw;
      }
      EXPECT_EQ(gep.Rand(), gepReplay.Next()) << "the same state after the draws";
      EXPECT_EQ(pcg.Rand(), static_cast<std::int32_t>(pcgReplay.Next() >> 17)) << "the same state after the draws";
    }
  }
}

TEST(RandomSourceTest, RowsOfWideDrawsAreTheSingleDrawsAndDependOnTheSeed) {
  for (const gep::GeneratorKind kind : {gep::GeneratorKind::Gep, gep::GeneratorKind::LongPeriod}) {
    RandomSource oneByOne(kind, 5), inARow(kind, 5), otherSeed(kind, 6);
    std::vector<std::int32_t> expected(300), row(300), other(300);
    for (std::int32_t& value : expected) value = oneByOne.RandomInt(1, 1000000);
    inARow.FillRandomInts(1, 1000000, row);
    otherSeed.FillRandomInts(1, 1000000, other);
    EXPECT_EQ(row, expected) << gep::GeneratorName(kind);
    EXPECT_EQ(inARow.Rand(), oneByOne.Rand()) << gep::GeneratorName(kind);
    // 300 draws of a million values: a seed that made no difference would repeat them all.
    EXPECT_GT(std::inner_product(row.begin(), row.end(), other.begin(), 0, std::plus<>(), std::not_equal_to<>()), 290)
        << gep::GeneratorName(kind);
  }
}

// Draws over 1 ... 100000 in 100 buckets of 1000 values: every draw in the range, and
// the counts as even as chance leaves them. With 99 degrees of freedom chi-square lies
// below 160 with probability 0.9999; a rule that favoured some values (a remainder
// without rejection, one raw value stretched over the range) lies far above.
TEST(RandomSourceTest, WideDrawsOverAHundredThousandValuesAreEven) {
  constexpr int Draws = 1000000;
  constexpr int Buckets = 100;
  for (const gep::GeneratorKind kind : {gep::GeneratorKind::Gep, gep::GeneratorKind::LongPeriod}) {
    RandomSource random(kind, 424242);
    std::array<int, Buckets> counts{};
    std::int32_t smallest = 100000, largest = 1;
    for (int draw = 0; draw < Draws; ++draw) {
      const std::int32_t value = random.RandomInt(1, 100000);
      ASSERT_GE(value, 1) << gep::GeneratorName(kind);
      ASSERT_LE(value, 100000) << gep::GeneratorName(kind);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
      ++counts[static_cast<std::size_t>((value - 1) / 1000)];
    }
    const double expected = static_cast<double>(Draws) / Buckets;
    double chiSquare = 0.0;
    for (const int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chiSquare, 160.0) << gep::GeneratorName(kind);
    EXPECT_LE(smallest, 3) << gep::GeneratorName(kind);
    EXPECT_GE(largest, 99998) << gep::GeneratorName(kind);
  }
}

// A width of 3 x 2^28 fits once into the 2^30 values of two raw values: without the
// rejection the values below 2^28 would come up twice as often (half of all draws
// instead of a third). A width of 2^31 needs three raw values: with two, nothing above
// 2^30 would come up.
TEST(RandomSourceTest, WideDrawsRejectTheUnevenRestAndUseThreeRawValuesAbove2To30) {
  constexpr int Draws = 300000;
  for (const gep::GeneratorKind kind : {gep::GeneratorKind::Gep, gep::GeneratorKind::LongPeriod}) {
    RandomSource random(kind, 99);
    std::array<int, 3> thirds{};
    for (int draw = 0; draw < Draws; ++draw) {
      const std::int32_t value = random.RandomInt(0, 3 * (1 << 28) - 1);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, 3 * (1 << 28));
      ++thirds[static_cast<std::size_t>(value / (1 << 28))];
    }
    // Expected 100000 each; the standard deviation is about 258.
    for (const int count : thirds) EXPECT_NEAR(count, Draws / 3, 1500) << gep::GeneratorName(kind);

    int upperHalf = 0;
    for (int draw = 0; draw < Draws; ++draw) upperHalf += random.RandomInt(0, 2147483647) >= (1 << 30) ? 1 : 0;
    EXPECT_NEAR(upperHalf, Draws / 2, 1500) << gep::GeneratorName(kind);
  }
}

}  // namespace
