// One generation pass without any I/O, and its reproduction stages one by one, on
// populations of the reference run: generation 0 (random) and generation 50 (evolved),
// chosen by the benchmark argument.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "genome/allocation.h"
#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "reproduction/mutation.h"
#include "reproduction/picker.h"
#include "reproduction/recombination.h"
#include "reproduction/reproduction.h"
#include "reproduction/roulette.h"
#include "reproduction/transposition.h"

namespace gep::bench {
namespace {

const Settings& Defaults() {
  static const Settings settings;
  return settings;
}

const SymbolSet& DefaultSymbols() {
  static const SymbolSet symbols = SymbolsOf(Defaults(), GepFitnessCases());
  return symbols;
}

// The population of reference generation k, and an evaluator that has seen generation
// k - 1, as a run's evaluator has when it reaches generation k.
struct Generation {
  const bench::Population& reference;
  // A run's population: selection replaces its buffer by the buffer of its choice.
  gep::Population population{Defaults()};
  PopulationEvaluator evaluator{Defaults(), GepFitnessCases()};

  explicit Generation(std::int64_t k) : reference(ReferencePopulation(static_cast<std::int32_t>(k))) {
    if (k > 0) {
      const std::vector<std::int32_t>& previous = ReferencePopulation(static_cast<std::int32_t>(k - 1)).numeric;
      std::copy(previous.begin(), previous.end(), Codes().begin());
      evaluator.Evaluate(Codes());
    }
    Restore();
  }
  std::span<std::int32_t> Codes() { return population.Codes(); }
  void Restore() { std::copy(reference.numeric.begin(), reference.numeric.end(), Codes().begin()); }
};

// Generation 0 (random) and generation 50 (evolved) of the reference run.
void ReferenceGenerations(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("generation")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);
}

// Evaluation, fitness, selection and the seven operators. Each iteration starts from
// the same population and the same random sequence; the evaluator keeps what it
// learnt, as it does over a run.
void BM_GenerationPass(benchmark::State& state) {
  Generation generation(state.range(0));
  const OperatorCounts counts = CountsOf(Defaults());
  for (auto _ : state) {
    generation.Restore();
    RandomSource random(ReferenceSeed);
    GenerationStats stats = generation.evaluator.Evaluate(generation.Codes());
    Reproduce(Defaults(), DefaultSymbols(), counts, stats, generation.population, random);
    benchmark::DoNotOptimize(generation.Codes().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GenerationPass)->Apply(ReferenceGenerations);

// Restoring the population, the overhead included in each pass above.
void BM_GenerationRestore(benchmark::State& state) {
  Generation generation(state.range(0));
  for (auto _ : state) {
    generation.Restore();
    RandomSource random(ReferenceSeed);
    benchmark::DoNotOptimize(random);
    benchmark::DoNotOptimize(generation.Codes().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GenerationRestore)->Apply(ReferenceGenerations);

// The reproduction stages keep working on the population they produce; their cost
// does not depend on what it holds, and every operator keeps it valid.
struct Reproduction {
  Generation generation{0};
  GenerationStats stats = generation.evaluator.Evaluate(generation.Codes());
  RandomSource random{ReferenceSeed};
  OperatorCounts counts = CountsOf(Defaults());
};

void BM_Reproduce(benchmark::State& state) {
  Reproduction r;
  for (auto _ : state) {
    Reproduce(Defaults(), DefaultSymbols(), r.counts, r.stats, r.generation.population, r.random);
    benchmark::DoNotOptimize(r.generation.Codes().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reproduce)->Unit(benchmark::kMicrosecond);

void BM_RouletteSelect(benchmark::State& state) {
  Reproduction r;
  for (auto _ : state) {
    RouletteSelect(Defaults(), r.stats.fitnesses, r.stats.averageFitness, r.stats.viabilitySum, r.generation.population,
                   r.random);
    benchmark::DoNotOptimize(r.generation.Codes().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RouletteSelect)->Unit(benchmark::kMicrosecond);

using Operator = void (*)(const Settings&, std::int32_t, std::span<std::int32_t>, RandomSource&);

// The operators that tell functions and terminals apart, on gep's symbols.
void DefaultRisTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                             RandomSource& random) {
  RisTransposition(settings, DefaultSymbols(), picks, population, random);
}
void DefaultPointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                          RandomSource& random) {
  PointMutation(settings, DefaultSymbols(), points, population, random);
}

void BM_Operator(benchmark::State& state, Operator applyOperator, std::int32_t OperatorCounts::*count) {
  Reproduction r;
  for (auto _ : state) {
    applyOperator(Defaults(), r.counts.*count, r.generation.Codes(), r.random);
    benchmark::DoNotOptimize(r.generation.Codes().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_Operator, RisTransposition, &DefaultRisTransposition, &OperatorCounts::risTransposition)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, IsTransposition, &IsTransposition, &OperatorCounts::isTransposition)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, PointMutation, &DefaultPointMutation, &OperatorCounts::mutationPoints)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, GeneTransposition, &GeneTransposition, &OperatorCounts::geneTransposition)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, OnePointRecombination, &OnePointRecombination,
                  &OperatorCounts::onePointRecombination)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, TwoPointRecombination, &TwoPointRecombination,
                  &OperatorCounts::twoPointRecombination)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Operator, GeneRecombination, &GeneRecombination, &OperatorCounts::geneRecombination)
    ->Unit(benchmark::kMicrosecond);

// The pick lists of a generation: 5 for each transposition, 14 for one- and
// two-point recombination, 4 for gene recombination.
void BM_PickDistinctChromosomes(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  RandomSource random(ReferenceSeed);
  for (auto _ : state) {
    const PickList picks = PickDistinctChromosomes(random, Defaults().populationSize, n);
    benchmark::DoNotOptimize(picks.entries().data());
  }
}
BENCHMARK(BM_PickDistinctChromosomes)->ArgName("n")->Arg(4)->Arg(5)->Arg(14);

// The text of the whole population, as a listing needs it.
void BM_CodesToSymbols(benchmark::State& state) {
  Generation generation(state.range(0));
  const SymbolSet& symbols = DefaultSymbols();
  std::vector<char> text(generation.Codes().size());
  for (auto _ : state) {
    CodesToSymbols(symbols, generation.Codes(), text);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CodesToSymbols)->Apply(ReferenceGenerations);

}  // namespace
}  // namespace gep::bench
