// RIS, IS and gene transposition: the per-chromosome transformations traced with
// position markers, the RIS scan, and the three operators on whole populations of
// several shapes.

#include "reproduction/transposition.h"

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

using gep::GeneShape;
using gep::RandomSource;
using gep::Settings;
using gep::testing::NamedSettings;
using gep::testing::RandomValidPopulation;

constexpr GeneShape DefaultShape{gep::testing::DefaultHeadLength, gep::testing::DefaultGeneLength,
                                 gep::testing::DefaultChromosomeLength};
constexpr GeneShape Head4Genes3{4, 9, 27};         // tails of 5
constexpr GeneShape OneArgumentGenes2{5, 6, 12};   // tails of 1
constexpr GeneShape MixedAritiesGenes4{5, 11, 44};  // tails of 6

constexpr std::int32_t DefaultTerminal = gep::testing::DefaultTerminalCode;
constexpr std::int32_t DefaultGeneStart(std::int32_t g) { return gep::testing::DefaultGeneStart(g); }

// Position i holds the marker base + i, so every output position tells where it came from.
std::vector<std::int32_t> MarkedChromosome(std::int32_t length, std::int32_t base = 100) {
  std::vector<std::int32_t> chromosome(static_cast<std::size_t>(length));
  for (std::int32_t i = 0; i < length; ++i) chromosome[static_cast<std::size_t>(i)] = base + i;
  return chromosome;
}

// Written into an output before a helper runs: a position that still holds it was not written.
constexpr std::int32_t Unwritten = -1;

// The expected output of a helper that writes the head of gene g from position `from`
// on: the symbols at the given source positions (one per head position) there, and
// nothing written elsewhere.
std::vector<std::int32_t> HeadWritten(const std::vector<std::int32_t>& orig, const GeneShape& shape, std::int32_t g,
                                      const std::vector<std::int32_t>& sources, std::int32_t from) {
  std::vector<std::int32_t> expected(orig.size(), Unwritten);
  for (std::int32_t j = 0; j < shape.headLength; ++j) {
    const std::int32_t p = shape.GeneStart(g) + j;
    if (p >= from) expected[static_cast<std::size_t>(p)] = orig[static_cast<std::size_t>(sources[j])];
  }
  return expected;
}

struct RootInsertionCase {
  std::string name;
  GeneShape shape;
  std::int32_t g;
  std::int32_t start;   // the function found by the scan
  std::int32_t length;  // of the element
  std::vector<std::int32_t> headFrom;  // offsets from the root of gene g
};

void PrintTo(const RootInsertionCase& c, std::ostream* os) { *os << c.name; }

class InsertAtRootTest : public ::testing::TestWithParam<RootInsertionCase> {};

TEST_P(InsertAtRootTest, RewritesOnlyTheHeadOfTheGene) {
  const RootInsertionCase& c = GetParam();
  const std::vector<std::int32_t> orig = MarkedChromosome(c.shape.chromosomeLength);
  ASSERT_EQ(static_cast<std::int32_t>(c.headFrom.size()), c.shape.headLength);
  std::vector<std::int32_t> sources;
  for (const std::int32_t offset : c.headFrom) sources.push_back(c.shape.GeneStart(c.g) + offset);
  std::vector<std::int32_t> out(orig.size(), Unwritten);
  gep::InsertAtRoot(c.shape, orig, out, c.g, c.start, c.length);
  EXPECT_EQ(out, HeadWritten(orig, c.shape, c.g, sources, c.shape.GeneStart(c.g)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertAtRootTest,
    ::testing::Values(
        // Start 13g + 4, length 3: the element takes the first tail symbol along; the tail stays.
        RootInsertionCase{"LastScannedPlaceLength3", DefaultShape, 2, 13 * 2 + 4, 3, {4, 5, 6, 0, 1, 2}},
        RootInsertionCase{"FirstPlaceLength1", DefaultShape, 0, 1, 1, {1, 0, 1, 2, 3, 4}},
        RootInsertionCase{"MiddleLength2", DefaultShape, 6, 13 * 6 + 2, 2, {2, 3, 0, 1, 2, 3}},
        RootInsertionCase{"ThirdPlaceLength3", DefaultShape, 3, 13 * 3 + 3, 3, {3, 4, 5, 0, 1, 2}},
        RootInsertionCase{"Head4LastScannedPlaceLength3", Head4Genes3, 1, 9 + 2, 3, {2, 3, 4, 0}},
        RootInsertionCase{"TailOfOneLongestElement", OneArgumentGenes2, 1, 6 + 3, 2, {3, 4, 0, 1, 2}},
        // An element as long as the head replaces it whole.
        RootInsertionCase{"ElementAsLongAsTheHead", MixedAritiesGenes4, 3, 33 + 1, 5, {1, 2, 3, 4, 5}}),
    [](const auto& info) { return info.param.name; });

struct HeadInsertionCase {
  std::string name;
  GeneShape shape;
  std::int32_t g;
  std::int32_t source;
  std::int32_t site;
  std::int32_t length;
  std::vector<std::int32_t> headFrom;  // absolute source positions
};

void PrintTo(const HeadInsertionCase& c, std::ostream* os) { *os << c.name; }

class InsertInHeadTest : public ::testing::TestWithParam<HeadInsertionCase> {};

TEST_P(InsertInHeadTest, RewritesOnlyTheHeadOfTheGene) {
  const HeadInsertionCase& c = GetParam();
  const std::vector<std::int32_t> orig = MarkedChromosome(c.shape.chromosomeLength);
  ASSERT_EQ(static_cast<std::int32_t>(c.headFrom.size()), c.shape.headLength);
  std::vector<std::int32_t> out(orig.size(), Unwritten);
  gep::InsertInHead(c.shape, orig, out, c.g, c.source, c.site, c.length);
  // The head before the site is not written: it stays as it was.
  EXPECT_EQ(out, HeadWritten(orig, c.shape, c.g, c.headFrom, c.site));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertInHeadTest,
    ::testing::Values(
        HeadInsertionCase{"SecondPlaceLength3", DefaultShape, 1, 50, 14, 3, {13, 50, 51, 52, 14, 15}},
        HeadInsertionCase{"ThirdPlaceLength1", DefaultShape, 4, 3, 54, 1, {52, 53, 3, 54, 55, 56}},
        HeadInsertionCase{"ThirdPlaceLength3", DefaultShape, 0, 80, 2, 3, {0, 1, 80, 81, 82, 2}},
        // The element overlaps the site: it is read from the chromosome as it was.
        HeadInsertionCase{"SourceIsTheSite", DefaultShape, 5, 66, 66, 2, {65, 66, 67, 66, 67, 68}},
        // An element from the tail of another gene, and the last possible element 87 ... 89.
        HeadInsertionCase{"ElementFromATail", DefaultShape, 3, 73, 40, 3, {39, 73, 74, 75, 40, 41}},
        HeadInsertionCase{"LastPossibleElement", DefaultShape, 6, 87, 80, 3, {78, 79, 87, 88, 89, 80}},
        HeadInsertionCase{"Head4LastGene", Head4Genes3, 2, 5, 19, 2, {18, 5, 6, 19}},
        HeadInsertionCase{"TailOfOneElementFromTheLastGene", OneArgumentGenes2, 0, 9, 1, 3, {0, 9, 10, 11, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(InsertInHead, ElementFromATailPutsTerminalsIntoTheHead) {
  std::vector<std::int32_t> orig(gep::testing::DefaultChromosomeLength, DefaultTerminal);
  for (std::int32_t g = 0; g < gep::testing::DefaultGeneCount; ++g) {
    std::fill_n(orig.begin() + DefaultGeneStart(g), gep::testing::DefaultHeadLength, 2);
  }
  std::vector<std::int32_t> out = orig;
  gep::InsertInHead(DefaultShape, orig, out, 2, 13 * 4 + 7, 13 * 2 + 1, 3);
  std::vector<std::int32_t> expected = orig;
  std::fill_n(expected.begin() + 13 * 2 + 1, 3, DefaultTerminal);
  EXPECT_EQ(out, expected);
}

TEST(MoveGeneToFront, PutsGeneGFirstAndShiftsTheGenesBeforeIt) {
  const std::vector<std::tuple<GeneShape, std::int32_t, std::vector<std::int32_t>>> cases = {
      {DefaultShape, 1, {1, 0, 2, 3, 4, 5, 6}},
      {DefaultShape, 3, {3, 0, 1, 2, 4, 5, 6}},
      {DefaultShape, 6, {6, 0, 1, 2, 3, 4, 5}},
      {Head4Genes3, 2, {2, 0, 1}},
      {Head4Genes3, 1, {1, 0, 2}},
      {OneArgumentGenes2, 1, {1, 0}},
  };
  for (const auto& [shape, g, order] : cases) {
    const std::vector<std::int32_t> orig = MarkedChromosome(shape.chromosomeLength);
    std::vector<std::int32_t> out(orig.size(), Unwritten);
    gep::MoveGeneToFront(shape, orig, out, g);
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
      for (std::int32_t j = 0; j < shape.geneLength; ++j) {
        // The genes after g stay where they are and are not written.
        const std::int32_t expected = static_cast<std::int32_t>(slot) <= g
                                          ? orig[static_cast<std::size_t>(shape.GeneStart(order[slot]) + j)]
                                          : Unwritten;
        EXPECT_EQ(out[static_cast<std::size_t>(shape.GeneStart(static_cast<std::int32_t>(slot)) + j)], expected)
            << "gene length " << shape.geneLength << ", g = " << g << ", gene slot " << slot << ", place " << j;
      }
    }
  }
}

TEST(FindRisStart, FirstFunctionFromTheStartUpToTheLastButOneHeadPlace) {
  struct Case {
    std::string functions;
    std::int32_t headLength;
    std::string head;  // the head of gene 1; all other heads are functions
    std::int32_t start;     // offset from the root
    std::int32_t expected;  // offset from the root; -1: no function
  };
  const std::vector<Case> cases = {
      {"*+-/", 6, "*aaaaa", 1, -1}, {"*+-/", 6, "*aaaaa", 4, -1},
      {"*+-/", 6, "*aaaa+", 1, -1},  // the last head place is never examined
      {"*+-/", 6, "*aaa+a", 1, 4},   {"*+-/", 6, "*aaa+a", 4, 4},
      {"*+-/", 6, "a+aaaa", 1, 1},   {"*+-/", 6, "a+aaaa", 2, -1},
      {"*+-/", 6, "a/aa-a", 1, 1},   {"*+-/", 6, "a/aa-a", 2, 4},
      {"*+-/", 6, "aa*a-a", 2, 2},   {"*+-/", 6, "aa*a-a", 3, 4},
      // Functions of one argument count as functions; a head of 4 is scanned up to place 2.
      {"QLE", 5, "aaaQa", 1, 3},     {"QLE", 5, "aaaaQ", 1, -1},
      {"Q*", 4, "aaQa", 1, 2},       {"Q*", 4, "aaaQ", 1, -1},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.functions = c.functions;
    settings.headLength = c.headLength;
    settings.geneCount = 3;
    const GeneShape shape = GeneShape::Of(settings);
    const gep::SymbolSet symbols = gep::testing::OneVariableSymbols(settings);
    std::vector<std::int32_t> chromosome(static_cast<std::size_t>(shape.chromosomeLength), symbols.FirstTerminalCode());
    for (std::int32_t g = 0; g < settings.geneCount; ++g) {
      std::fill_n(chromosome.begin() + shape.GeneStart(g), c.headLength, 1);
    }
    for (std::int32_t j = 0; j < c.headLength; ++j) {
      const char symbol = c.head[static_cast<std::size_t>(j)];
      chromosome[static_cast<std::size_t>(shape.GeneStart(1) + j)] = symbols.CodeOf(symbol);
    }
    const std::int32_t expected = c.expected < 0 ? -1 : shape.GeneStart(1) + c.expected;
    EXPECT_EQ(gep::FindRisStart(shape, symbols, chromosome, 1, shape.GeneStart(1) + c.start), expected)
        << "\"" << c.functions << "\", head " << c.head << ", start root + " << c.start;
  }
}

// ---- The operators on whole populations ----

using Chromosome = std::vector<std::int32_t>;

Chromosome ChromosomeOf(const Settings& settings, const std::vector<std::int32_t>& codes, std::int32_t c) {
  const auto length = static_cast<std::ptrdiff_t>(settings.ChromosomeLength());
  return {codes.begin() + c * length, codes.begin() + (c + 1) * length};
}

bool SameStretch(const Chromosome& a, const Chromosome& b, std::int32_t from, std::int32_t to) {
  return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// The genes whose heads differ between two chromosomes.
std::vector<std::int32_t> GenesWithChangedHeads(const Settings& settings, const Chromosome& before,
                                                const Chromosome& after) {
  std::vector<std::int32_t> genes;
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    const std::int32_t root = settings.GeneStart(g);
    if (!SameStretch(before, after, root, root + settings.headLength)) genes.push_back(g);
  }
  return genes;
}

void ExpectTailsUnchanged(const Settings& settings, const Chromosome& before, const Chromosome& after) {
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    EXPECT_TRUE(SameStretch(before, after, settings.GeneStart(g) + settings.headLength, settings.GeneStart(g + 1)))
        << "tail of gene " << g << " changed";
  }
}

void CheckRisResult(const Settings& settings, const Chromosome& before, const Chromosome& after) {
  const std::vector<std::int32_t> genes = GenesWithChangedHeads(settings, before, after);
  ASSERT_LE(genes.size(), 1u) << "RIS rewrote more than one head";
  ExpectTailsUnchanged(settings, before, after);
  // The element begins with the function found, so a rewritten head has a function root.
  if (!genes.empty()) {
    EXPECT_NE(after[static_cast<std::size_t>(settings.GeneStart(genes[0]))], gep::testing::OneVariableSymbols(settings).FirstTerminalCode());
  }
}

void CheckIsResult(const Settings& settings, const Chromosome& before, const Chromosome& after) {
  const std::vector<std::int32_t> genes = GenesWithChangedHeads(settings, before, after);
  ASSERT_LE(genes.size(), 1u) << "IS rewrote more than one head";
  ExpectTailsUnchanged(settings, before, after);
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    EXPECT_EQ(after[static_cast<std::size_t>(settings.GeneStart(g))],
              before[static_cast<std::size_t>(settings.GeneStart(g))])
        << "root of gene " << g << " changed";
  }
}

// The genes of `before` in the order gene g, then 0 ... g - 1, then g + 1 ... on.
Chromosome WithGeneFirst(const Settings& settings, const Chromosome& before, std::int32_t g) {
  Chromosome moved;
  const auto geneAt = [&](std::int32_t h) { return before.begin() + settings.GeneStart(h); };
  moved.insert(moved.end(), geneAt(g), geneAt(g + 1));
  moved.insert(moved.end(), geneAt(0), geneAt(g));
  moved.insert(moved.end(), geneAt(g + 1), before.end());
  return moved;
}

void CheckGeneTranspositionResult(const Settings& settings, const Chromosome& before, const Chromosome& after) {
  bool matched = false;
  for (std::int32_t g = 1; g < settings.geneCount && !matched; ++g) {
    matched = after == WithGeneFirst(settings, before, g);
  }
  EXPECT_TRUE(matched) << "not one gene moved to the front";
}

// An element length: an entry of the table, drawn by its position from 1 on.
std::int32_t DrawElementLength(const std::vector<std::int32_t>& lengths, RandomSource& replay) {
  return lengths[static_cast<std::size_t>(replay.RandomInt(1, static_cast<std::int32_t>(lengths.size())) - 1)];
}

// The draws each operator makes for one picked chromosome, replayed, and the chromosome
// they make of `orig` when every code in it reads as a function (as markers do).
Chromosome TraceRis(const Settings& settings, const Chromosome& orig, RandomSource& replay) {
  const std::int32_t g = replay.RandomInt(0, settings.geneCount - 1);
  const std::int32_t root = settings.GeneStart(g);
  const std::int32_t start = replay.RandomInt(root + 1, root + settings.headLength - 2);
  const std::int32_t length = DrawElementLength(settings.risElementLengths, replay);
  // The element, then the old head from its root until the head is full.
  Chromosome out = orig;
  for (std::int32_t j = 0; j < settings.headLength; ++j) {
    const std::int32_t from = j < length ? start + j : root + j - length;
    out[static_cast<std::size_t>(root + j)] = orig[static_cast<std::size_t>(from)];
  }
  return out;
}

Chromosome TraceIs(const Settings& settings, const Chromosome& orig, RandomSource& replay) {
  const auto& lengths = settings.isElementLengths;
  const std::int32_t longest = *std::max_element(lengths.begin(), lengths.end());
  const std::int32_t g = replay.RandomInt(0, settings.geneCount - 1);
  const std::int32_t root = settings.GeneStart(g);
  const std::int32_t source = replay.RandomInt(0, settings.ChromosomeLength() - 1 - longest);
  const std::int32_t site = replay.RandomInt(root + 1, root + settings.headLength - 1 - longest);
  const std::int32_t length = DrawElementLength(lengths, replay);
  // The head before the site, the element, then the old head from the site on.
  Chromosome out = orig;
  for (std::int32_t p = site; p < root + settings.headLength; ++p) {
    const std::int32_t from = p < site + length ? source + p - site : p - length;
    out[static_cast<std::size_t>(p)] = orig[static_cast<std::size_t>(from)];
  }
  return out;
}

Chromosome TraceGeneTransposition(const Settings& settings, const Chromosome& orig, RandomSource& replay) {
  return WithGeneFirst(settings, orig, replay.RandomInt(1, settings.geneCount - 1));
}

using Operator = void (*)(const Settings&, std::int32_t, std::span<std::int32_t>, RandomSource&);

struct OperatorCase {
  std::string name;
  Operator op;
  std::int32_t gep::OperatorCounts::*count;
  // Checks one picked chromosome: its codes before and after.
  std::function<void(const Settings&, const Chromosome&, const Chromosome&)> checkPicked;
  std::function<Chromosome(const Settings&, const Chromosome&, RandomSource&)> trace;
};

void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.name; }

// The operator run from a seed: the population before and after, the pick list that
// its first draws give, and the generator where it left it.
struct OperatorRun {
  std::vector<std::int32_t> before;
  std::vector<std::int32_t> after;
  gep::PickList picks{1};
  std::uint32_t stateAfter = 0;
};

class TranspositionOperatorTest : public ::testing::TestWithParam<std::tuple<OperatorCase, NamedSettings>> {
 protected:
  const OperatorCase& op() const { return std::get<0>(GetParam()); }
  const Settings& settings() const { return std::get<1>(GetParam()).settings; }
  std::int32_t picksCount() const { return gep::CountsOf(settings()).*(op().count); }

  OperatorRun RunFromSeed(std::vector<std::int32_t> population, std::uint32_t seed) const {
    OperatorRun run;
    run.before = population;
    RandomSource picker(seed);
    run.picks = gep::PickDistinctChromosomes(picker, settings().populationSize, picksCount());
    RandomSource random(seed);
    op().op(settings(), picksCount(), population, random);
    run.after = std::move(population);
    run.stateAfter = random.State();
    return run;
  }
};

TEST_P(TranspositionOperatorTest, UnpickedChromosomesStayAndPickedOnesFollowTheRule) {
  const Settings& s = settings();
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const OperatorRun run = RunFromSeed(RandomValidPopulation(seed, s), seed);
    ASSERT_TRUE(gep::testing::FollowsHeadTailRule(s, run.after));
    std::int32_t unpicked = 0;
    for (std::int32_t ch = 0; ch < s.populationSize; ++ch) {
      if (run.picks.Contains(ch)) {
        op().checkPicked(s, ChromosomeOf(s, run.before, ch), ChromosomeOf(s, run.after, ch));
      } else {
        ++unpicked;
        EXPECT_EQ(ChromosomeOf(s, run.after, ch), ChromosomeOf(s, run.before, ch)) << "unpicked chromosome " << ch;
      }
    }
    EXPECT_EQ(unpicked, s.populationSize - picksCount());
  }
}

TEST_P(TranspositionOperatorTest, PickedChromosomesAreActuallyTransformed) {
  // Over many seeds the operator must change most picked chromosomes: one that only
  // carried everything over would pass the per-chromosome rules above.
  const Settings& s = settings();
  std::int32_t changed = 0;
  std::int32_t picked = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    const OperatorRun run = RunFromSeed(RandomValidPopulation(seed, s), seed);
    for (std::int32_t c : run.picks.entries()) {
      changed += ChromosomeOf(s, run.after, c) != ChromosomeOf(s, run.before, c);
      ++picked;
    }
  }
  EXPECT_GT(changed, picked / 2) << "changed only " << changed << " of " << picked << " picked chromosomes";
}

// Every position holds its own marker, and every marker reads as a function: each
// picked chromosome, in pick order, takes exactly the draws and the transformation of
// its trace, and the generator ends where the trace leaves it.
TEST_P(TranspositionOperatorTest, DrawsAndTransformationsTracedWithMarkers) {
  const Settings& s = settings();
  std::vector<std::int32_t> marked(static_cast<std::size_t>(s.PopulationCodes()));
  for (std::size_t i = 0; i < marked.size(); ++i) marked[i] = 1000 + static_cast<std::int32_t>(i);
  for (std::uint32_t seed : {1u, 7u, 8u, 99u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const OperatorRun run = RunFromSeed(marked, seed);
    RandomSource replay(seed);
    gep::PickDistinctChromosomes(replay, s.populationSize, picksCount());
    for (std::int32_t c : run.picks.entries()) {
      EXPECT_EQ(ChromosomeOf(s, run.after, c), op().trace(s, ChromosomeOf(s, run.before, c), replay))
          << "chromosome " << c;
    }
    EXPECT_EQ(run.stateAfter, replay.State());
  }
}

// RIS on the one terminal of gep's data.
void RisOnOneVariable(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                      RandomSource& random) {
  gep::RisTransposition(settings, gep::testing::OneVariableSymbols(settings), picks, population, random);
}

const std::vector<OperatorCase> Operators = {
    OperatorCase{"Ris", RisOnOneVariable, &gep::OperatorCounts::risTransposition, CheckRisResult, TraceRis},
    OperatorCase{"Is", gep::IsTransposition, &gep::OperatorCounts::isTransposition, CheckIsResult, TraceIs},
    OperatorCase{"Gene", gep::GeneTransposition, &gep::OperatorCounts::geneTransposition,
                 CheckGeneTranspositionResult, TraceGeneTransposition},
};

INSTANTIATE_TEST_SUITE_P(OperatorsAndShapes, TranspositionOperatorTest,
                         ::testing::Combine(::testing::ValuesIn(Operators),
                                            ::testing::ValuesIn(gep::testing::SettingsShapes())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

class RisTranspositionTest : public ::testing::TestWithParam<NamedSettings> {};

TEST_P(RisTranspositionTest, NoFunctionInTheScannedPlacesCarriesEverythingOverAfterTwoDraws) {
  // Every head is a function root followed by terminals, so no scan finds a function.
  const Settings& s = GetParam().settings;
  const std::int32_t picks = gep::CountsOf(s).risTransposition;
  std::vector<std::int32_t> codes(static_cast<std::size_t>(s.PopulationCodes()), gep::testing::OneVariableSymbols(s).SymbolCount());
  for (std::size_t i = 0; i < codes.size(); i += static_cast<std::size_t>(s.GeneLength())) codes[i] = 1;
  for (std::uint32_t seed : {1u, 2u, 15u, 42u, 1000u}) {
    std::vector<std::int32_t> after = codes;
    RandomSource random(seed);
    gep::RisTransposition(s, gep::testing::OneVariableSymbols(s), picks, after, random);
    EXPECT_EQ(after, codes) << "seed " << seed;

    // Only the pick list and, per entry, the gene and the scan start were drawn.
    RandomSource replay(seed);
    gep::PickDistinctChromosomes(replay, s.populationSize, picks);
    for (std::int32_t t = 0; t < picks; ++t) {
      const std::int32_t root = s.GeneStart(replay.RandomInt(0, s.geneCount - 1));
      replay.RandomInt(root + 1, root + s.headLength - 2);
    }
    EXPECT_EQ(random.State(), replay.State()) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RisTranspositionTest, ::testing::ValuesIn(gep::testing::SettingsShapes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
