// RIS, IS and gene transposition: the per-chromosome transformations traced with
// position markers, the RIS scan, and the three operators on whole populations.

#include "reproduction/transposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "valid_population.h"
#include "reproduction/picker.h"

namespace {

using gep::ChromosomeLength;
using gep::GeneCount;
using gep::GeneLength;
using gep::GeneStart;
using gep::HeadLength;
using gep::PopulationCodes;
using gep::PopulationSize;

using gep::testing::RandomValidPopulation;
constexpr std::int32_t Terminal = gep::testing::TerminalCodeOfA;

// Position i holds the marker base + i, so every output position tells where it came from.
std::vector<std::int32_t> MarkedChromosome(std::int32_t base = 100) {
  std::vector<std::int32_t> chromosome(ChromosomeLength);
  for (std::int32_t i = 0; i < ChromosomeLength; ++i) chromosome[i] = base + i;
  return chromosome;
}

// The expected chromosome: `orig` with the head of gene g replaced by the symbols at
// the given source positions.
std::vector<std::int32_t> WithHead(const std::vector<std::int32_t>& orig, std::int32_t g,
                                   const std::array<std::int32_t, HeadLength>& sources) {
  std::vector<std::int32_t> expected = orig;
  for (std::int32_t j = 0; j < HeadLength; ++j) expected[GeneStart(g) + j] = orig[sources[j]];
  return expected;
}

struct RootInsertionCase {
  std::string name;
  std::int32_t g;
  std::int32_t start;   // the function found by the scan, p
  std::int32_t length;  // L
  std::array<std::int32_t, HeadLength> headFrom;  // offsets from the root of gene g
};

void PrintTo(const RootInsertionCase& c, std::ostream* os) { *os << c.name; }

class InsertAtRootTest : public ::testing::TestWithParam<RootInsertionCase> {};

TEST_P(InsertAtRootTest, RewritesOnlyTheHeadOfTheGene) {
  const RootInsertionCase& c = GetParam();
  const std::vector<std::int32_t> orig = MarkedChromosome();
  std::array<std::int32_t, HeadLength> sources{};
  for (std::int32_t j = 0; j < HeadLength; ++j) sources[j] = GeneStart(c.g) + c.headFrom[j];
  std::vector<std::int32_t> out(ChromosomeLength, -1);
  gep::InsertAtRoot<std::int32_t>(orig, out, c.g, c.start, c.length);
  EXPECT_EQ(out, WithHead(orig, c.g, sources));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertAtRootTest,
    ::testing::Values(
        // p = 13g + 4, L = 3: the element takes the first tail symbol along; the tail stays.
        RootInsertionCase{"LastScannedPlaceLength3", 2, 13 * 2 + 4, 3, {4, 5, 6, 0, 1, 2}},
        RootInsertionCase{"FirstPlaceLength1", 0, 1, 1, {1, 0, 1, 2, 3, 4}},
        RootInsertionCase{"MiddleLength2", 6, 13 * 6 + 2, 2, {2, 3, 0, 1, 2, 3}},
        RootInsertionCase{"ThirdPlaceLength3", 3, 13 * 3 + 3, 3, {3, 4, 5, 0, 1, 2}}),
    [](const auto& info) { return info.param.name; });

struct HeadInsertionCase {
  std::string name;
  std::int32_t g;
  std::int32_t source;  // src
  std::int32_t site;    // ins
  std::int32_t length;  // L
  std::array<std::int32_t, HeadLength> headFrom;  // absolute source positions
};

void PrintTo(const HeadInsertionCase& c, std::ostream* os) { *os << c.name; }

class InsertInHeadTest : public ::testing::TestWithParam<HeadInsertionCase> {};

TEST_P(InsertInHeadTest, RewritesOnlyTheHeadOfTheGene) {
  const HeadInsertionCase& c = GetParam();
  const std::vector<std::int32_t> orig = MarkedChromosome();
  std::vector<std::int32_t> out(ChromosomeLength, -1);
  gep::InsertInHead<std::int32_t>(orig, out, c.g, c.source, c.site, c.length);
  EXPECT_EQ(out, WithHead(orig, c.g, c.headFrom));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertInHeadTest,
    ::testing::Values(
        HeadInsertionCase{"SecondPlaceLength3", 1, 50, 14, 3, {13, 50, 51, 52, 14, 15}},
        HeadInsertionCase{"ThirdPlaceLength1", 4, 3, 54, 1, {52, 53, 3, 54, 55, 56}},
        HeadInsertionCase{"ThirdPlaceLength3", 0, 80, 2, 3, {0, 1, 80, 81, 82, 2}},
        // The element overlaps the site: it is read from the chromosome as it was.
        HeadInsertionCase{"SourceIsTheSite", 5, 66, 66, 2, {65, 66, 67, 66, 67, 68}},
        // An element from the tail of another gene, and the last possible element 87 ... 89.
        HeadInsertionCase{"ElementFromATail", 3, 73, 40, 3, {39, 73, 74, 75, 40, 41}},
        HeadInsertionCase{"LastPossibleElement", 6, 87, 80, 3, {78, 79, 87, 88, 89, 80}}),
    [](const auto& info) { return info.param.name; });

TEST(InsertInHead, ElementFromATailPutsTerminalsIntoTheHead) {
  std::vector<std::int32_t> orig(ChromosomeLength, Terminal);
  for (std::int32_t g = 0; g < GeneCount; ++g) std::fill_n(orig.begin() + GeneStart(g), HeadLength, 2);
  std::vector<std::int32_t> out(ChromosomeLength, -1);
  gep::InsertInHead<std::int32_t>(orig, out, 2, 13 * 4 + 7, 13 * 2 + 1, 3);
  std::vector<std::int32_t> expected = orig;
  std::fill_n(expected.begin() + 13 * 2 + 1, 3, Terminal);
  EXPECT_EQ(out, expected);
}

TEST(MoveGeneToFront, PutsGeneGFirstAndShiftsTheGenesBeforeIt) {
  // 16-bit output with markers above 32767, as the gene transposition staging uses.
  const std::vector<std::int32_t> orig = MarkedChromosome(40000);
  const std::vector<std::pair<std::int32_t, std::array<std::int32_t, GeneCount>>> cases = {
      {1, {1, 0, 2, 3, 4, 5, 6}}, {3, {3, 0, 1, 2, 4, 5, 6}}, {6, {6, 0, 1, 2, 3, 4, 5}}};
  for (const auto& [g, order] : cases) {
    std::vector<std::uint16_t> out(ChromosomeLength, 0);
    gep::MoveGeneToFront<std::uint16_t>(orig, out, g);
    for (std::int32_t slot = 0; slot < GeneCount; ++slot) {
      for (std::int32_t j = 0; j < GeneLength; ++j) {
        EXPECT_EQ(out[GeneStart(slot) + j], orig[GeneStart(order[slot]) + j])
            << "g = " << g << ", gene slot " << slot << ", place " << j;
      }
    }
  }
}

TEST(FindRisStart, FirstFunctionFromTheStartUpToTheFifthHeadPlace) {
  struct Case {
    std::string head;  // the head of gene 3; all other heads are functions
    std::int32_t start;
    std::int32_t expected;  // -1: no function
  };
  const std::vector<Case> cases = {
      {"*aaaaa", 1, -1}, {"*aaaaa", 4, -1},
      {"*aaaa+", 1, -1},  // the last head place is never examined
      {"*aaa+a", 1, 4},  {"*aaa+a", 4, 4},
      {"a+aaaa", 1, 1},  {"a+aaaa", 2, -1},
      {"a/aa-a", 1, 1},  {"a/aa-a", 2, 4}, {"aa*a-a", 2, 2}, {"aa*a-a", 3, 4},
  };
  const std::string symbols = "*+-/a";
  for (const Case& c : cases) {
    std::vector<std::int32_t> chromosome(ChromosomeLength, Terminal);
    for (std::int32_t g = 0; g < GeneCount; ++g) std::fill_n(chromosome.begin() + GeneStart(g), HeadLength, 1);
    for (std::int32_t j = 0; j < HeadLength; ++j) {
      chromosome[GeneStart(3) + j] = static_cast<std::int32_t>(symbols.find(c.head[j])) + 1;
    }
    const std::int32_t expected = c.expected < 0 ? -1 : GeneStart(3) + c.expected;
    EXPECT_EQ(gep::FindRisStart(chromosome, 3, GeneStart(3) + c.start), expected)
        << "head " << c.head << ", start 13g + " << c.start;
  }
}

// ---- The operators on whole populations ----

std::vector<std::int32_t> ChromosomeOf(const std::vector<std::int32_t>& numeric, std::int32_t c) {
  return {numeric.begin() + c * ChromosomeLength, numeric.begin() + (c + 1) * ChromosomeLength};
}

void ExpectHeadTailRule(const std::vector<std::int32_t>& numeric) {
  for (std::int32_t i = 0; i < PopulationCodes; ++i) {
    ASSERT_TRUE(numeric[i] >= 1 && numeric[i] <= 5) << "position " << i;
    if (i % GeneLength >= HeadLength) {
      ASSERT_EQ(numeric[i], Terminal) << "function in a tail at " << i;
    }
  }
}

// The genes whose heads differ between two chromosomes.
std::vector<std::int32_t> GenesWithChangedHeads(const std::vector<std::int32_t>& before,
                                                const std::vector<std::int32_t>& after) {
  std::vector<std::int32_t> genes;
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    if (!std::equal(before.begin() + GeneStart(g), before.begin() + GeneStart(g) + HeadLength,
                    after.begin() + GeneStart(g))) {
      genes.push_back(g);
    }
  }
  return genes;
}

using Operator = std::function<void(std::span<std::int32_t>, gep::RandomSource&)>;

// Runs the operator from a seed and returns the population before and after, and the
// pick list that its first draws give.
struct OperatorRun {
  std::vector<std::int32_t> before;
  std::vector<std::int32_t> after;
  gep::PickList picks{5};
};

OperatorRun RunFromSeed(const Operator& op, std::vector<std::int32_t> population, std::uint32_t seed) {
  OperatorRun run;
  run.before = population;
  gep::RandomSource random;
  gep::RandomSource::Seed(seed);
  run.picks = gep::PickDistinctChromosomes(random, 5);
  gep::RandomSource::Seed(seed);
  op(population, random);
  run.after = std::move(population);
  return run;
}

struct OperatorCase {
  std::string name;
  Operator op;
  // Checks one picked chromosome: its code before and after.
  std::function<void(const std::vector<std::int32_t>&, const std::vector<std::int32_t>&)> checkPicked;
};

void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.name; }

void CheckRisResult(const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
  const std::vector<std::int32_t> genes = GenesWithChangedHeads(before, after);
  ASSERT_LE(genes.size(), 1u) << "RIS rewrote more than one head";
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    EXPECT_TRUE(std::equal(before.begin() + GeneStart(g) + HeadLength, before.begin() + GeneStart(g + 1),
                           after.begin() + GeneStart(g) + HeadLength))
        << "tail of gene " << g << " changed";
  }
  // The element begins with the function found, so a rewritten head has a function root.
  if (!genes.empty()) {
    EXPECT_NE(after[GeneStart(genes[0])], Terminal);
  }
}

void CheckIsResult(const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
  const std::vector<std::int32_t> genes = GenesWithChangedHeads(before, after);
  ASSERT_LE(genes.size(), 1u) << "IS rewrote more than one head";
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    EXPECT_EQ(after[GeneStart(g)], before[GeneStart(g)]) << "root of gene " << g << " changed";
    EXPECT_TRUE(std::equal(before.begin() + GeneStart(g) + HeadLength, before.begin() + GeneStart(g + 1),
                           after.begin() + GeneStart(g) + HeadLength))
        << "tail of gene " << g << " changed";
  }
}

void CheckGeneTranspositionResult(const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
  // The result must be gene g first, then genes 0 ... g - 1, then genes g + 1 ... 6, for some g in 1 ... 6.
  bool matched = false;
  for (std::int32_t g = 1; g < GeneCount && !matched; ++g) {
    std::vector<std::int32_t> order = {g};
    for (std::int32_t h = 0; h < GeneCount; ++h) {
      if (h != g) order.push_back(h);
    }
    bool same = true;
    for (std::int32_t slot = 0; slot < GeneCount && same; ++slot) {
      same = std::equal(before.begin() + GeneStart(order[slot]), before.begin() + GeneStart(order[slot] + 1),
                        after.begin() + GeneStart(slot));
    }
    matched = same;
  }
  EXPECT_TRUE(matched) << "not one gene moved to the front";
}

class TranspositionOperatorTest : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(TranspositionOperatorTest, UnpickedChromosomesStayAndPickedOnesFollowTheRule) {
  const OperatorCase& c = GetParam();
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const OperatorRun run = RunFromSeed(c.op, RandomValidPopulation(seed), seed);
    ExpectHeadTailRule(run.after);
    std::int32_t unpicked = 0;
    for (std::int32_t ch = 0; ch < PopulationSize; ++ch) {
      if (run.picks.Contains(ch)) {
        c.checkPicked(ChromosomeOf(run.before, ch), ChromosomeOf(run.after, ch));
      } else {
        ++unpicked;
        EXPECT_EQ(ChromosomeOf(run.after, ch), ChromosomeOf(run.before, ch)) << "unpicked chromosome " << ch;
      }
    }
    EXPECT_EQ(unpicked, 45);
  }
}

INSTANTIATE_TEST_SUITE_P(Operators, TranspositionOperatorTest,
                         ::testing::Values(OperatorCase{"Ris", gep::RisTransposition, CheckRisResult},
                                           OperatorCase{"Is", gep::IsTransposition, CheckIsResult},
                                           OperatorCase{"Gene", gep::GeneTransposition,
                                                        CheckGeneTranspositionResult}),
                         [](const auto& info) { return info.param.name; });

TEST(TranspositionOperators, PickedChromosomesAreActuallyTransformed) {
  // Over many seeds each operator must change some picked chromosome: an operator that
  // only carried everything over would pass the per-chromosome rules above.
  for (const auto& [name, op] : std::vector<std::pair<std::string, Operator>>{
           {"RIS", gep::RisTransposition}, {"IS", gep::IsTransposition}, {"gene", gep::GeneTransposition}}) {
    std::int32_t changed = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      const OperatorRun run = RunFromSeed(op, RandomValidPopulation(seed), seed);
      for (std::int32_t c : run.picks.entries()) changed += ChromosomeOf(run.after, c) != ChromosomeOf(run.before, c);
    }
    EXPECT_GT(changed, 50) << name << " changed only " << changed << " of 100 picked chromosomes";
  }
}

TEST(RisTransposition, NoFunctionInTheScannedPlacesCarriesEverythingOverAfterTwoDraws) {
  // Every head is a function root followed by terminals, so no scan finds a function.
  std::vector<std::int32_t> numeric(PopulationCodes, Terminal);
  for (std::int32_t i = 0; i < PopulationCodes; i += GeneLength) numeric[i] = 3;
  for (std::uint32_t seed : {1u, 2u, 15u, 42u, 1000u}) {
    const OperatorRun run = RunFromSeed(gep::RisTransposition, numeric, seed);
    EXPECT_EQ(run.after, numeric) << "seed " << seed;

    // Only the pick list and, per entry, g and s were drawn.
    gep::RandomSource random;
    const std::int32_t nextAfterOperator = random.Rand();
    gep::RandomSource::Seed(seed);
    gep::PickDistinctChromosomes(random, 5);
    for (std::int32_t t = 0; t < 5; ++t) {
      const std::int32_t g = random.RandomInt(0, 6, 0);
      random.RandomInt(GeneStart(g) + 1, GeneStart(g) + 4, 0);
    }
    EXPECT_EQ(random.Rand(), nextAfterOperator) << "seed " << seed;
  }
}

TEST(TranspositionOperators, DrawCountsPerPickedChromosome) {
  // IS draws g, src, ins and e per entry; gene transposition one g per entry.
  const std::vector<std::tuple<std::string, Operator, std::function<void(gep::RandomSource&)>>> cases = {
      {"IS", gep::IsTransposition,
       [](gep::RandomSource& random) {
         const std::int32_t g = random.RandomInt(0, 6, 0);
         random.RandomInt(0, 87, 0);
         random.RandomInt(GeneStart(g) + 1, GeneStart(g) + 2, 0);
         random.RandomInt(1, 3, 0);
       }},
      {"gene", gep::GeneTransposition, [](gep::RandomSource& random) { random.RandomInt(1, 6, 0); }},
  };
  for (const auto& [name, op, drawsPerEntry] : cases) {
    for (std::uint32_t seed : {7u, 8u, 99u}) {
      RunFromSeed(op, RandomValidPopulation(seed), seed);
      gep::RandomSource random;
      const std::int32_t nextAfterOperator = random.Rand();
      gep::RandomSource::Seed(seed);
      gep::PickDistinctChromosomes(random, 5);
      for (std::int32_t t = 0; t < 5; ++t) drawsPerEntry(random);
      EXPECT_EQ(random.Rand(), nextAfterOperator) << name << ", seed " << seed;
    }
  }
}

}  // namespace
