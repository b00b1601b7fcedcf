// Evaluation over blocks of rows against the evaluation over all rows at once and against
// the plain row-by-row form: every program of a table, valid or failing in one row only
// (division by zero, a root or logarithm out of its domain, an overflow), on row counts
// around the block size, must give the same validity and the same bits in every row; and
// a population evaluated block by block must give every chromosome the mark, the fitness
// and the model output that the evaluation over all rows (with its kept gene values) gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "evaluation/blocked_chromosome.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/gene_expression.h"
#include "evaluation/row_by_row.h"
#include "genome/data_set.h"
#include "genome/gene_constants.h"
#include "genome/population.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace {

constexpr std::size_t B = gep::RowBlockSize;
const std::vector<std::size_t> kRowCounts = {1, 2, B - 1, B, B + 1, 3 * B + 5};

// Three columns over `rows` rows: a = 1, 2, 3 ... ; b = a / 4 (whole in every fourth row);
// c = a - 2 * rows / 3 (rounded down) - 0.5, negative in the first two thirds. With
// `failingLastRow` the last row holds values that make operations fail: a = 0 (division,
// logarithm, inverse, remainder), b = 1e200 (overflow of a product and an exponential).
gep::DataSet ThreeColumns(std::size_t rows, bool failingLastRow) {
  gep::DataSet data;
  data.variableNames = {"a", "b", "c"};
  data.variables.assign(3, std::vector<double>(rows));
  data.targetName.assign(1, 'y');  // GCC 12 warns (-Wrestrict) on assigning a one-character literal
  for (std::size_t row = 0; row < rows; ++row) {
    const double a = static_cast<double>(row + 1);
    data.variables[0][row] = a;
    data.variables[1][row] = a / 4.0;
    data.variables[2][row] = a - static_cast<double>((2 * rows) / 3) - 0.5;
    data.targets.push_back(a * a + 1.0);
  }
  if (failingLastRow) {
    data.variables[0][rows - 1] = 0.0;
    data.variables[1][rows - 1] = 1e200;
  }
  return data;
}

gep::Settings WideFunctionSettings() {
  gep::Settings settings;
  settings.functions = "+-*/QLESCP%VUK~FT";
  return settings;
}

struct ProgramCase {
  const char* name;
  const char* expression;  // K-expression in the symbols of WideFunctionSettings and a, b, c
  bool failsInLastRow;     // whether it fails with the last row made to fail
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase kPrograms[] = {
    {"leaf", "a", false},
    {"sum of leaves", "+ab", false},
    {"nested arithmetic", "-*+/cabba", true},  // (b / a) * c - (a + b)
    {"division by a", "/ba", true},
    {"inverse of a", "Va", true},
    {"log of a", "La", true},
    {"root of c squared, c of both signs", "QUc", false},
    {"product overflows", "*bUb", true},
    {"exponential overflows", "EQb", true},
    {"remainder by a", "%Fab", true},  // floor(b) % a
    {"power of a sine", "PbSc", false},
    {"sine, cube, floor, ceiling, negation", "+S~KFTaa", false},
};

class BlockedExpressionTest : public ::testing::TestWithParam<ProgramCase> {};

std::vector<std::int32_t> CodesOf(const std::string& text, const gep::SymbolSet& symbols) {
  std::vector<std::int32_t> codes;
  for (char symbol : text) codes.push_back(symbols.CodeOf(symbol));
  return codes;
}

// The values of every row, block after block of RowBlockSize rows; nothing when a block fails.
std::optional<std::vector<double>> BlockByBlock(std::span<const std::int32_t> expression, const gep::CodeTable& table,
                                                const gep::LeafValues& leaves) {
  const std::size_t rows = leaves.CaseCount();
  std::vector<double> values(rows);
  std::vector<double> nodeValues(expression.size() * B);
  for (std::size_t first = 0; first < rows; first += B) {
    const gep::RowBlock block{first, std::min(B, rows - first)};
    if (!gep::EvaluateExpression(expression, table, leaves, block, nodeValues)) return std::nullopt;
    std::copy_n(nodeValues.begin(), block.count, values.begin() + static_cast<std::ptrdiff_t>(first));
  }
  return values;
}

::testing::AssertionResult SameBits(const std::vector<double>& expected, const std::vector<double>& actual) {
  if (expected.size() != actual.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (std::size_t row = 0; row < expected.size(); ++row) {
    if (std::bit_cast<std::uint64_t>(expected[row]) != std::bit_cast<std::uint64_t>(actual[row])) {
      return ::testing::AssertionFailure() << "row " << row << ": " << expected[row] << " against " << actual[row];
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_P(BlockedExpressionTest, AgreesWithAllRowsAndRowByRowToTheBit) {
  const ProgramCase& program = GetParam();
  const gep::Settings settings = WideFunctionSettings();
  for (const bool failingLastRow : {false, true}) {
    for (const std::size_t rows : kRowCounts) {
      SCOPED_TRACE("rows " + std::to_string(rows) + (failingLastRow ? ", last row failing" : ""));
      const gep::DataSet data = ThreeColumns(rows, failingLastRow);
      const gep::SymbolSet symbols = gep::SymbolsOf(settings, data);
      const gep::CodeTable table(symbols);
      const gep::LeafValues leaves(table, data.variables);
      std::string text(program.expression);
      std::erase(text, ' ');
      const std::vector<std::int32_t> codes = CodesOf(text, symbols);
      const auto length = static_cast<std::size_t>(gep::ExpressionLength(codes, table));
      ASSERT_GT(length, 0u);
      const std::span<const std::int32_t> expression = std::span(codes).first(length);

      std::vector<double> whole(length * rows);
      const bool wholeValid = gep::EvaluateExpression(expression, table, leaves, whole);
      whole.resize(rows);
      std::vector<double> plain(rows);
      std::vector<double> plainNodes;
      const bool plainValid = gep::EvaluateRowByRow(expression, table, leaves, plain, plainNodes);
      const std::optional<std::vector<double>> blocked = BlockByBlock(expression, table, leaves);

      // The table's expectation holds in every row count, the one-row data included,
      // where the failing row is the only row.
      EXPECT_EQ(wholeValid, !(failingLastRow && program.failsInLastRow));
      EXPECT_EQ(plainValid, wholeValid);
      ASSERT_EQ(blocked.has_value(), wholeValid);
      if (wholeValid) {
        EXPECT_TRUE(SameBits(whole, plain));
        EXPECT_TRUE(SameBits(whole, *blocked));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BlockedExpressionTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// ---------------------------------------------------------------------------------------
// Whole populations

struct PopulationCase {
  std::size_t rows;
  std::int32_t constants;  // numeric constants a gene
};

void PrintTo(const PopulationCase& c, std::ostream* out) { *out << c.rows << " rows, " << c.constants << " constants"; }

class BlockedPopulationTest : public ::testing::TestWithParam<PopulationCase> {};

// Generation 0 of a random population, and the generations selection makes from it, give
// the same marks and fitnesses bit for bit block by block as over all rows; so do the model
// outputs of every chromosome.
TEST_P(BlockedPopulationTest, GivesEveryChromosomeTheFitnessOfTheWholeRowEvaluation) {
  const PopulationCase& c = GetParam();
  gep::Settings settings = WideFunctionSettings();
  settings.populationSize = 60;
  settings.geneCount = 3;
  settings.headLength = 6;
  settings.constants = c.constants;
  const gep::DataSet data = ThreeColumns(c.rows, true);
  const gep::SymbolSet symbols = gep::SymbolsOf(settings, data);
  gep::Population population{settings};
  gep::RandomSource random{gep::GeneratorKind::LongPeriod, 7};
  gep::GeneratePopulation(settings, symbols, random, population.Codes());
  gep::DrawGeneConstants(settings, random, population.Constants());
  gep::PopulationEvaluator whole(settings, data, gep::KeptGenes::OneRun, gep::RowEvaluation::Whole);
  gep::PopulationEvaluator blocked(settings, data, gep::KeptGenes::OneRun, gep::RowEvaluation::Blocked);
  const gep::GenerationStats expected = whole.Evaluate(population.Codes(), &population.Constants());
  const gep::GenerationStats actual = blocked.Evaluate(population.Codes(), &population.Constants());
  std::size_t viable = 0;
  const auto chromosomeLength = static_cast<std::size_t>(settings.ChromosomeLength());
  for (std::size_t i = 0; i < expected.fitnesses.size(); ++i) {
    SCOPED_TRACE("chromosome " + std::to_string(i));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.fitnesses[i]), std::bit_cast<std::uint64_t>(expected.fitnesses[i]));
    const auto chromosome = std::span<const std::int32_t>(population.Codes()).subspan(i * chromosomeLength, chromosomeLength);
    const auto c32 = static_cast<std::int32_t>(i);
    const std::optional<std::vector<double>> wholeOutput = whole.ModelOutput(chromosome, &population.Constants(), c32);
    const std::optional<std::vector<double>> blockedOutput = blocked.ModelOutput(chromosome, &population.Constants(), c32);
    ASSERT_EQ(blockedOutput.has_value(), wholeOutput.has_value());
    if (wholeOutput) {
      ++viable;
      EXPECT_TRUE(SameBits(*wholeOutput, *blockedOutput));
    }
  }
  EXPECT_EQ(actual.bestIndex, expected.bestIndex);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.averageFitness), std::bit_cast<std::uint64_t>(expected.averageFitness));
  // Both kinds of chromosome occur, so that both outcomes were compared.
  EXPECT_GT(viable, 0u);
  EXPECT_LT(viable, expected.fitnesses.size());
}

INSTANTIATE_TEST_SUITE_P(RowCounts, BlockedPopulationTest,
                         ::testing::Values(PopulationCase{1, 0}, PopulationCase{B - 1, 0}, PopulationCase{B + 1, 0},
                                           PopulationCase{3 * B + 5, 0}, PopulationCase{B + 1, 5},
                                           PopulationCase{3 * B + 5, 5}));

// The choice between the two evaluations by the row count alone, at its limit.
TEST(RowEvaluationTest, EvaluatesBlockByBlockBeyondTheLargestWholeRowEvaluation) {
  EXPECT_EQ(gep::RowEvaluationFor(10), gep::RowEvaluation::Whole);
  EXPECT_EQ(gep::RowEvaluationFor(gep::LargestWholeRowEvaluation), gep::RowEvaluation::Whole);
  EXPECT_EQ(gep::RowEvaluationFor(gep::LargestWholeRowEvaluation + 1), gep::RowEvaluation::Blocked);
}

}  // namespace
