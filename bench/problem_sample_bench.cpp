// The time a problem file's [sample] takes to draw its rows: uniform draws and GiNaC's
// value of the truth at each row (FormulaVariables::ValueAt), with noise or without.

#include <benchmark/benchmark.h>

#include <ginac/ginac.h>

#include "lab/inputs/problem_sample.h"

namespace gep::bench {
namespace {

// Feynman I.6.2: exp(-(theta/sigma)^2/2)/(sqrt(2*Pi)*sigma), a law of some ten nodes.
lab::SampleRecipe GaussianRecipe(std::int64_t rows, double noise) {
  return {rows, 1, noise, {{"sigma", 1.0, 3.0}, {"theta", 1.0, 3.0}}};
}

void BM_SampleProblemRows(benchmark::State& state) {
  const lab::SampleRecipe recipe = GaussianRecipe(state.range(0), state.range(1) == 1 ? 0.1 : 0.0);
  const lab::FormulaVariables variables(recipe.VariableNames());
  const GiNaC::ex truth = variables.Parse("exp(-(theta/sigma)^2/2)/(sqrt(2*Pi)*sigma)");
  for (auto _ : state) benchmark::DoNotOptimize(lab::SampleProblemData(recipe, variables, truth, "f"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SampleProblemRows)->ArgNames({"rows", "noise"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gep::bench
