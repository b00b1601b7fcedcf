// One generation pass without any I/O, and its stages one by one, on populations of
// the reference run: generation 0 (random) and generation 50 (evolved), chosen by the
// benchmark argument.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>

#include "genome/allocation.h"
#include "bench_support.h"
#include "evaluation/all_cases_evaluator.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "evaluation/gene_value_cache.h"
#include "evaluation/level_grid.h"
#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"
#include "genome/random_source.h"
#include "genome/run_constants.h"
#include "genome/symbols.h"
#include "reproduction/mutation.h"
#include "reproduction/recombination.h"
#include "reproduction/reproduction.h"
#include "reproduction/roulette.h"
#include "reproduction/transposition.h"

namespace gep::bench {
namespace {

// The run's own buffers, filled with the population of reference generation k, and
// the gene values a run knows when it reaches generation k: those of generation k - 1
// (none for generation 0).
struct Generation {
  const Population& reference;
  Buffer<std::int32_t> numeric = Allocate<std::int32_t>("pCromossomaNumerico", PopulationCodes);
  Buffer<char> symbolic = Allocate<char>("pCromossomaSimbolico", PopulationCodes);
  Buffer<char> parseTree = Allocate<char>("pParseTree", ParseTreeCells);
  std::unique_ptr<GeneValueCache> knownBefore = std::make_unique<GeneValueCache>();
  std::unique_ptr<GeneValueCache> known = std::make_unique<GeneValueCache>();
  std::array<GeneSignature, GeneSignatureCount> signatures{};

  explicit Generation(std::int64_t k) : reference(ReferencePopulation(static_cast<std::int32_t>(k))) {
    if (k > 0) {
      const Population& before = ReferencePopulation(static_cast<std::int32_t>(k - 1));
      std::copy(before.numeric.begin(), before.numeric.end(), numeric.begin());
      std::copy(before.symbolic.begin(), before.symbolic.end(), symbolic.begin());
      EvaluatePopulation(numeric, symbolic, parseTree, *knownBefore);
    }
    Restore();
  }
  void Restore() {
    std::copy(reference.numeric.begin(), reference.numeric.end(), numeric.begin());
    std::copy(reference.symbolic.begin(), reference.symbolic.end(), symbolic.begin());
  }
  // Outside the timing: a pass must not find the genes it added itself the time before.
  void RestoreKnownGenes(benchmark::State& state) {
    state.PauseTiming();
    *known = *knownBefore;
    state.ResumeTiming();
  }
};

// Generation 0 (random) and generation 50 (evolved) of the reference run.
void ReferenceGenerations(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("generation")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);
}

// Nodes visited by the ten fitness cases: every node of every grid, once per case.
double EvaluatedNodes(std::span<const char> parseTree) {
  const auto nodes = std::count_if(parseTree.begin(), parseTree.end(), [](char cell) { return cell != EmptyCell; });
  return static_cast<double>(nodes) * FitnessCaseCount;
}

void SetNodeCounters(benchmark::State& state, double nodes) {
  state.counters["nodes"] = nodes;
  state.counters["s_per_node"] =
      benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Steps 3 to 10 of a pass: parse trees, ten cases, fitness, selection, the seven
// operators and the symbolic form rebuilt from the codes. Each iteration starts from
// the same population and the same random sequence.
void BM_GenerationPass(benchmark::State& state) {
  Generation generation(state.range(0));
  RandomSource random;
  for (auto _ : state) {
    generation.RestoreKnownGenes(state);
    generation.Restore();
    RandomSource::Seed(ReferenceSeed);
    GenerationStats stats =
        EvaluatePopulation(generation.numeric, generation.symbolic, generation.parseTree, *generation.known);
    Reproduce(stats, generation.numeric, random);
    CodesToSymbols(generation.numeric, generation.symbolic);
    benchmark::DoNotOptimize(generation.symbolic.data());
    benchmark::ClobberMemory();
  }
  generation.Restore();
  Buffer<double> grid = BuildParseTree(generation.numeric, generation.symbolic, generation.parseTree);
  SetNodeCounters(state, EvaluatedNodes(generation.parseTree));
}
BENCHMARK(BM_GenerationPass)->Apply(ReferenceGenerations);

// Restoring the population and reseeding, the overhead included in each pass above.
void BM_GenerationRestore(benchmark::State& state) {
  Generation generation(state.range(0));
  for (auto _ : state) {
    generation.Restore();
    RandomSource::Seed(ReferenceSeed);
    benchmark::DoNotOptimize(generation.numeric.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GenerationRestore)->Apply(ReferenceGenerations);

void BM_BuildParseTree(benchmark::State& state) {
  Generation generation(state.range(0));
  for (auto _ : state) {
    Buffer<double> grid = BuildParseTree(generation.numeric, generation.symbolic, generation.parseTree);
    benchmark::DoNotOptimize(grid.data());
  }
}
BENCHMARK(BM_BuildParseTree)->Apply(ReferenceGenerations);

// Preparation and the ten fitness cases, case by case, on grids built once.
void BM_EvaluateTenCases(benchmark::State& state) {
  Generation generation(state.range(0));
  Buffer<double> grid = BuildParseTree(generation.numeric, generation.symbolic, generation.parseTree);
  for (auto _ : state) {
    EvaluationResults results = PrepareEvaluation(generation.parseTree);
    for (std::int32_t i = 0; i < FitnessCaseCount; ++i) EvaluateParseTree(i, generation.parseTree, grid, results);
    benchmark::DoNotOptimize(results.model.data());
  }
  SetNodeCounters(state, EvaluatedNodes(generation.parseTree));
}
BENCHMARK(BM_EvaluateTenCases)->Apply(ReferenceGenerations);

// Preparation and the ten fitness cases in one sweep, as a generation pass does them,
// knowing the genes of the generation before.
void BM_EvaluateAllCases(benchmark::State& state) {
  Generation generation(state.range(0));
  Buffer<double> grid =
      BuildParseTree(generation.numeric, generation.symbolic, generation.parseTree, generation.signatures);
  for (auto _ : state) {
    generation.RestoreKnownGenes(state);
    EvaluationResults results = PrepareEvaluation(generation.parseTree);
    EvaluateAllFitnessCases(generation.parseTree, grid, generation.signatures, *generation.known, results);
    benchmark::DoNotOptimize(results.model.data());
  }
  SetNodeCounters(state, EvaluatedNodes(generation.parseTree));
}
BENCHMARK(BM_EvaluateAllCases)->Apply(ReferenceGenerations);

// ComputeFitness on a copy of one evaluation's results (the copy is included).
void BM_ComputeFitness(benchmark::State& state) {
  Generation generation(state.range(0));
  Buffer<double> grid = BuildParseTree(generation.numeric, generation.symbolic, generation.parseTree);
  EvaluationResults evaluated = PrepareEvaluation(generation.parseTree);
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) EvaluateParseTree(i, generation.parseTree, grid, evaluated);
  for (auto _ : state) {
    EvaluationResults results = PrepareEvaluation(generation.parseTree);
    std::copy(evaluated.model.begin(), evaluated.model.end(), results.model.begin());
    std::copy(evaluated.marks.begin(), evaluated.marks.end(), results.marks.begin());
    GenerationStats stats = ComputeFitness(std::move(results));
    benchmark::DoNotOptimize(stats.viabilitySum);
  }
}
BENCHMARK(BM_ComputeFitness)->Apply(ReferenceGenerations);

// The reproduction stages keep working on the population they produce; their cost
// does not depend on what it holds, and every operator keeps it valid.
struct Reproduction {
  Generation generation{0};
  GenerationStats stats =
      EvaluatePopulation(generation.numeric, generation.symbolic, generation.parseTree, *generation.known);
  RandomSource random;
  Reproduction() { RandomSource::Seed(ReferenceSeed); }
};

void BM_Reproduce(benchmark::State& state) {
  Reproduction r;
  for (auto _ : state) {
    Reproduce(r.stats, r.generation.numeric, r.random);
    benchmark::DoNotOptimize(r.generation.numeric.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reproduce)->Unit(benchmark::kMicrosecond);

void BM_RouletteSelect(benchmark::State& state) {
  Reproduction r;
  for (auto _ : state) {
    RouletteSelect(r.stats.fitnesses, r.stats.averageFitness, r.stats.viabilitySum, r.generation.numeric, r.random);
    benchmark::DoNotOptimize(r.generation.numeric.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RouletteSelect)->Unit(benchmark::kMicrosecond);

void BM_Operator(benchmark::State& state, void (*applyOperator)(std::span<std::int32_t>, RandomSource&)) {
  Reproduction r;
  for (auto _ : state) {
    applyOperator(r.generation.numeric, r.random);
    benchmark::DoNotOptimize(r.generation.numeric.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_Operator, RisTransposition, &RisTransposition)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, IsTransposition, &IsTransposition)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, PointMutation, &PointMutation)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, GeneTransposition, &GeneTransposition)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, OnePointRecombination, &OnePointRecombination)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, TwoPointRecombination, &TwoPointRecombination)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, GeneRecombination, &GeneRecombination)->Unit(benchmark::kMicrosecond);

void BM_CodesToSymbols(benchmark::State& state) {
  Generation generation(state.range(0));
  for (auto _ : state) {
    CodesToSymbols(generation.numeric, generation.symbolic);
    benchmark::DoNotOptimize(generation.symbolic.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CodesToSymbols)->Apply(ReferenceGenerations);

}  // namespace
}  // namespace gep::bench
