// One gene read and evaluated alone, on the genes of the reference run's generations 0
// (random) and 50 (evolved): the length of its expression, and its values over 9, 10 and
// 11 fitness cases. Ten cases, gep's own, run loops whose count is fixed when compiling;
// 9 and 11 run the loops for any count, so the time per case of the three shows what
// the fixed count saves.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "evaluation/gene_expression.h"
#include "genome/settings.h"

namespace {

// Every gene of generations 0 and 50, one after the other.
std::vector<std::int32_t> ReferenceGenes() {
  std::vector<std::int32_t> genes;
  for (std::int32_t k : {0, 50}) {
    const std::vector<std::int32_t>& codes = gep::bench::ReferencePopulation(k).numeric;
    genes.insert(genes.end(), codes.begin(), codes.end());
  }
  return genes;
}

void BM_ExpressionLength(benchmark::State& state) {
  const gep::Settings settings;
  const gep::CodeTable table(gep::SymbolsOf(settings, gep::GepFitnessCases()));
  const std::vector<std::int32_t> genes = ReferenceGenes();
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  for (auto _ : state) {
    std::int32_t total = 0;
    for (std::size_t first = 0; first < genes.size(); first += geneLength) {
      total += gep::ExpressionLength(std::span(genes).subspan(first, geneLength), table);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(genes.size() / geneLength));
}
BENCHMARK(BM_ExpressionLength)->Unit(benchmark::kMicrosecond);

// The expressions are measured once, outside the timing; the time per case is the figure
// to compare across case counts.
void BM_EvaluateExpression(benchmark::State& state) {
  const auto cases = static_cast<std::size_t>(state.range(0));
  const gep::Settings settings;
  const gep::CodeTable table(gep::SymbolsOf(settings, gep::GepFitnessCases()));
  const std::vector<std::int32_t> genes = ReferenceGenes();
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  std::vector<std::span<const std::int32_t>> expressions;
  for (std::size_t first = 0; first < genes.size(); first += geneLength) {
    const auto gene = std::span(genes).subspan(first, geneLength);
    expressions.push_back(gene.first(static_cast<std::size_t>(gep::ExpressionLength(gene, table))));
  }
  std::vector<double> inputs;
  for (std::size_t i = 1; i <= cases; ++i) inputs.push_back(static_cast<double>(i));
  const gep::LeafValues leaves(table, std::span(&inputs, 1));
  std::vector<double> nodeValues(geneLength * cases);
  for (auto _ : state) {
    double total = 0.0;
    for (const auto expression : expressions) {
      if (gep::EvaluateExpression(expression, table, leaves, nodeValues)) total += nodeValues[0];
    }
    benchmark::DoNotOptimize(total);
  }
  const auto evaluated = static_cast<std::int64_t>(expressions.size());
  state.SetItemsProcessed(state.iterations() * evaluated);
  state.counters["per_case"] = benchmark::Counter(static_cast<double>(evaluated) * static_cast<double>(cases),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateExpression)->ArgName("cases")->Arg(9)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

// The same genes with every other terminal leaf a constant ('?', the constants of a
// gene's domain), over 10 cases: the cost of filling the constant leaves' places and of
// the evaluation loop that tells them from the variable's column, beside
// BM_EvaluateExpression/cases:10.
void BM_EvaluateExpressionWithConstants(benchmark::State& state) {
  constexpr std::size_t Cases = 10;
  const gep::Settings settings;
  const gep::SymbolSet symbols(settings.functions, std::string_view("a?"));
  const gep::CodeTable table(symbols);
  std::vector<std::int32_t> genes = ReferenceGenes();
  bool constantTurn = false;
  for (std::int32_t& code : genes) {
    if (code != table.firstTerminalCode) continue;
    if (constantTurn) code = table.constantCode;
    constantTurn = !constantTurn;
  }
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  std::vector<std::span<const std::int32_t>> expressions;
  for (std::size_t first = 0; first < genes.size(); first += geneLength) {
    const auto gene = std::span(genes).subspan(first, geneLength);
    expressions.push_back(gene.first(static_cast<std::size_t>(gep::ExpressionLength(gene, table))));
  }
  std::vector<double> inputs;
  for (std::size_t i = 1; i <= Cases; ++i) inputs.push_back(static_cast<double>(i));
  const gep::LeafValues leaves(table, std::span(&inputs, 1));
  const std::vector<std::int32_t> domain = {0, 1, 2, 3, 4, 5, 6};  // as long as the tail
  const std::vector<double> constants = {1.5, -2.25, 3.0, 0.5, 7.0, -1.0, 2.0};
  std::vector<double> nodeValues(geneLength * Cases);
  for (auto _ : state) {
    double total = 0.0;
    for (const auto expression : expressions) {
      if (gep::EvaluateExpression(expression, table, leaves, {domain, constants}, nodeValues)) total += nodeValues[0];
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(expressions.size()));
}
BENCHMARK(BM_EvaluateExpressionWithConstants)->Unit(benchmark::kMicrosecond);

}  // namespace
