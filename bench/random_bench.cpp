// The draws of a run against their plain forms: a run of draws of one range without a
// branch per raw value against one RandomInt at a time, and RandomInt, which looks at
// two raw values per step, against a loop of one raw value per step. The ranges are
// those of a run: the mutation positions (1 ... 4550), the roulette (1 ... 200 x 50,
// mostly far below), and a narrow range of a transposition's element lengths.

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

// DrawsPerIteration draws of 1 ... hi per iteration, made by `fill`.
template <typename Fill>
void MeasureDraws(benchmark::State& state, Fill fill) {
  const auto hi = static_cast<std::int32_t>(state.range(0));
  RandomSource random(1);
  std::vector<std::int32_t> values(DrawsPerIteration);
  for (auto _ : state) {
    fill(random, hi, values);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * DrawsPerIteration));
}

void BM_DrawsOneAtATime(benchmark::State& state) {
  MeasureDraws(state, [](RandomSource& random, std::int32_t hi, std::vector<std::int32_t>& values) {
    for (std::int32_t& value : values) value = random.RandomInt(1, hi);
  });
}

void BM_DrawsInARun(benchmark::State& state) {
  MeasureDraws(state, [](RandomSource& random, std::int32_t hi, std::vector<std::int32_t>& values) {
    random.FillRandomInts(1, hi, values);
  });
}

void BM_DrawsOneRawValuePerStep(benchmark::State& state) {
  MeasureDraws(state, [](RandomSource& random, std::int32_t hi, std::vector<std::int32_t>& values) {
    for (std::int32_t& value : values) value = PlainRandomInt(random, 1, hi);
  });
}

// 3: an element length; 1000: a roulette total; 4550: a mutation position.
BENCHMARK(BM_DrawsOneAtATime)->ArgName("hi")->Arg(3)->Arg(1000)->Arg(4550);
BENCHMARK(BM_DrawsInARun)->ArgName("hi")->Arg(3)->Arg(1000)->Arg(4550);
BENCHMARK(BM_DrawsOneRawValuePerStep)->ArgName("hi")->Arg(3)->Arg(1000)->Arg(4550);

}  // namespace
}  // namespace gep::bench
