// The draws of a run against their plain forms: a run of draws of one range without a
// branch per raw value against one RandomInt at a time; RandomInt, which looks at four
// raw values per step and tests each with a multiplication, against a loop of one raw
// value per step reduced by a remainder. The ranges are those of a run: the
// mutation positions (1 ... 4550), the roulette (1 ... 200 x 50, mostly far below), a
// transposition's element lengths, and the narrowest, an IS insertion site (two values
// in a band of a hundred).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "genome/random_source.h"

namespace gep::bench {
namespace {

// RandomInt as one raw value per step: the same values, for comparison only.
std::int32_t PlainRandomInt(RandomSource& random, std::int32_t lo, std::int32_t hi) {
  const std::int32_t modulus = hi <= 9 ? 10 : hi <= 99 ? 100 : hi <= 999 ? 1000 : hi <= 9999 ? 10000 : 0;
  for (;;) {
    std::int32_t r = random.Rand();
    if (modulus != 0) r %= modulus;
    if (r >= lo && r <= hi) return r;
  }
}

constexpr std::size_t DrawsPerIteration = 1000;

// DrawsPerIteration draws of lo ... hi per iteration, made by `fill`.
template <typename Fill>
void MeasureDraws(benchmark::State& state, Fill fill) {
  const auto lo = static_cast<std::int32_t>(state.range(0));
  const auto hi = static_cast<std::int32_t>(state.range(1));
  RandomSource random(1);
  std::vector<std::int32_t> values(DrawsPerIteration);
  for (auto _ : state) {
    fill(random, lo, hi, values);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * DrawsPerIteration));
}

void BM_DrawsOneAtATime(benchmark::State& state) {
  MeasureDraws(state, [](RandomSource& random, std::int32_t lo, std::int32_t hi, std::vector<std::int32_t>& values) {
    for (std::int32_t& value : values) value = random.RandomInt(lo, hi);
  });
}

void BM_DrawsInARun(benchmark::State& state) {
  MeasureDraws(state, [](RandomSource& random, std::int32_t lo, std::int32_t hi, std::vector<std::int32_t>& values) {
    random.FillRandomInts(lo, hi, values);
  });
}

void BM_DrawsOneRawValuePerStep(benchmark::State& state) {
  MeasureDraws(state, [](RandomSource& random, std::int32_t lo, std::int32_t hi, std::vector<std::int32_t>& values) {
    for (std::int32_t& value : values) value = PlainRandomInt(random, lo, hi);
  });
}

// 1 ... 3: an element length; 1 ... 1000: a roulette total; 1 ... 4550: a mutation
// position; 14 ... 15: an IS insertion site.
void RunRanges(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"lo", "hi"})->Args({1, 3})->Args({1, 1000})->Args({1, 4550})->Args({14, 15});
}
BENCHMARK(BM_DrawsOneAtATime)->Apply(RunRanges);
BENCHMARK(BM_DrawsInARun)->Apply(RunRanges);
BENCHMARK(BM_DrawsOneRawValuePerStep)->Apply(RunRanges);


}  // namespace
}  // namespace gep::bench
