// Roulette-wheel selection (slice ends, spin owners, the selected population) and
// elitism (the previous best program written into chromosome 0).

#include "reproduction/roulette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "genome/allocation.h"
#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "settings_shapes.h"

namespace {

using gep::RandomSource;
using gep::Settings;
using gep::testing::NamedSettings;

constexpr std::int32_t PopulationSize = gep::testing::DefaultPopulationSize;

using Fitnesses = std::array<double, PopulationSize>;
using SliceEnds = std::array<std::int32_t, PopulationSize>;

SliceEnds SliceEndsOf(const Fitnesses& fitnesses, double averageFitness, double viabilitySum) {
  SliceEnds ends{};
  gep::ComputeSliceEnds(fitnesses, averageFitness, viabilitySum, ends);
  return ends;
}

// A population in which every position of chromosome c holds the marker 1000 + c,
// so a copied chromosome tells where it came from.
std::vector<std::int32_t> MarkedPopulation(const Settings& settings) {
  const std::int32_t length = settings.ChromosomeLength();
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
  for (std::int32_t c = 0; c < settings.populationSize; ++c) {
    for (std::int32_t j = 0; j < length; ++j) codes[c * length + j] = 1000 + c;
  }
  return codes;
}

// The chromosome whose marker fills every position of slot j, or -1 if the slot is mixed.
std::int32_t SourceOfSlot(const Settings& settings, const std::vector<std::int32_t>& codes, std::int32_t j) {
  const std::int32_t length = settings.ChromosomeLength();
  const std::int32_t marker = codes[j * length];
  for (std::int32_t i = 1; i < length; ++i) {
    if (codes[j * length + i] != marker) return -1;
  }
  return marker - 1000;
}

// RouletteSelect on a population that holds `codes`: the codes of the population it
// leaves.
std::vector<std::int32_t> SelectFrom(const Settings& settings, std::span<const double> fitnesses, double averageFitness,
                                     double viabilitySum, const std::vector<std::int32_t>& codes, RandomSource& random) {
  gep::Population population(settings);
  std::copy(codes.begin(), codes.end(), population.Codes().begin());
  gep::RouletteSelect(settings, fitnesses, averageFitness, viabilitySum, population, random);
  return {population.Codes().begin(), population.Codes().end()};
}

TEST(ComputeSliceEnds, EqualFitnessesGiveSlicesOfTen) {
  Fitnesses fitnesses;
  fitnesses.fill(100.0);
  const SliceEnds ends = SliceEndsOf(fitnesses, 100.0, 50.0);
  for (std::int32_t l = 0; l < PopulationSize; ++l) EXPECT_EQ(ends[l], 10 * (l + 1)) << "chromosome " << l;
}

TEST(ComputeSliceEnds, SingleFitChromosomeOwnsTheWholeWheel) {
  // Fitness 200 at 7, 0 elsewhere: average 4, viability of chromosome 7 is 50.
  Fitnesses fitnesses{};
  fitnesses[7] = 200.0;
  const SliceEnds ends = SliceEndsOf(fitnesses, 4.0, 50.0);
  for (std::int32_t l = 0; l < 7; ++l) EXPECT_EQ(ends[l], 0) << "chromosome " << l;
  for (std::int32_t l = 7; l < PopulationSize; ++l) EXPECT_EQ(ends[l], 500) << "chromosome " << l;
}

TEST(ComputeSliceEnds, EachSliceIsTheWholePartOfItsOwnShare) {
  // viabilitySum * averageFitness = 500, so each share equals the fitness itself.
  Fitnesses fitnesses{};
  fitnesses[0] = 3.99;  // width 3
  fitnesses[1] = 0.9;   // empty
  fitnesses[2] = 0.6;   // three shares of 0.6: the dropped fractions never add up
  fitnesses[3] = 0.6;
  fitnesses[4] = 0.6;
  fitnesses[5] = 10.5;  // width 10
  const SliceEnds ends = SliceEndsOf(fitnesses, 10.0, 50.0);
  const std::array<std::int32_t, 6> expected = {3, 3, 3, 3, 3, 13};
  for (std::size_t l = 0; l < expected.size(); ++l) EXPECT_EQ(ends[l], expected[l]) << "chromosome " << l;
  for (std::int32_t l = 6; l < PopulationSize; ++l) EXPECT_EQ(ends[l], 13) << "chromosome " << l;
}

TEST(OwnerOfSpin, EveryPositionBelongsToTheChromosomeWhoseSliceHoldsIt) {
  // Chromosome 0 has fitness 0 (end 0); chromosomes 1, 2 and 4 have slices 1 ... 5,
  // 6 ... 9 and 10 ... 12; chromosome 3 and all later ones own nothing.
  SliceEnds ends{};
  ends[0] = 0;
  ends[1] = 5;
  ends[2] = 9;
  ends[3] = 9;
  for (std::int32_t l = 4; l < PopulationSize; ++l) ends[l] = 12;
  for (std::int32_t spin = 1; spin <= 12; ++spin) {
    const std::int32_t expected = spin <= 5 ? 1 : spin <= 9 ? 2 : 4;
    EXPECT_EQ(gep::OwnerOfSpin(ends, spin), expected) << "spin " << spin;
  }
}

// The owner by its definition: the highest index whose slice holds the spin, else 0.
std::int32_t OwnerByDefinition(std::span<const std::int32_t> ends, std::int32_t spin) {
  for (auto l = static_cast<std::int32_t>(ends.size()) - 1; l >= 0; --l) {
    if (spin <= ends[l] && (l == 0 || spin > ends[l - 1])) return l;
  }
  return 0;
}

TEST(OwnerOfSpin, AgreesWithTheDefinitionOnRandomWheels) {
  std::minstd_rand random(91);
  // Small wheels are counted, large ones halved.
  for (const std::size_t wheelSize : {std::size_t{1}, std::size_t{2}, std::size_t{PopulationSize}, std::size_t{64},
                                      std::size_t{65}, std::size_t{300}}) {
    for (int wheel = 0; wheel < 200; ++wheel) {
      std::vector<std::int32_t> ends(wheelSize);
      std::int32_t end = 0;
      for (std::int32_t& e : ends) {
        // Many empty slices, as chromosomes of fitness 0 give.
        end += random() % 3 == 0 ? 0 : static_cast<std::int32_t>(random() % 21);
        e = end;
      }
      for (std::int32_t spin = -1; spin <= end + 2; ++spin) {
        ASSERT_EQ(gep::OwnerOfSpin(ends, spin), OwnerByDefinition(ends, spin))
            << "wheel of " << wheelSize << ", number " << wheel << ", spin " << spin;
      }
    }
  }
}

TEST(OwnerOfSpin, ZeroFitnessAtIndexZeroIsNeverHit) {
  Fitnesses fitnesses;
  fitnesses.fill(100.0);
  fitnesses[0] = 0.0;
  const double average = 49 * 100.0 * 0.02;  // 98
  const SliceEnds ends = SliceEndsOf(fitnesses, average, 49 * 100.0 / average);
  ASSERT_EQ(ends[0], 0);
  for (std::int32_t spin = 1; spin <= ends[PopulationSize - 1]; ++spin) {
    EXPECT_NE(gep::OwnerOfSpin(ends, spin), 0) << "spin " << spin;
  }
}

TEST(WheelPositions, GepsFiveHundredUpToFiveHundredChromosomesThenTenEach) {
  struct Case {
    std::size_t population;
    std::int32_t positions;
  };
  for (const Case c : {Case{2, 500}, Case{50, 500}, Case{360, 500}, Case{500, 500}, Case{501, 5010},
                       Case{10000, 100000}, Case{100000, 1000000}}) {
    EXPECT_EQ(gep::WheelPositions(c.population), c.positions) << c.population << " chromosomes";
  }
}

// 10000 chromosomes, chromosome c of fitness 1 + c mod 7: a total of 1428 x 28 + (1 + 2 +
// 3 + 4) = 39994 over 100000 positions, so the shares are 2.50037... x the fitness and
// the slices of one round of seven 2, 5, 7, 10, 12, 15, 17 (68): the wheel ends at 1428 x
// 68 + 2 + 5 + 7 + 10 = 97128, and its spins are drawn past the raw values.
struct TenThousandChromosomes {
  static constexpr std::int32_t Size = 10000;
  std::vector<double> fitnesses = std::vector<double>(Size);
  std::vector<std::int32_t> ends = std::vector<std::int32_t>(Size);  // worked from the slices above
  double average = 39994.0 / Size;

  TenThousandChromosomes() {
    constexpr std::array<std::int32_t, 7> slices = {2, 5, 7, 10, 12, 15, 17};
    std::int32_t end = 0;
    for (std::int32_t c = 0; c < Size; ++c) {
      fitnesses[static_cast<std::size_t>(c)] = 1.0 + c % 7;
      end += slices[static_cast<std::size_t>(c % 7)];
      ends[static_cast<std::size_t>(c)] = end;
    }
  }
};

TEST(ComputeSliceEnds, ALargePopulationHasTenPositionsAChromosome) {
  const TenThousandChromosomes population;
  std::vector<std::int32_t> ends(TenThousandChromosomes::Size);
  gep::ComputeSliceEnds(population.fitnesses, population.average, TenThousandChromosomes::Size, ends);
  EXPECT_EQ(ends, population.ends);
  EXPECT_EQ(ends.back(), 97128);
}

TEST(RouletteSelect, ATenThousandChromosomePopulationSelectsTheOwnersOfSpinsOverItsWholeWheel) {
  const TenThousandChromosomes population;
  Settings settings;
  settings.populationSize = TenThousandChromosomes::Size;
  settings.headLength = 3;
  settings.geneCount = 2;
  settings.generator = gep::GeneratorKind::LongPeriod;
  RandomSource random(gep::GeneratorKind::LongPeriod, 5);
  const std::vector<std::int32_t> codes = SelectFrom(settings, population.fitnesses, population.average,
                                                     TenThousandChromosomes::Size, MarkedPopulation(settings), random);
  RandomSource replay(gep::GeneratorKind::LongPeriod, 5);
  int fromTheUpperHalf = 0;
  for (std::int32_t j = 0; j < TenThousandChromosomes::Size; ++j) {
    const std::int32_t spin = replay.RandomInt(1, 97128);
    // The owner: the first chromosome whose slice end reaches the spin.
    const auto owner = std::lower_bound(population.ends.begin(), population.ends.end(), spin) - population.ends.begin();
    ASSERT_EQ(SourceOfSlot(settings, codes, j), owner) << "slot " << j << ", spin " << spin;
    fromTheUpperHalf += owner >= TenThousandChromosomes::Size / 2 ? 1 : 0;
  }
  EXPECT_EQ(random.Rand(), replay.Rand()) << "one spin a slot";
  // About 5000, the standard deviation 50.
  EXPECT_NEAR(fromTheUpperHalf, 5000, 300);
}

TEST(RouletteSelect, SingleFitChromosomeFillsThePopulation) {
  Fitnesses fitnesses{};
  fitnesses[7] = 200.0;
  const Settings settings;
  RandomSource random(2024);
  const std::vector<std::int32_t> codes = SelectFrom(settings, fitnesses, 4.0, 50.0, MarkedPopulation(settings), random);
  for (std::int32_t j = 0; j < PopulationSize; ++j) EXPECT_EQ(SourceOfSlot(settings, codes, j), 7) << "slot " << j;
}

Settings Population20Head3Genes2() {
  Settings settings;
  settings.populationSize = 20;
  settings.headLength = 3;
  settings.geneCount = 2;
  return settings;
}

class RouletteShapeTest : public ::testing::TestWithParam<NamedSettings> {};

TEST_P(RouletteShapeTest, SlotsFollowTheSpinsInOrder) {
  // Equal fitnesses: every slice has 500 / population positions, so spin x belongs to
  // chromosome (x - 1) / that width.
  const Settings& settings = GetParam().settings;
  const std::int32_t n = settings.populationSize;
  const std::int32_t width = 500 / n;
  ASSERT_EQ(width * n, 500);
  const std::vector<double> fitnesses(static_cast<std::size_t>(n), 100.0);
  for (std::uint32_t seed : {1u, 77u, 31337u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomSource random(seed);
    const std::vector<std::int32_t> codes = SelectFrom(settings, fitnesses, 100.0, n, MarkedPopulation(settings), random);

    // One spin over 1 ... 500 per chromosome, in slot order.
    RandomSource replay(seed);
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int32_t spin = replay.RandomInt(1, 500);
      EXPECT_EQ(SourceOfSlot(settings, codes, j), (spin - 1) / width) << "slot " << j;
    }
    EXPECT_EQ(random.State(), replay.State());
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RouletteShapeTest,
                         ::testing::Values(NamedSettings{"Defaults", Settings{}},
                                           NamedSettings{"Population20Head3Genes2", Population20Head3Genes2()}),
                         [](const auto& info) { return info.param.name; });

TEST(RouletteSelect, OnlyChromosomesWithASliceAreSelected) {
  // Fitness only at odd indices; even ones have empty slices and must never appear.
  Fitnesses fitnesses{};
  double sum = 0.0;
  for (std::int32_t l = 1; l < PopulationSize; l += 2) {
    fitnesses[l] = 50.0 + l;
    sum += fitnesses[l];
  }
  const double average = sum * 0.02;
  double viabilitySum = 0.0;
  for (double f : fitnesses) viabilitySum += f / average;
  const Settings settings;
  RandomSource random(99);
  const std::vector<std::int32_t> codes =
      SelectFrom(settings, fitnesses, average, viabilitySum, MarkedPopulation(settings), random);
  for (std::int32_t j = 0; j < PopulationSize; ++j) {
    const std::int32_t source = SourceOfSlot(settings, codes, j);
    ASSERT_GE(source, 0) << "slot " << j << " is not a whole chromosome of the old population";
    EXPECT_EQ(source % 2, 1) << "slot " << j << " holds chromosome " << source;
  }
}

// The elite of a shape: a chromosome whose genes' heads hold, gene g, the code g + 1 of
// the set, each different from the population's own 3 where the set allows.
std::vector<std::int32_t> EliteOf(const Settings& settings) {
  const std::int32_t codes = gep::testing::OneVariableSymbols(settings).SymbolCount();
  std::vector<std::int32_t> elite(static_cast<std::size_t>(settings.ChromosomeLength()), codes);
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    for (std::int32_t i = 0; i < settings.headLength; ++i) {
      elite[static_cast<std::size_t>(settings.GeneStart(g) + i)] = (g + i) % (codes - 1) + 1;
    }
  }
  return elite;
}

class ApplyElitismTest : public ::testing::TestWithParam<NamedSettings> {};

TEST_P(ApplyElitismTest, GenerationZeroChangesNothing) {
  const Settings& settings = GetParam().settings;
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), 3);
  gep::ApplyElitism(0, EliteOf(settings), codes);
  EXPECT_EQ(codes, std::vector<std::int32_t>(codes.size(), 3));
}

TEST_P(ApplyElitismTest, LaterGenerationsGetTheEliteAsChromosomeZeroAndNothingElse) {
  const Settings& settings = GetParam().settings;
  const std::vector<std::int32_t> elite = EliteOf(settings);
  for (std::int32_t k = 1; k <= 3; ++k) {
    std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), 3);
    gep::ApplyElitism(k, elite, codes);
    EXPECT_EQ(std::vector<std::int32_t>(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(elite.size())),
              elite)
        << "k = " << k;
    EXPECT_EQ(std::vector<std::int32_t>(codes.begin() + static_cast<std::ptrdiff_t>(elite.size()), codes.end()),
              std::vector<std::int32_t>(codes.size() - elite.size(), 3))
        << "k = " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ApplyElitismTest, ::testing::ValuesIn(gep::testing::SettingsShapes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
