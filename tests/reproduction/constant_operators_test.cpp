// The operators of a gene's constants: each rewrites only its target (the domain or the
// constants), keeps the domain's length and every index one of the gene's constants,
// and gives the same result for the same seed.

#include "reproduction/constant_operators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "genome/constant_draws.h"
#include "genome/random_source.h"

namespace {

using gep::ConstantRange;
using gep::RandomSource;
using Indices = std::vector<std::int32_t>;

struct TranspositionCase {
  Indices domain;
  std::int32_t source, target, length;
  Indices expected;
};

TEST(TransposeDomainStretch, InsertsTheStretchAndDropsWhatPassesTheEnd) {
  const TranspositionCase cases[] = {
      {{0, 1, 2, 3, 4}, 3, 1, 2, {0, 3, 4, 1, 2}},  // the stretch's own places fall off
      {{0, 1, 2, 3, 4}, 0, 3, 3, {0, 1, 2, 0, 1}},  // only as much as fits after the target
      {{5, 6, 7, 8}, 1, 1, 2, {5, 6, 7, 6}},        // a stretch moved onto itself repeats
      {{1, 2, 3}, 2, 0, 1, {3, 1, 2}},
      {{4}, 0, 0, 1, {4}},
  };
  for (const TranspositionCase& c : cases) {
    Indices domain = c.domain;
    gep::TransposeDomainStretch(domain, c.source, c.target, c.length);
    EXPECT_EQ(domain, c.expected) << "source " << c.source << " target " << c.target << " length " << c.length;
  }
}

TEST(InvertDomainStretch, ReversesTheStretchOnly) {
  Indices domain = {0, 1, 2, 3, 4};
  gep::InvertDomainStretch(domain, 1, 3);
  EXPECT_EQ(domain, (Indices{0, 3, 2, 1, 4}));
  gep::InvertDomainStretch(domain, 3, 2);
  EXPECT_EQ(domain, (Indices{0, 3, 2, 4, 1}));
  gep::InvertDomainStretch(domain, 0, 1);
  EXPECT_EQ(domain, (Indices{0, 3, 2, 4, 1}));
}

TEST(MutateDomainIndex, NamesAnotherConstantAtThatPlaceOnly) {
  RandomSource random(7);
  for (int round = 0; round < 200; ++round) {
    Indices domain = {0, 1, 2, 1, 0};
    const Indices before = domain;
    const std::int32_t at = round % 5;
    gep::MutateDomainIndex(domain, at, 3, random);
    for (std::int32_t i = 0; i < 5; ++i) {
      if (i == at) {
        EXPECT_NE(domain[i], before[i]);
        EXPECT_GE(domain[i], 0);
        EXPECT_LE(domain[i], 2);
      } else {
        EXPECT_EQ(domain[i], before[i]);
      }
    }
  }
}

TEST(MutateDomainIndex, WithOneConstantTakesNoDraw) {
  RandomSource random(7);
  Indices domain = {0, 0, 0};
  gep::MutateDomainIndex(domain, 1, 1, random);
  EXPECT_EQ(domain, (Indices{0, 0, 0}));
  EXPECT_EQ(random.State(), 7u);
}

TEST(DrawConstant, RealConstantsStayInTheRangeAndWholeOnesHitEveryWholeNumber) {
  RandomSource random(42);
  const ConstantRange real{-2.5, 3.75, false};
  for (int draw = 0; draw < 1000; ++draw) {
    const double value = gep::DrawConstant(random, real);
    EXPECT_GE(value, -2.5);
    EXPECT_LT(value, 3.75);
  }
  const ConstantRange whole{-2.5, 3.75, true};
  std::set<double> seen;
  for (int draw = 0; draw < 1000; ++draw) seen.insert(gep::DrawConstant(random, whole));
  EXPECT_EQ(seen, (std::set<double>{-2, -1, 0, 1, 2, 3}));
  EXPECT_THROW(gep::DrawConstant(random, ConstantRange{0.25, 0.75, true}), std::domain_error);
}

// A gene's domain and constants, as a run holds them beside its codes.
struct GeneConstants {
  Indices domain;
  std::vector<double> constants;
  bool operator==(const GeneConstants&) const = default;
};

bool DomainValid(const GeneConstants& gene, std::size_t length) {
  return gene.domain.size() == length && std::all_of(gene.domain.begin(), gene.domain.end(), [&](std::int32_t i) {
           return i >= 0 && static_cast<std::size_t>(i) < gene.constants.size();
         });
}

// Every drawn operator, many times over on one gene: the domain stays valid, the
// operator leaves what it does not target as it was, and a seed fixes the outcome.
TEST(DrawnConstantOperators, ChangeOnlyTheirTargetAndRepeatPerSeed) {
  const ConstantRange range{-1.0, 1.0, false};
  const auto apply = [&](std::uint32_t seed) {
    RandomSource random(seed);
    GeneConstants gene{{0, 1, 2, 3, 3, 2, 1}, {0.5, -0.25, 0.125, 0.75}};
    for (int round = 0; round < 300; ++round) {
      const GeneConstants before = gene;
      switch (round % 4) {
        case 0:
          gep::DrawDomainMutation(gene.domain, 4, random);
          EXPECT_EQ(gene.constants, before.constants);
          EXPECT_EQ(std::count_if(gene.domain.begin(), gene.domain.end(),
                                  [&, i = 0](std::int32_t v) mutable { return v != before.domain[i++]; }),
                    1);
          break;
        case 1:
          gep::DrawDomainTransposition(gene.domain, random);
          EXPECT_EQ(gene.constants, before.constants);
          break;
        case 2: {
          gep::DrawDomainInversion(gene.domain, random);
          EXPECT_EQ(gene.constants, before.constants);
          Indices sorted = gene.domain, sortedBefore = before.domain;
          std::sort(sorted.begin(), sorted.end());
          std::sort(sortedBefore.begin(), sortedBefore.end());
          EXPECT_EQ(sorted, sortedBefore);
          break;
        }
        case 3:
          gep::DrawConstantMutation(gene.constants, range, random);
          EXPECT_EQ(gene.domain, before.domain);
          EXPECT_LE(std::count_if(gene.constants.begin(), gene.constants.end(),
                                  [&, i = 0](double v) mutable { return v != before.constants[i++]; }),
                    1);
          break;
      }
      EXPECT_TRUE(DomainValid(gene, 7));
    }
    return gene;
  };
  EXPECT_EQ(apply(15), apply(15));
  EXPECT_NE(apply(15), apply(16));
}

}  // namespace
