// The buffer requests of one generation of gep's settings, in their order and with
// their lifetimes: through Allocate, which hands out the blocks its thread released
// last, against the plain heap request and release of each.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "evaluation/evaluate_population.h"
#include "genome/allocation.h"
#include "genome/settings.h"

namespace gep::bench {
namespace {

// The heap alone: what each request cost before blocks were kept.
template <class T>
struct PlainBlock {
  explicit PlainBlock(std::size_t count) : data(new (std::nothrow) T[count]) { benchmark::DoNotOptimize(data); }
  ~PlainBlock() { delete[] data; }
  PlainBlock(const PlainBlock&) = delete;
  PlainBlock& operator=(const PlainBlock&) = delete;
  T* data;
};

template <class T>
struct KeptBlock {
  KeptBlock(BufferName name, std::size_t count) : buffer(Allocate<T>(name, count)) {
    benchmark::DoNotOptimize(buffer.data());
  }
  Buffer<T> buffer;
};

// Evaluation holds five buffers at once, selection four, each of the seven operators
// one staging copy of the population.
template <bool KeepBlocks>
void RequestOneGeneration(const Settings& settings) {
  const auto population = static_cast<std::size_t>(settings.populationSize);
  const auto codes = static_cast<std::size_t>(settings.PopulationCodes());
  const auto cases = GepFitnessCases().RowCount();
  const auto genes = population * static_cast<std::size_t>(settings.geneCount);
  const auto request = [](BufferName name, std::size_t count, auto element) {
    using T = decltype(element);
    if constexpr (KeepBlocks) {
      return KeptBlock<T>(name, count);
    } else {
      (void)name;
      return PlainBlock<T>(count);
    }
  };
  {
    const auto grid = request(BufferName::pParseTreeNumerica, LevelGridCells(settings), 0.0);
    const auto geneValues = request(BufferName::pResultadosModelo, genes * cases, 0.0);
    const auto marks = request(BufferName::pResultadosSimbolicos, population, char{});
    const auto fitnesses = request(BufferName::pArrayFitnesses, population, 0.0);
    const auto outputs = request(BufferName::pResultadosMultigene, population * cases, 0.0);
  }
  {
    const auto ends = request(BufferName::pFatiaRoleta, population, std::int32_t{});
    const auto spins = request(BufferName::pArrayResultadosRoleta, population, std::int32_t{});
    const auto owners = request(BufferName::pIndicesCromSort, population, std::int32_t{});
    const auto selected = request(BufferName::pCromossomaSorteado, codes, std::int32_t{});
  }
  for (int op = 0; op < 7; ++op) {
    const auto staging = request(BufferName::pCromossomaPosRec, codes, std::int32_t{});
  }
}

// Argument 1: through Allocate, keeping released blocks; 0: the plain heap.
void BM_BufferRequests(benchmark::State& state) {
  const Settings settings;
  for (auto _ : state) {
    if (state.range(0) == 1) {
      RequestOneGeneration<true>(settings);
    } else {
      RequestOneGeneration<false>(settings);
    }
  }
}
BENCHMARK(BM_BufferRequests)->ArgName("kept")->Arg(1)->Arg(0);

}  // namespace
}  // namespace gep::bench
