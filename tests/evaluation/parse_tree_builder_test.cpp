// The parse-tree builder: every gene read as a K-expression, level by level, into its
// 7 x 7 block of the two level grids.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/level_grid.h"
#include "evaluation/parse_tree_builder.h"
#include "genome/run_constants.h"

namespace {

constexpr int kChromosomeLength = 91;
constexpr int kPopulationCodes = 50 * 91;
constexpr int kGridCells = 50 * 343;

// The cell layout written out here on purpose: chromosome * 343 + gene * 49 + level * 7 + column.
std::size_t Cell(int c, int g, int r, int k) { return static_cast<std::size_t>(c * 343 + g * 49 + r * 7 + k); }

// Code of a symbol in the numeric form. Symbols outside the compiled-in table get a code of
// their own, so that a numeric cell that was copied can be told from an empty one (0.0).
std::int32_t CodeOf(char s) {
  switch (s) {
    case '*': return 1;
    case '+': return 2;
    case '-': return 3;
    case '/': return 4;
    case 'a': return 5;
    default: return 9;
  }
}

int Arity(char s) {
  if (s == 'a') return 0;
  if (std::string_view("QFTEL").find(s) != std::string_view::npos) return 1;
  if (std::string_view("*/%P+-").find(s) != std::string_view::npos) return 2;
  return -1;
}

// Both forms of a population; every gene starts as the lone terminal "a" followed by "a"s.
struct Population {
  std::vector<std::int32_t> numeric = std::vector<std::int32_t>(kPopulationCodes, 5);
  std::vector<char> symbolic = std::vector<char>(kPopulationCodes, 'a');

  void SetGene(int c, int g, std::string_view symbols) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const std::size_t p = static_cast<std::size_t>(c * kChromosomeLength + g * 13) + i;
      symbolic[p] = symbols[i];
      numeric[p] = CodeOf(symbols[i]);
    }
  }
};

struct Grids {
  std::vector<char> tree = std::vector<char>(kGridCells, '?');
  std::vector<double> values = std::vector<double>(kGridCells, -7.0);
};

Grids LayOut(const Population& population, Grids grids = {}) {
  gep::LayOutParseTrees(population.numeric, population.symbolic, grids.tree, grids.values);
  return grids;
}

// Checks all 49 cells of a gene: the given levels, each padded with "#", then empty levels.
// A placed cell holds its symbol's code, an empty one 0.0.
void ExpectGene(const Grids& grids, int c, int g, const std::vector<std::string>& levels) {
  for (int r = 0; r < 7; ++r) {
    std::string expected = r < static_cast<int>(levels.size()) ? levels[r] : "";
    expected.resize(7, '#');
    for (int k = 0; k < 7; ++k) {
      const char symbol = expected[k];
      const std::size_t cell = Cell(c, g, r, k);
      SCOPED_TRACE(testing::Message() << "chromosome " << c << " gene " << g << " level " << r << " column " << k);
      EXPECT_EQ(grids.tree[cell], symbol);
      EXPECT_EQ(grids.values[cell], symbol == '#' ? 0.0 : static_cast<double>(CodeOf(symbol)));
    }
  }
}

TEST(ParseTreeBuilderTest, CellIndexRunsChromosomeGeneLevelColumn) {
  EXPECT_EQ(gep::ParseTreeCells, 17150);
  for (int c : {0, 1, 27, 49}) {
    for (int g : {0, 3, 6}) {
      for (int r : {0, 4, 6}) {
        for (int k : {0, 2, 6}) EXPECT_EQ(static_cast<std::size_t>(gep::CellIndex(c, g, r, k)), Cell(c, g, r, k));
      }
    }
  }
  EXPECT_EQ(gep::CellIndex(49, 6, 6, 6), 17149);
}

TEST(ParseTreeBuilderTest, ExampleGeneFillsFourLevelsBreadthFirst) {
  Population population;
  population.SetGene(7, 3, "*+-/aaaaaaaaa");
  std::vector<char> tree(kGridCells, '?');
  const gep::Buffer<double> values = gep::BuildParseTree(population.numeric, population.symbolic, tree);
  ASSERT_EQ(values.size(), static_cast<std::size_t>(kGridCells));

  const std::size_t root = 7 * 343 + 3 * 49;
  EXPECT_EQ(std::string(&tree[root], 7), "*######");
  EXPECT_EQ(std::string(&tree[root + 7], 7), "+-#####");
  EXPECT_EQ(std::string(&tree[root + 14], 7), "/aaa###");
  EXPECT_EQ(std::string(&tree[root + 21], 7), "aa#####");
  EXPECT_EQ(std::string(&tree[root + 28], 21), std::string(21, '#'));
  const std::vector<double> expected = {1, 0, 0, 0, 0, 0, 0,  //
                                        2, 3, 0, 0, 0, 0, 0,  //
                                        4, 5, 5, 5, 0, 0, 0,  //
                                        5, 5, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 49; ++i) {
    EXPECT_EQ(values[root + i], i < expected.size() ? expected[i] : 0.0) << "cell " << i;
  }
}

// Seven shapes in the seven genes of one chromosome: each gene is read from its own first
// position 13g, whatever the gene before it used up.
TEST(ParseTreeBuilderTest, EveryGeneIsReadFromItsOwnFirstPosition) {
  Population population;
  population.SetGene(5, 0, "******aaaaaaa");  // the widest tree: all 13 positions, six nodes in level 3
  population.SetGene(5, 1, "a+*-/*aaaaaaa");  // a lone terminal: the functions after it play no part
  population.SetGene(5, 2, "+aa/*-aaaaaaa");  // three nodes in two levels
  population.SetGene(5, 3, "QQQQQQaaaaaaa");  // the deepest tree: one node in each of the seven levels
  population.SetGene(5, 4, "+Qa-aaaaaaaaa");  // one- and two-argument functions mixed in a level
  population.SetGene(5, 5, "%PLETFaaaaaaa");  // every further symbol of the repertoire
  population.SetGene(5, 6, "-a*aaaaaaaaaa");
  const Grids grids = LayOut(population);

  ExpectGene(grids, 5, 0, {"*", "**", "***a", "aaaaaa"});
  ExpectGene(grids, 5, 1, {"a"});
  ExpectGene(grids, 5, 2, {"+", "aa"});
  ExpectGene(grids, 5, 3, {"Q", "Q", "Q", "Q", "Q", "Q", "a"});
  ExpectGene(grids, 5, 4, {"+", "Qa", "-", "aa"});
  ExpectGene(grids, 5, 5, {"%", "PL", "ETF", "aaa"});
  ExpectGene(grids, 5, 6, {"-", "a*", "aa"});
  for (int c : {0, 4, 6, 49}) {
    for (int g = 0; g < 7; ++g) ExpectGene(grids, c, g, {"a"});
  }
}

// A character outside the repertoire uses up a position and a column but places nothing.
TEST(ParseTreeBuilderTest, UnknownSymbolsUseAPositionAndAColumnButPlaceNothing) {
  Population population;
  population.SetGene(2, 0, "Z+aaaaaaaaaaa");  // at position 0: the chromosome's first cell stays "#"
  population.SetGene(2, 1, "+Za*aaaaaaaaa");
  population.SetGene(2, 2, "ZZZZZZZaaaaaa");  // seven unknowns fill level 0's columns: nothing placed
  population.SetGene(2, 3, "ZZZZZZaaaaaaa");  // the root lands in the last column
  population.SetGene(2, 4, "+ZZZZZZaaaaaa");  // level 1 ends after column 6 with one of two nodes
  population.SetGene(2, 5, "-#a#aaaaaaaaa");  // "#" in a chromosome is just another unknown symbol
  const Grids grids = LayOut(population);

  EXPECT_EQ(grids.tree[Cell(2, 0, 0, 0)], '#');
  ExpectGene(grids, 2, 0, {"#+", "aa"});
  ExpectGene(grids, 2, 1, {"+", "#a*", "aa"});
  ExpectGene(grids, 2, 2, {});
  ExpectGene(grids, 2, 3, {"######a"});
  ExpectGene(grids, 2, 4, {"+", "######a"});
  ExpectGene(grids, 2, 5, {"-", "#a#a"});
  ExpectGene(grids, 2, 6, {"a"});
  ExpectGene(grids, 1, 0, {"a"});
  ExpectGene(grids, 3, 0, {"a"});
}

// Nothing of an earlier layout, nor of whatever the buffers held, survives a new one.
TEST(ParseTreeBuilderTest, RewritesEveryCellOnEachCall) {
  Population wide;
  for (int c = 0; c < 50; ++c) {
    for (int g = 0; g < 7; ++g) wide.SetGene(c, g, "******aaaaaaa");
  }
  Grids grids;  // starts with garbage in every cell
  grids = LayOut(wide, std::move(grids));
  grids = LayOut(Population{}, std::move(grids));

  for (int c = 0; c < 50; ++c) {
    for (int g = 0; g < 7; ++g) {
      for (int r = 0; r < 7; ++r) {
        for (int k = 0; k < 7; ++k) {
          const bool root = r == 0 && k == 0;
          ASSERT_EQ(grids.tree[Cell(c, g, r, k)], root ? 'a' : '#') << c << " " << g << " " << r << " " << k;
          ASSERT_EQ(grids.values[Cell(c, g, r, k)], root ? 5.0 : 0.0) << c << " " << g << " " << r << " " << k;
        }
      }
    }
  }
}

// Random genes that obey the head and tail rule, over the whole repertoire: the filled cells
// of each level form a prefix of its row as wide as the level above has arguments, and reading
// them level by level gives back the gene's symbols up to the end of its expression.
TEST(ParseTreeBuilderTest, RandomValidGenesReadBackAsTheirExpression) {
  const std::string headSymbols = "*+-/aQFTEL%P";
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, headSymbols.size() - 1);
  for (int round = 0; round < 20; ++round) {
    Population population;
    for (int c = 0; c < 50; ++c) {
      for (int g = 0; g < 7; ++g) {
        std::string gene(13, 'a');
        for (int p = 0; p < 6; ++p) gene[p] = headSymbols[pick(random)];
        population.SetGene(c, g, gene);
      }
    }
    const Grids grids = LayOut(population);
    for (int c = 0; c < 50; ++c) {
      for (int g = 0; g < 7; ++g) {
        const char* gene = &population.symbolic[static_cast<std::size_t>(c * kChromosomeLength + g * 13)];
        int length = 0;
        for (int open = 1; open > 0; ++length) open += Arity(gene[length]) - 1;

        std::string readBack;
        int width = 1;
        for (int r = 0; r < 7; ++r) {
          int children = 0;
          for (int k = 0; k < 7; ++k) {
            const char s = grids.tree[Cell(c, g, r, k)];
            ASSERT_EQ(s != '#', k < width) << "chromosome " << c << " gene " << g << " level " << r;
            if (s == '#') continue;
            readBack += s;
            children += Arity(s);
          }
          width = children;
        }
        EXPECT_EQ(readBack, std::string(gene, static_cast<std::size_t>(length)));
      }
    }
  }
}

}  // namespace
