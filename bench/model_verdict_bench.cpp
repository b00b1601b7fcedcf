// The symbolic check of a run's model against a known law: the numeric rejection at
// eight rows in front of GiNaC's algebra, against the algebra alone. Most models of a
// study are not the law, and the rows reject them without forming a canonical form.

#include <benchmark/benchmark.h>

#include <ginac/ginac.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "lab/inputs/formula_variables.h"
#include "lab/reports/model_verdict.h"
#include "lab/reports/symbolic_solution.h"

namespace gep::bench {
namespace {

// 200 rows of x in [1, 3] and y in [0.5, 2.5] (fixed steps), targets x*y + sin(x): the law.
RunSetup LawSetup() {
  RunSetup setup;
  setup.data = DataSet{{"x", "y"}, {{}, {}}, "f", {}};
  for (int row = 0; row < 200; ++row) {
    const double x = 1.0 + 2.0 * std::fmod(row * 0.618034, 1.0);
    const double y = 0.5 + 2.0 * std::fmod(row * 0.754878 + 0.1, 1.0);
    setup.data.variables[0].push_back(x);
    setup.data.variables[1].push_back(y);
    setup.data.targets.push_back(x * y + std::sin(x));
  }
  setup.settings.functions = "*+-/QES";
  setup.settings.constants = 2;
  setup.settings.generationLimit = 50;
  setup.settings.generator = GeneratorKind::LongPeriod;
  return setup;
}

// The formulas of the best programs of 20 runs (seeds 1 ... 20) of 7 genes of head 6
// with two constants a gene: models of a study's size, none of them the law.
std::vector<std::string> StudyModels(const RunSetup& setup) {
  std::vector<std::string> models;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    const RunOutcome outcome = RunQuietly(setup.settings, setup.data, seed);
    models.push_back(lab::ModelFormula(setup, outcome.bestProgram + outcome.bestConstants));
  }
  return models;
}

// One model's symbolic check a step, the models in turn: with the numeric rejection in
// front (numeric 1, as JudgeModel checks) or the algebra alone (numeric 0).
void BM_SymbolicCheck(benchmark::State& state) {
  const RunSetup setup = LawSetup();
  const std::vector<std::string> models = StudyModels(setup);
  const lab::FormulaVariables variables(setup.data.variableNames);
  std::vector<GiNaC::ex> parsed;
  for (const std::string& model : models) parsed.push_back(variables.Parse(model));
  const GiNaC::ex truth = variables.Parse("x*y+sin(x)");
  const bool numeric = state.range(0) == 1;
  std::size_t next = 0;
  std::int64_t solutions = 0;
  for (auto _ : state) {
    const GiNaC::ex& model = parsed[next++ % parsed.size()];
    bool solution = false;
    if (numeric) {
      solution = lab::IsSymbolicSolution(model, truth, variables, setup.data);
    } else if (const auto rounded = lab::RoundedModel(model)) {
      solution = lab::AlgebraShowsSolution(*rounded, lab::ExactTruth(truth));
    }
    solutions += solution ? 1 : 0;
  }
  state.counters["solutions"] = static_cast<double>(solutions);
}
BENCHMARK(BM_SymbolicCheck)->ArgName("numeric")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gep::bench
