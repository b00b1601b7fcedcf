// The genes' constants in reproduction: recombination and gene transposition carry a
// gene's domain and constants with its first code, selection with its chromosome, and
// the four operators of the constants treat as many places as their rates give.

#include "reproduction/constant_reproduction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "genome/gene_constants.h"
#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "reproduction/recombination.h"
#include "reproduction/roulette.h"
#include "reproduction/transposition.h"

namespace {

// Two chromosomes of 4 genes of head 3 (gene length 7), 2 constants a gene: chromosome
// c holds the code c + 1 everywhere and gene g the constants 10c + g.
gep::Settings Pair() {
  gep::Settings s;
  s.populationSize = 2;
  s.geneCount = 4;
  s.headLength = 3;
  s.constants = 2;
  return s;
}

struct Marked {
  std::vector<std::int32_t> codes;
  gep::GeneConstants constants;
  explicit Marked(const gep::Settings& s) : constants(s) {
    for (std::int32_t c = 0; c < 2; ++c) {
      codes.insert(codes.end(), static_cast<std::size_t>(s.ChromosomeLength()), c + 1);
      for (std::int32_t g = 0; g < s.geneCount; ++g) {
        for (double& value : constants.Constants(c, g)) value = 10 * c + g;
      }
    }
  }
};

// Every gene's constants came from the chromosome whose code its first position holds.
void ExpectConstantsFollowFirstCodes(const gep::Settings& s, const Marked& m, std::uint32_t seed) {
  for (std::int32_t c = 0; c < 2; ++c) {
    for (std::int32_t g = 0; g < s.geneCount; ++g) {
      const std::int32_t from = m.codes[static_cast<std::size_t>(c * s.ChromosomeLength() + s.GeneStart(g))] - 1;
      EXPECT_EQ(m.constants.Constants(c, g)[0], 10 * from + g) << "seed " << seed << " chromosome " << c << " gene " << g;
    }
  }
}

TEST(ConstantReproductionTest, RecombinationsCarryAGenesConstantsWithItsFirstCode) {
  const gep::Settings s = Pair();
  bool someGeneMoved = false;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    for (int op = 0; op < 3; ++op) {
      Marked m(s);
      gep::RandomSource random(seed);
      if (op == 0) gep::OnePointRecombination(s, 2, m.codes, random, &m.constants);
      if (op == 1) gep::TwoPointRecombination(s, 2, m.codes, random, &m.constants);
      if (op == 2) gep::GeneRecombination(s, 2, m.codes, random, &m.constants);
      ExpectConstantsFollowFirstCodes(s, m, seed);
      someGeneMoved = someGeneMoved || m.constants.Constants(0, 3)[0] == 13;
    }
  }
  EXPECT_TRUE(someGeneMoved);
}

TEST(ConstantReproductionTest, GeneTranspositionMovesTheGenesConstantsToTheFront) {
  gep::Settings s = Pair();
  Marked m(s);
  // Tell the genes apart by their codes too: gene g of chromosome 0 holds g + 1.
  for (std::int32_t g = 0; g < s.geneCount; ++g) {
    std::fill_n(m.codes.begin() + s.GeneStart(g), s.GeneLength(), g + 1);
  }
  gep::RandomSource random(3);
  gep::GeneTransposition(s, 2, m.codes, random, &m.constants);
  for (std::int32_t g = 0; g < s.geneCount; ++g) {
    EXPECT_EQ(m.constants.Constants(0, g)[0], m.codes[static_cast<std::size_t>(s.GeneStart(g))] - 1) << g;
  }
  EXPECT_NE(m.constants.Constants(0, 0)[0], 0.0) << "a gene after the first moved to the front";
}

TEST(ConstantReproductionTest, SelectionCarriesEachChromosomesConstants) {
  gep::Settings s = Pair();
  gep::Population population(s);
  const Marked m(s);
  std::copy(m.codes.begin(), m.codes.end(), population.Codes().begin());
  population.Constants() = m.constants;
  // Only chromosome 1 scores: both places select it.
  const std::vector<double> fitnesses = {0.0, 5.0};
  gep::RandomSource random(1);
  gep::RouletteSelect(s, fitnesses, 2.5, 1.0, population, random);
  for (std::int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(population.Chromosome(c)[0], 2);
    EXPECT_EQ(population.Constants().Constants(c, 2)[1], 12.0);
  }
}

TEST(ConstantReproductionTest, CountsFollowTheRatesAndNoneWithoutConstants) {
  gep::Settings s;  // population 50, 7 genes, tail 7
  s.constants = 10;
  s.constantIndexMutationRate = 0.01;      // 0.01 x 50 x 7 x 7 places = 24.5
  s.constantIndexTranspositionRate = 0.1;  // 0.1 x 50 chromosomes = 5
  s.constantIndexInversionRate = 0.3;      // 15
  s.constantMutationRate = 0.002;          // 0.002 x 50 x 7 x 10 constants = 7
  EXPECT_EQ(gep::ConstantCountsOf(s), (gep::ConstantOperatorCounts{24, 5, 15, 7}));
  s.constants = 0;
  EXPECT_EQ(gep::ConstantCountsOf(s), gep::ConstantOperatorCounts{});
}

TEST(ConstantReproductionTest, TheOperatorsChangeOnlyConstantsAndKeepIndicesWithinTheGene) {
  gep::Settings s = Pair();
  s.populationSize = 20;
  s.constantRange = {100.0, 101.0};
  gep::GeneConstants k(s);  // every index 0, every constant 0
  gep::RandomSource random(9);
  gep::ReproduceConstants(s, {30, 4, 4, 25}, k, random);
  std::int32_t changedIndices = 0, changedConstants = 0;
  for (std::int32_t c = 0; c < s.populationSize; ++c) {
    for (std::int32_t g = 0; g < s.geneCount; ++g) {
      for (std::int32_t index : k.Domain(c, g)) {
        ASSERT_TRUE(index == 0 || index == 1);
        changedIndices += index;
      }
      for (double value : k.Constants(c, g)) {
        ASSERT_TRUE(value == 0.0 || (value >= 100.0 && value < 101.0)) << value;
        changedConstants += value != 0.0;
      }
    }
  }
  // 30 index mutations each make an index 1 (two constants: the other index), some of
  // them the same place again; 25 constant mutations likewise.
  EXPECT_GT(changedIndices, 20);
  EXPECT_LE(changedIndices, 30);
  EXPECT_GT(changedConstants, 18);
  EXPECT_LE(changedConstants, 25);
}

}  // namespace
