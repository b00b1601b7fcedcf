// Large data: node-row evaluations a second on one core, block by block (each node over
// a block of rows in one loop) beside the plain form (row after row, the expression walked
// for each row), over 100, 10,000 and 1,000,000 rows of five variables with expressions
// of 5, 20 and 50 nodes; and one whole generation of 1,000 chromosomes on 10,000 rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "evaluation/blocked_chromosome.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/gene_expression.h"
#include "evaluation/row_by_row.h"
#include "genome/data_set.h"
#include "genome/population.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "reproduction/reproduction.h"

namespace gep::bench {
namespace {

constexpr std::size_t VariableCount = 5;

// `rows` rows of five variables drawn evenly from 1 ... 10, the target their sum.
DataSet FiveVariableRows(std::size_t rows) {
  std::mt19937 engine(20261214);
  std::uniform_real_distribution<double> value(1.0, 10.0);
  DataSet data;
  data.variableNames = {"a", "b", "c", "d", "e"};
  data.variables.assign(VariableCount, std::vector<double>(rows));
  data.targetName.assign(1, 'y');  // GCC 12 warns (-Wrestrict) on assigning a one-character literal
  for (std::size_t row = 0; row < rows; ++row) {
    double sum = 0.0;
    for (std::vector<double>& column : data.variables) sum += column[row] = value(engine);
    data.targets.push_back(sum);
  }
  return data;
}

Settings LargeDataSettings() {
  Settings settings;
  settings.functions = "*+-/U";
  return settings;
}

// A K-expression of exactly `nodes` nodes: its functions first (one U when the count is
// even, the rest drawn from + - * /), then its leaves, each drawn from the variables. Drawn
// again until it is valid in every row of `data`.
std::vector<std::int32_t> ExpressionOf(std::size_t nodes, const SymbolSet& symbols, const CodeTable& table,
                                       const LeafValues& leaves) {
  std::mt19937 engine(static_cast<std::uint32_t>(nodes));
  std::uniform_int_distribution<std::int32_t> binary(1, 4);
  std::uniform_int_distribution<std::int32_t> variable(symbols.FirstTerminalCode(),
                                                       symbols.FirstTerminalCode() + VariableCount - 1);
  const std::int32_t square = symbols.CodeOf('U');
  std::vector<double> nodeValues(nodes * leaves.CaseCount());
  for (;;) {
    const std::size_t binaries = (nodes - 1) / 2;
    std::vector<std::int32_t> codes;
    for (std::size_t f = 0; f < binaries; ++f) codes.push_back(binary(engine));
    if (nodes % 2 == 0) codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(binaries / 2), square);
    while (codes.size() < nodes) codes.push_back(variable(engine));
    if (static_cast<std::size_t>(ExpressionLength(codes, table)) == nodes &&
        EvaluateExpression(codes, table, leaves, nodeValues)) {
      return codes;
    }
  }
}

struct NodeRowCase {
  DataSet data;
  Settings settings = LargeDataSettings();
  SymbolSet symbols;
  CodeTable table;
  LeafValues leaves;
  std::vector<std::int32_t> expression;

  NodeRowCase(std::size_t rows, std::size_t nodes)
      : data(FiveVariableRows(rows)),
        symbols(SymbolsOf(settings, data)),
        table(symbols),
        leaves(table, data.variables),
        expression(ExpressionOf(nodes, symbols, table, leaves)) {}
};

void SetNodeRowRate(benchmark::State& state, std::size_t rows, std::size_t nodes) {
  state.counters["node_rows"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(nodes),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// The expression over all rows, block after block of `block` rows.
void BM_NodeRowRate(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const auto nodes = static_cast<std::size_t>(state.range(1));
  const auto block = static_cast<std::size_t>(state.range(2));
  const NodeRowCase evaluation(rows, nodes);
  std::vector<double> nodeValues(nodes * block);
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t first = 0; first < rows; first += block) {
      const RowBlock rowBlock{first, std::min(block, rows - first)};
      if (!EvaluateExpression(evaluation.expression, evaluation.table, evaluation.leaves, rowBlock, nodeValues)) {
        state.SkipWithError("the expression failed");
      }
      total += nodeValues[0];
    }
    benchmark::DoNotOptimize(total);
  }
  SetNodeRowRate(state, rows, nodes);
}
BENCHMARK(BM_NodeRowRate)
    ->ArgNames({"rows", "nodes", "block"})
    ->ArgsProduct({{100, 10'000, 1'000'000}, {5, 20, 50}, {static_cast<std::int64_t>(RowBlockSize)}})
    ->ArgsProduct({{10'000, 1'000'000}, {20, 50}, {128, 256, 1024, 2048}})
    ->Unit(benchmark::kMicrosecond);

// The plain form: row after row, the whole expression walked for each.
void BM_NodeRowRatePlain(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const auto nodes = static_cast<std::size_t>(state.range(1));
  const NodeRowCase evaluation(rows, nodes);
  std::vector<double> values(rows);
  std::vector<double> nodeValues;
  for (auto _ : state) {
    if (!EvaluateRowByRow(evaluation.expression, evaluation.table, evaluation.leaves, values, nodeValues)) {
      state.SkipWithError("the expression failed");
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  SetNodeRowRate(state, rows, nodes);
}
BENCHMARK(BM_NodeRowRatePlain)
    ->ArgNames({"rows", "nodes"})
    ->ArgsProduct({{100, 10'000, 1'000'000}, {5, 20, 50}})
    ->Unit(benchmark::kMicrosecond);

// One generation (evaluation of every chromosome, fitness, statistics, then reproduction)
// of a random population of 1,000 chromosomes of gep's shape with the functions + - * / and
// x², on `rows` rows of five variables, the rows evaluated whole (with the genes' values
// kept) or block by block. Each iteration starts from the same population and generator
// state with a fresh evaluator.
void BM_LargeDataGeneration(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const auto evaluation = state.range(1) == 0 ? RowEvaluation::Whole : RowEvaluation::Blocked;
  Settings settings = LargeDataSettings();
  settings.populationSize = 1000;
  settings.generator = GeneratorKind::LongPeriod;
  const DataSet data = FiveVariableRows(rows);
  const SymbolSet symbols = SymbolsOf(settings, data);
  const OperatorCounts counts = CountsOf(settings);
  gep::Population drawn{settings};
  RandomSource drawing{GeneratorKind::LongPeriod, 1};
  GeneratePopulation(settings, symbols, drawing, drawn.Codes());
  gep::Population population{settings};
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(drawn.Codes().begin(), drawn.Codes().end(), population.Codes().begin());
    PopulationEvaluator evaluator(settings, data, KeptGenes::OneRun, evaluation);
    RandomSource random = drawing;
    state.ResumeTiming();
    const GenerationStats stats = evaluator.Evaluate(population.Codes());
    if (stats.averageFitness > 0.0) Reproduce(settings, symbols, counts, stats, population, random);
    benchmark::DoNotOptimize(population.Codes().data());
    benchmark::ClobberMemory();
  }
  state.counters["chromosomes"] = settings.populationSize;
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LargeDataGeneration)
    ->ArgNames({"rows", "blocked"})
    ->ArgsProduct({{100, 300, 1'000, 10'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gep::bench
