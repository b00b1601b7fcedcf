// The domains and constants of a population's genes: sized by the settings, moved
// whole with a chromosome or a gene, and drawn only for a run with constants.

#include "genome/gene_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Population 3, 2 genes, head 2 ("*+-/": tail 3), 2 constants a gene; every gene's
// domain [10c + g, ...] and constants [c + g / 10, ...] tell where it came from.
gep::Settings Small() {
  gep::Settings s;
  s.populationSize = 3;
  s.geneCount = 2;
  s.headLength = 2;
  s.constants = 2;
  return s;
}

gep::GeneConstants Marked() {
  gep::GeneConstants constants(Small());
  for (std::int32_t c = 0; c < 3; ++c) {
    for (std::int32_t g = 0; g < 2; ++g) {
      for (std::int32_t& index : constants.Domain(c, g)) index = 10 * c + g;
      for (double& value : constants.Constants(c, g)) value = c + g / 10.0;
    }
  }
  return constants;
}

std::vector<std::int32_t> DomainOf(const gep::GeneConstants& k, std::int32_t c, std::int32_t g) {
  return {k.Domain(c, g).begin(), k.Domain(c, g).end()};
}
std::vector<double> ConstantsOf(const gep::GeneConstants& k, std::int32_t c, std::int32_t g) {
  return {k.Constants(c, g).begin(), k.Constants(c, g).end()};
}

TEST(GeneConstantsTest, SizedByTheSettingsAndEmptyWithoutConstants) {
  const gep::GeneConstants constants(Small());
  EXPECT_FALSE(constants.Empty());
  EXPECT_EQ(constants.DomainLength(), 3);  // the tail: 2 x (2 - 1) + 1
  EXPECT_EQ(constants.Count(), 2);
  EXPECT_EQ(constants.Chromosomes(), 3);
  EXPECT_TRUE(gep::GeneConstants(gep::Settings{}).Empty());
}

TEST(GeneConstantsTest, ChromosomesAndGenesMoveWithTheirDomainsAndConstants) {
  gep::GeneConstants k = Marked();
  k.SwapGene(0, 2, 1);
  EXPECT_EQ(DomainOf(k, 0, 1), (std::vector<std::int32_t>{21, 21, 21}));
  EXPECT_EQ(ConstantsOf(k, 2, 1), (std::vector<double>{0.1, 0.1}));
  EXPECT_EQ(DomainOf(k, 0, 0), (std::vector<std::int32_t>{0, 0, 0}));  // gene 0 stays

  k = Marked();
  k.MoveGeneToFront(1, 1);
  EXPECT_EQ(DomainOf(k, 1, 0), (std::vector<std::int32_t>{11, 11, 11}));
  EXPECT_EQ(DomainOf(k, 1, 1), (std::vector<std::int32_t>{10, 10, 10}));
  EXPECT_EQ(ConstantsOf(k, 1, 0), (std::vector<double>{1.1, 1.1}));
  EXPECT_EQ(ConstantsOf(k, 1, 1), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(DomainOf(k, 0, 1), (std::vector<std::int32_t>{1, 1, 1}));  // other chromosomes stay

  k = Marked();
  gep::GeneConstants one(Small(), 1);
  one.CopyChromosome(k, 2, 0);
  k.CopyChromosome(one, 0, 1);
  EXPECT_EQ(DomainOf(k, 1, 1), (std::vector<std::int32_t>{21, 21, 21}));
  EXPECT_EQ(ConstantsOf(k, 1, 0), (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(DomainOf(k, 0, 0), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST(GeneConstantsTest, DrawsIndicesOfTheGenesConstantsAndConstantsOfTheRange) {
  gep::Settings s = Small();
  s.constantRange = {-1.0, 3.0};
  s.wholeConstants = true;
  gep::GeneConstants k(s);
  gep::RandomSource random(5);
  gep::DrawGeneConstants(s, random, k);
  std::vector<bool> seen(5, false);
  for (std::int32_t c = 0; c < 3; ++c) {
    for (std::int32_t g = 0; g < 2; ++g) {
      for (std::int32_t index : k.Domain(c, g)) EXPECT_TRUE(index == 0 || index == 1) << index;
      for (double value : k.Constants(c, g)) {
        ASSERT_TRUE(value == -1 || value == 0 || value == 1 || value == 2 || value == 3) << value;
        seen[static_cast<std::size_t>(value + 1)] = true;
      }
    }
  }
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), 3);

  // Without constants nothing is drawn: the generator is where it was.
  gep::GeneConstants none(gep::Settings{});
  gep::RandomSource drawn(5), untouched(5);
  gep::DrawGeneConstants(gep::Settings{}, drawn, none);
  EXPECT_EQ(drawn.Rand(), untouched.Rand());
}

}  // namespace
