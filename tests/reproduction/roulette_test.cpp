// Roulette-wheel selection (slice ends, spin owners, the selected population) and
// elitism (the previous best program written into chromosome 0).

#include "reproduction/roulette.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "genome/random_source.h"
#include "genome/run_constants.h"

namespace {

using gep::ChromosomeLength;
using gep::PopulationCodes;
using gep::PopulationSize;

using Fitnesses = std::array<double, PopulationSize>;
using SliceEnds = std::array<std::int32_t, PopulationSize>;

SliceEnds SliceEndsOf(const Fitnesses& fitnesses, double averageFitness, double viabilitySum) {
  SliceEnds ends{};
  gep::ComputeSliceEnds(fitnesses, averageFitness, viabilitySum, ends);
  return ends;
}

// A population in which every position of chromosome c holds the marker 1000 + c,
// so a copied chromosome tells where it came from.
std::vector<std::int32_t> MarkedPopulation() {
  std::vector<std::int32_t> numeric(PopulationCodes);
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    for (std::int32_t j = 0; j < ChromosomeLength; ++j) numeric[c * ChromosomeLength + j] = 1000 + c;
  }
  return numeric;
}

// The chromosome whose marker fills all 91 positions of slot j, or -1 if the slot is mixed.
std::int32_t SourceOfSlot(const std::vector<std::int32_t>& numeric, std::int32_t j) {
  const std::int32_t marker = numeric[j * ChromosomeLength];
  for (std::int32_t i = 1; i < ChromosomeLength; ++i) {
    if (numeric[j * ChromosomeLength + i] != marker) return -1;
  }
  return marker - 1000;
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
std::int32_t OwnerByDefinition(const SliceEnds& ends, std::int32_t spin) {
  for (std::int32_t l = PopulationSize - 1; l >= 0; --l) {
    if (spin <= ends[l] && (l == 0 || spin > ends[l - 1])) return l;
  }
  return 0;
}

TEST(OwnerOfSpin, AgreesWithTheDefinitionOnRandomWheels) {
  std::minstd_rand random(91);
  for (int wheel = 0; wheel < 500; ++wheel) {
    SliceEnds ends{};
    std::int32_t end = 0;
    for (std::int32_t l = 0; l < PopulationSize; ++l) {
      // Many empty slices, as chromosomes of fitness 0 give.
      end += random() % 3 == 0 ? 0 : static_cast<std::int32_t>(random() % 21);
      ends[l] = end;
    }
    for (std::int32_t spin = -1; spin <= end + 2; ++spin) {
      ASSERT_EQ(gep::OwnerOfSpin(ends, spin), OwnerByDefinition(ends, spin)) << "wheel " << wheel << ", spin " << spin;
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

TEST(RouletteSelect, SingleFitChromosomeFillsThePopulation) {
  Fitnesses fitnesses{};
  fitnesses[7] = 200.0;
  std::vector<std::int32_t> numeric = MarkedPopulation();
  gep::RandomSource::Seed(2024);
  gep::RandomSource random;
  gep::RouletteSelect(fitnesses, 4.0, 50.0, numeric, random);
  for (std::int32_t j = 0; j < PopulationSize; ++j) EXPECT_EQ(SourceOfSlot(numeric, j), 7) << "slot " << j;
}

TEST(RouletteSelect, SlotsFollowTheSpinsInOrder) {
  // Equal fitnesses: slice ends 10, 20, ... 500, so spin x belongs to chromosome (x - 1) / 10.
  Fitnesses fitnesses;
  fitnesses.fill(100.0);
  for (std::uint32_t seed : {1u, 77u, 31337u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::int32_t> numeric = MarkedPopulation();
    gep::RandomSource::Seed(seed);
    gep::RandomSource random;
    gep::RouletteSelect(fitnesses, 100.0, 50.0, numeric, random);

    // The 50 spins over 1 ... 500, each with the previous spin as fallback.
    gep::RandomSource::Seed(seed);
    std::int32_t previous = 0;
    for (std::int32_t j = 0; j < PopulationSize; ++j) {
      const std::int32_t spin = random.RandomInt(1, 500, previous);
      previous = spin;
      EXPECT_EQ(SourceOfSlot(numeric, j), (spin - 1) / 10) << "slot " << j;
    }
  }
}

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
  std::vector<std::int32_t> numeric = MarkedPopulation();
  gep::RandomSource::Seed(99);
  gep::RandomSource random;
  gep::RouletteSelect(fitnesses, average, viabilitySum, numeric, random);
  for (std::int32_t j = 0; j < PopulationSize; ++j) {
    const std::int32_t source = SourceOfSlot(numeric, j);
    ASSERT_GE(source, 0) << "slot " << j << " is not a whole chromosome of the old population";
    EXPECT_EQ(source % 2, 1) << "slot " << j << " holds chromosome " << source;
  }
}

class ApplyElitismTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three rows of best programs; row r has gene heads of one symbol each.
    bestProgram.assign(3 * ChromosomeLength, 'a');
    const std::string heads = "*+-/a";
    for (std::int32_t row = 0; row < 3; ++row) {
      for (std::int32_t g = 0; g < gep::GeneCount; ++g) {
        for (std::int32_t i = 0; i < gep::HeadLength; ++i) {
          bestProgram[row * ChromosomeLength + gep::GeneStart(g) + i] = heads[(row + g) % 5];
        }
      }
    }
    numeric.assign(PopulationCodes, 3);
    symbolic.assign(PopulationCodes, '-');
  }

  std::string bestProgram;
  std::vector<std::int32_t> numeric;
  std::string symbolic;
};

TEST_F(ApplyElitismTest, GenerationZeroChangesNothing) {
  gep::ApplyElitism(0, bestProgram, numeric, symbolic);
  EXPECT_EQ(numeric, std::vector<std::int32_t>(PopulationCodes, 3));
  EXPECT_EQ(symbolic, std::string(PopulationCodes, '-'));
}

TEST_F(ApplyElitismTest, WritesThePreviousRowIntoChromosomeZeroInBothForms) {
  for (std::int32_t k = 1; k <= 3; ++k) {
    SetUp();
    const std::string row = bestProgram.substr((k - 1) * ChromosomeLength, ChromosomeLength);
    gep::ApplyElitism(k, bestProgram, numeric, symbolic);
    EXPECT_EQ(symbolic.substr(0, ChromosomeLength), row) << "k = " << k;
    for (std::int32_t j = 0; j < ChromosomeLength; ++j) {
      const std::int32_t code = static_cast<std::int32_t>(std::string("*+-/a").find(row[j])) + 1;
      EXPECT_EQ(numeric[j], code) << "k = " << k << ", position " << j;
    }
    EXPECT_EQ(symbolic.substr(ChromosomeLength), std::string(PopulationCodes - ChromosomeLength, '-'));
    EXPECT_EQ(std::vector<std::int32_t>(numeric.begin() + ChromosomeLength, numeric.end()),
              std::vector<std::int32_t>(PopulationCodes - ChromosomeLength, 3));
  }
}

TEST_F(ApplyElitismTest, UnknownSymbolKeepsItsCode) {
  bestProgram[4] = '#';
  gep::ApplyElitism(1, bestProgram, numeric, symbolic);
  EXPECT_EQ(symbolic[4], '#');
  EXPECT_EQ(numeric[4], 3);
  EXPECT_EQ(numeric[3], 1);  // the '*' beside it is still converted
}

}  // namespace
