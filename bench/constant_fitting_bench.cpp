// A whole quiet run with numeric constants on 1,000 rows, by the way its constants are
// fitted: not at all, by linear scaling, or by least squares on the best chromosome of
// each generation. Counters: the run's chromosome evaluations, its generations and its
// final best fitness (of 20,000), so that the time is read beside what it bought.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "genome/data_set.h"
#include "genome/settings.h"

namespace gep::bench {
namespace {

// 1,000 rows of x drawn evenly from -5 ... 5 and the target 2.5 x^2 - 1.3 x + 0.7, whose
// factors no arithmetic of x alone makes.
DataSet QuadraticRows() {
  std::mt19937 engine(20261214);
  std::uniform_real_distribution<double> value(-5.0, 5.0);
  std::vector<double> x(1000), y(1000);
  for (std::size_t row = 0; row < x.size(); ++row) {
    x[row] = value(engine);
    y[row] = 2.5 * x[row] * x[row] - 1.3 * x[row] + 0.7;
  }
  return OneVariableData("x", std::move(x), "y", std::move(y));
}

void BM_ConstantFitting(benchmark::State& state, const char* fitting) {
  Settings settings;
  settings.geneCount = 3;
  settings.generationLimit = 50;
  settings.constants = 3;
  settings.constantFitting = fitting;
  const DataSet data = QuadraticRows();
  RunOutcome outcome;
  for (auto _ : state) {
    outcome = RunQuietly(settings, data, 1);
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["evaluations"] = static_cast<double>(outcome.evaluations);
  state.counters["generations"] = outcome.generationsListed;
  state.counters["best_fitness"] = outcome.bestFitness;
}
BENCHMARK_CAPTURE(BM_ConstantFitting, none, "none")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConstantFitting, linear_scaling, "linear-scaling")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConstantFitting, least_squares, "least-squares")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gep::bench
