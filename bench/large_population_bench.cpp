// One generation of a population of real size: 1,000 chromosomes of gep's shape,
// evaluated on 1,000 rows of three variables, then reproduced (selection and the seven
// operators), as a run of such settings spends each generation. The data are random
// from a fixed seed; generation 0 is the random population, generation 10 one that ten
// generations of the run made, with the evaluator that has seen generation 9. With
// constants, every gene also carries 5 numeric constants and its domain.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "genome/data_set.h"
#include "genome/gene_constants.h"
#include "genome/population.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "reproduction/reproduction.h"

namespace gep::bench {
namespace {

constexpr std::uint32_t LargeRunSeed = 1;

Settings LargeSettings(std::int32_t constants) {
  Settings settings;
  settings.populationSize = 1000;
  settings.generator = GeneratorKind::LongPeriod;
  settings.constants = constants;
  return settings;
}

// 1,000 rows of a, b, c, each drawn evenly from 1 ... 10, and the target a * b + c, which
// random programs come near in some rows (so that generation 0 has fitness to select by).
DataSet ThreeVariableRows() {
  std::mt19937 engine(20261214);
  std::uniform_real_distribution<double> value(1.0, 10.0);
  DataSet data;
  data.variableNames = {"a", "b", "c"};
  data.variables.assign(3, std::vector<double>(1000));
  data.targetName.assign(1, 'y');  // GCC 12 warns (-Wrestrict) on assigning a one-character literal
  for (std::size_t row = 0; row < 1000; ++row) {
    for (std::vector<double>& column : data.variables) column[row] = value(engine);
    data.targets.push_back(data.variables[0][row] * data.variables[1][row] + data.variables[2][row]);
  }
  return data;
}

// The population of generation k of the run of LargeRunSeed, the evaluator as the run
// holds it when it reaches generation k, and the generator's state there.
struct LargeGeneration {
  Settings settings;
  DataSet data = ThreeVariableRows();
  SymbolSet symbols = SymbolsOf(settings, data);
  OperatorCounts counts = CountsOf(settings);
  gep::Population population{settings};
  PopulationEvaluator evaluator{settings, data};
  RandomSource random{GeneratorKind::LongPeriod, LargeRunSeed};
  std::vector<std::int32_t> codes;
  GeneConstants constants;

  LargeGeneration(std::int64_t k, std::int32_t constantCount) : settings(LargeSettings(constantCount)) {
    GeneratePopulation(settings, symbols, random, population.Codes());
    DrawGeneConstants(settings, random, population.Constants());
    for (std::int64_t g = 0; g < k; ++g) {
      const GenerationStats stats = evaluator.Evaluate(population.Codes(), &population.Constants());
      if (!(stats.averageFitness > 0.0)) return;  // told by the benchmark
      Reproduce(settings, symbols, counts, stats, population, random);
    }
    codes.assign(population.Codes().begin(), population.Codes().end());
    constants = population.Constants();
  }
};

// Evaluation (every gene, every row, fitness and statistics), then reproduction. Each
// iteration starts from the same population, evaluator and generator state: the
// evaluator's known genes are those of the generation before, never this one's.
void BM_LargeGeneration(benchmark::State& state) {
  const LargeGeneration generation(state.range(0), static_cast<std::int32_t>(state.range(1)));
  if (generation.codes.empty()) {
    state.SkipWithError("no chromosome scored: no generation to reproduce");
    return;
  }
  gep::Population population(generation.settings);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(generation.codes.begin(), generation.codes.end(), population.Codes().begin());
    population.Constants() = generation.constants;
    PopulationEvaluator evaluator = generation.evaluator;
    RandomSource random = generation.random;
    state.ResumeTiming();
    const GenerationStats stats = evaluator.Evaluate(population.Codes(), &population.Constants());
    if (stats.averageFitness > 0.0) {
      Reproduce(generation.settings, generation.symbols, generation.counts, stats, population, random);
    }
    benchmark::DoNotOptimize(population.Codes().data());
    benchmark::ClobberMemory();
  }
  state.counters["chromosomes"] = generation.settings.populationSize;
  state.counters["rows"] = static_cast<double>(generation.data.RowCount());
}
BENCHMARK(BM_LargeGeneration)
    ->ArgNames({"generation", "constants"})
    ->ArgsProduct({{0, 10}, {0, 5}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gep::bench
