// What the fit of a run's best program (its RMSE and R^2 on the training and held-out
// rows) adds to a batch's run, which computes it for every seed.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "genome/held_out_rows.h"
#include "lab/batches/seed_result.h"

namespace gep::bench {
namespace {

// gep's settings with a quarter of its ten cases held out.
RunSetup HoldingOutAQuarter() {
  RunSetup setup;
  setup.settings.holdout = 0.25;
  HoldOutRows(setup);
  return setup;
}

// One whole run of gep's settings a step (seeds 1 ... 200 in turn), with the fit of its
// best program (fit 1, as a batch runs it) or the run alone (fit 0).
void BM_SeedRunAndFit(benchmark::State& state) {
  const RunSetup setup = HoldingOutAQuarter();
  const bool fit = state.range(0) == 1;
  std::uint32_t seed = 0;
  for (auto _ : state) {
    if (fit) {
      benchmark::DoNotOptimize(lab::RunSeedQuietly(setup, 1 + seed++ % 200));
    } else {
      benchmark::DoNotOptimize(RunQuietly(setup.settings, setup.data, 1 + seed++ % 200, lab::ThreadEvaluator(setup)));
    }
  }
}
BENCHMARK(BM_SeedRunAndFit)->ArgName("fit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gep::bench
