// Builder, evaluator and fitness on arbitrary chromosomes: symbols from the whole repertoire
// and outside it, functions in tails, runs of one-argument functions. Whatever a chromosome
// holds, nothing is read or written outside the buffers (the sanitizer build checks that),
// every gene's cells are written only by that gene, and every fitness lies in 0 ... 200.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/all_cases_evaluator.h"
#include "evaluation/fitness.h"
#include "evaluation/gene_value_cache.h"
#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"

namespace {

constexpr int kPopulations = 2000;
constexpr int kIsolationEvery = 20;  // populations whose layout is also checked gene by gene
constexpr int kPopulationCodes = 50 * 91;
constexpr int kGridCells = 50 * 343;
constexpr char kFiller = '\x01';  // outside the repertoire: uses a position, places nothing
// A NaN whose bits no arithmetic produces: a gene value no evaluation stores.
const double kNotStored = std::bit_cast<double>(std::uint64_t{0x7ff4'dead'beef'0001});

constexpr std::string_view kRepertoire = "a*+-/QFTEL%P";
constexpr std::string_view kOneArgument = "QFTEL";
constexpr std::string_view kTwoArguments = "*+-/%P";
constexpr std::string_view kOutside{"#xZ0 A\x7f\x80\xff\0", 10};
constexpr std::string_view kSymbolTable = "*+-/a";

struct Population {
  std::vector<std::int32_t> numeric = std::vector<std::int32_t>(kPopulationCodes);
  std::vector<char> symbolic = std::vector<char>(kPopulationCodes);
};

struct Grids {
  std::vector<char> tree = std::vector<char>(kGridCells);
  std::vector<double> values = std::vector<double>(kGridCells);
};

class ChromosomeSource {
 public:
  explicit ChromosomeSource(std::uint32_t seed) : random_(seed) {}

  // One chromosome in one of several styles, so that deep, wide and broken genes all occur.
  void Fill(Population& population, int c) {
    const int style = Below(5);
    for (int p = 0; p < 91; ++p) {
      const bool head = p % 13 < 6;
      char s = 'a';
      switch (style) {
        case 0:  // anything, anywhere
          s = Below(4) == 0 ? Pick(kOutside) : Pick(kRepertoire);
          break;
        case 1:  // functions in heads and tails alike
          s = Below(3) == 0 ? 'a' : Pick(kRepertoire);
          break;
        case 2:  // runs of one-argument functions
          s = Below(8) == 0 ? Pick(kRepertoire) : Pick(kOneArgument);
          break;
        case 3:  // two-argument functions only, with a rare terminal: the widest reads
          s = Below(12) == 0 ? 'a' : Pick(kTwoArguments);
          break;
        default:  // the head and tail rule kept, with an occasional stray symbol
          s = head ? Pick(kRepertoire) : 'a';
          if (Below(40) == 0) s = Pick(kOutside);
          break;
      }
      const std::size_t i = static_cast<std::size_t>(c * 91 + p);
      population.symbolic[i] = s;
      const auto code = kSymbolTable.find(s);
      population.numeric[i] = code != std::string_view::npos ? static_cast<std::int32_t>(code) + 1 : Below(20) - 5;
    }
  }

 private:
  // A slightly biased draw is good enough here, and much cheaper in a debug build.
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  char Pick(std::string_view symbols) { return symbols[static_cast<std::size_t>(Below(static_cast<int>(symbols.size())))]; }

  std::minstd_rand random_;
};

// Lays out with every cell holding garbage beforehand: the builder must rewrite all of them.
void LayOut(const Population& population, Grids& grids, std::span<gep::GeneSignature> signatures = {}) {
  std::fill(grids.tree.begin(), grids.tree.end(), 'a');
  std::fill(grids.values.begin(), grids.values.end(), -1.5);
  gep::LayOutParseTrees(population.numeric, population.symbolic, grids.tree, grids.values, signatures);
}

std::size_t GeneBlock(int c, int g) { return static_cast<std::size_t>(c * 343 + g * 49); }

// Every position of every chromosome outside first ... last - 1 replaced by the filler.
Population WithOnlyPositions(const Population& population, int first, int last) {
  Population trimmed = population;
  for (int c = 0; c < 50; ++c) {
    for (int p = 0; p < 91; ++p) {
      if (p >= first && p < last) continue;
      trimmed.symbolic[static_cast<std::size_t>(c * 91 + p)] = kFiller;
      trimmed.numeric[static_cast<std::size_t>(c * 91 + p)] = 0;
    }
  }
  return trimmed;
}

bool SameCells(const Grids& x, const Grids& y, std::size_t first) {
  for (std::size_t i = first; i < first + 49; ++i) {
    if (x.tree[i] != y.tree[i] || x.values[i] != y.values[i]) return false;
  }
  return true;
}

bool EmptyCells(const Grids& grids, std::size_t first) {
  for (std::size_t i = first; i < first + 49; ++i) {
    if (grids.tree[i] != '#' || grids.values[i] != 0.0) return false;
  }
  return true;
}

// Gene g's grid depends only on positions 13g onward. With the positions before gene g filled
// by unknown symbols, the earlier genes place nothing, so their cells stay empty unless a later
// gene wrote there; gene g itself comes out as in the full layout; and the later genes come out
// as when gene g is filler too, unless gene g wrote into them. A forward write can be hidden by
// the later gene rewriting the same cell, so each gene is also laid out alone, with everything
// around it filler: then no cell outside its block may be written.
void ExpectEveryGeneWritesOnlyItsOwnCells(const Population& population, const Grids& full, int round) {
  Grids from = full;
  Grids next;
  Grids alone;
  for (int g = 0; g < 7; ++g) {
    LayOut(WithOnlyPositions(population, 13 * (g + 1), 91), next);
    LayOut(WithOnlyPositions(population, 13 * g, 13 * (g + 1)), alone);
    for (int c = 0; c < 50; ++c) {
      for (int h = 0; h < 7; ++h) {
        const std::size_t block = GeneBlock(c, h);
        const bool ok = h < g ? EmptyCells(from, block) : h == g ? SameCells(from, full, block) : SameCells(from, next, block);
        ASSERT_TRUE(ok) << "population " << round << ", chromosome " << c << ": with the genes before " << g
                        << " removed, gene " << h << " differs";
        ASSERT_TRUE(h == g || EmptyCells(alone, block))
            << "population " << round << ", chromosome " << c << ": gene " << g << " laid out alone wrote into gene " << h;
      }
    }
    std::swap(from, next);
  }
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The first cell that is empty ("#") but holds a value other than 0.0, or, when `symbols` is
// set, that holds a character outside the repertoire; kNone when there is none.
std::size_t FirstStrayCell(const Grids& grids, bool symbols) {
  static const std::array<bool, 256> inRepertoire = [] {
    std::array<bool, 256> known{};
    for (char s : kRepertoire) known[static_cast<unsigned char>(s)] = true;
    return known;
  }();
  const char* tree = grids.tree.data();
  const double* values = grids.values.data();
  for (std::size_t i = 0; i < kGridCells; ++i) {
    const char s = tree[i];
    if (s == '#' ? values[i] != 0.0 : symbols && !inRepertoire[static_cast<unsigned char>(s)]) return i;
  }
  return kNone;
}

TEST(ArbitraryPopulationTest, EvaluationStaysInsideItsBuffersAndFitnessInRange) {
  ChromosomeSource source(0x5eed);
  Population population;
  Grids grids;
  std::vector<char> marks(50);
  int viable = 0;
  int invalid = 0;
  int scored = 0;
  for (int round = 0; round < kPopulations; ++round) {
    for (int c = 0; c < 50; ++c) source.Fill(population, c);
    LayOut(population, grids);
    ASSERT_EQ(FirstStrayCell(grids, true), kNone) << "population " << round << ": a cell holds no symbol of the repertoire";
    if (round % kIsolationEvery == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectEveryGeneWritesOnlyItsOwnCells(population, grids, round));
    }

    gep::EvaluationResults results = gep::PrepareEvaluation(grids.tree);
    bool preparedMarks = true;
    for (int c = 0; c < 50; ++c) preparedMarks &= results.marks[c] == (grids.tree[GeneBlock(c, 0)] == '#' ? 'E' : 'T');
    ASSERT_TRUE(preparedMarks) << "population " << round << ": a chromosome with an empty first cell is not \"E\"";
    for (int i = 0; i < 10; ++i) {
      marks.assign(results.marks.begin(), results.marks.end());
      gep::EvaluateParseTree(i, grids.tree, grids.values, results);
      bool marksValid = true;
      for (int c = 0; c < 50; ++c) marksValid &= results.marks[c] == 'E' || (results.marks[c] == 'T' && marks[c] == 'T');
      ASSERT_TRUE(marksValid) << "population " << round << ", case " << i << ": a mark other than \"T\" to \"E\"";
    }
    for (int c = 0; c < 50; ++c) (results.marks[c] == 'T' ? viable : invalid) += 1;
    // The evaluator writes only the cells of nodes: every empty cell still holds 0.0.
    ASSERT_EQ(FirstStrayCell(grids, false), kNone) << "population " << round << ": an empty cell was written";

    const gep::GenerationStats stats = gep::ComputeFitness(std::move(results));
    bool fitnessesValid = true;
    for (int c = 0; c < 50; ++c) {
      fitnessesValid &= stats.fitnesses[c] >= 0.0 && stats.fitnesses[c] <= 200.0 && stats.fitnesses[c] <= stats.bestFitness;
    }
    ASSERT_TRUE(fitnessesValid) << "population " << round << ": a fitness outside 0 ... best fitness ... 200";
    ASSERT_GE(stats.bestIndex, 0);
    ASSERT_LT(stats.bestIndex, 50);
    ASSERT_EQ(stats.fitnesses[stats.bestIndex], stats.bestFitness);
    ASSERT_TRUE(stats.averageFitness >= 0.0 && stats.averageFitness <= 200.0);
    for (int c = 0; c < 50; ++c) scored += stats.fitnesses[c] > 0.0 ? 1 : 0;
  }
  // The mix reaches every outcome in numbers: viable, invalid and scoring chromosomes.
  EXPECT_GT(viable, kPopulations * 2);
  EXPECT_GT(invalid, kPopulations * 20);
  EXPECT_GT(scored, kPopulations / 2);
}

// The generation's evaluation walks each gene once for all ten cases, and takes the values
// of a gene seen before (in this population or an earlier one) from the run's cache.
// Whatever the grids hold, it must leave exactly what the case-by-case evaluation leaves:
// the same marks and, bit for bit, the same gene values, including those stored before a
// chromosome failed.
TEST(ArbitraryPopulationTest, AllCasesAtOnceLeaveWhatCaseByCaseLeaves) {
  ChromosomeSource source(0xca5e);
  Population population;
  Grids grids;
  std::vector<gep::GeneSignature> signatures(50 * 7);
  const auto known = std::make_unique<gep::GeneValueCache>();
  int differentMarks = 0;
  std::minstd_rand copies(7);
  Population earlier;
  for (int round = 0; round < kPopulations / 2; ++round) {
    for (int c = 0; c < 50; ++c) source.Fill(population, c);
    // Repeated genes, as selection makes them: copies within the population and from
    // the population before. Equal grids must give equal results wherever they stand.
    for (int copy = 0; copy < 80; ++copy) {
      const Population& from = copy % 2 == 0 ? population : earlier;
      const int at = static_cast<int>(copies() % (50 * 7)) * 13;
      const int to = static_cast<int>(copies() % (50 * 7)) * 13;
      std::copy_n(from.symbolic.begin() + at, 13, population.symbolic.begin() + to);
      std::copy_n(from.numeric.begin() + at, 13, population.numeric.begin() + to);
    }
    LayOut(population, grids, signatures);
    const std::vector<double> built = grids.values;

    // Both start from the same marked gene values, so an entry stored by one evaluation
    // and not by the other shows up as well as an entry stored differently.
    gep::EvaluationResults caseByCase = gep::PrepareEvaluation(grids.tree);
    std::fill(caseByCase.model.begin(), caseByCase.model.end(), kNotStored);
    for (int i = 0; i < 10; ++i) gep::EvaluateParseTree(i, grids.tree, grids.values, caseByCase);
    gep::EvaluationResults allAtOnce = gep::PrepareEvaluation(grids.tree);
    std::fill(allAtOnce.model.begin(), allAtOnce.model.end(), kNotStored);
    gep::EvaluateAllFitnessCases(grids.tree, built, signatures, *known, allAtOnce);

    ASSERT_EQ(std::memcmp(caseByCase.marks.data(), allAtOnce.marks.data(), 50), 0) << "population " << round;
    ASSERT_EQ(std::memcmp(caseByCase.model.data(), allAtOnce.model.data(), 3500 * sizeof(double)), 0)
        << "population " << round;
    for (int c = 0; c < 50; ++c) differentMarks += caseByCase.marks[c] == 'E' && grids.tree[GeneBlock(c, 0)] != '#';
    earlier = population;
  }
  // Chromosomes that fail during evaluation occur in numbers, so partial stores are compared.
  EXPECT_GT(differentMarks, kPopulations);
}

// Genes with equal signatures have equal grids: the signature holds every symbol the
// builder read, so the cache can stand for the grid.
TEST(ArbitraryPopulationTest, EqualSignaturesMeanEqualGrids) {
  ChromosomeSource source(0x5167);
  Population population;
  Grids grids;
  std::vector<gep::GeneSignature> signatures(50 * 7);
  std::map<gep::GeneSignature, std::string> gridOf;
  int withoutSignature = 0;
  for (int round = 0; round < kPopulations / 4; ++round) {
    for (int c = 0; c < 50; ++c) source.Fill(population, c);
    LayOut(population, grids, signatures);
    for (int gene = 0; gene < 50 * 7; ++gene) {
      const std::string grid(&grids.tree[GeneBlock(gene / 7, gene % 7)], 49);
      if (signatures[gene] == gep::NoSignature) {
        ++withoutSignature;
        continue;
      }
      const auto [known, added] = gridOf.emplace(signatures[gene], grid);
      ASSERT_EQ(known->second, grid) << "round " << round << ", gene " << gene;
    }
  }
  // Both kinds occur, and signatures repeat (short genes such as "a" recur).
  EXPECT_GT(withoutSignature, 0);
  EXPECT_LT(gridOf.size(), static_cast<std::size_t>(kPopulations / 4 * 350 - withoutSignature));
}

}  // namespace
