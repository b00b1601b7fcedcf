// The search for a run's seed: the filter that rejects a generator state on the first
// roots it draws, one state after another on one thread, and the threaded search over a
// range of states, each with its full comparison of the few states that pass.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "lab/seeds/first_roots_filter.h"
#include "lab/seeds/state_search.h"

namespace gep::bench {
namespace {

constexpr std::uint32_t StatesPerIteration = 1u << 16;

std::vector<std::int32_t> ReferenceFirstPopulation(const Settings& settings) {
  RandomSource random(ReferenceSeed);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
  GeneratePopulation(settings, lab::ListedRunSymbols(settings), random, codes);
  return codes;
}

// Seeds filtered per second on one thread (items per second).
void BM_FirstRootsFilter(benchmark::State& state) {
  const Settings settings;
  const lab::FirstRootsFilter filter(settings, ReferenceFirstPopulation(settings));
  std::uint32_t next = 0x12345678u;
  std::uint64_t passed = 0;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < StatesPerIteration; ++i) passed += filter.Passes(next++) ? 1 : 0;
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * StatesPerIteration);
}
BENCHMARK(BM_FirstRootsFilter);

// The search as gep-lab seed runs it, over 2^24 states with 1 and 2 threads (items per
// second of wall time).
void BM_StateSearch(benchmark::State& state) {
  const Settings settings;
  const auto population = ReferenceFirstPopulation(settings);
  const auto jobs = static_cast<unsigned>(state.range(0));
  const lab::SeedRange states{0x40000000u, 0x40000000u + (1u << 24) - 1};
  for (auto _ : state) {
    benchmark::DoNotOptimize(lab::FindGeneratingStates(settings, population, states, jobs));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * states.Count()));
}
BENCHMARK(BM_StateSearch)->ArgName("jobs")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gep::bench
