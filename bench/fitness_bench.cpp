// The per-chromosome loops of the evaluation with the case count fixed at compile time
// (gep's ten cases, fully unrolled) against the same loops reading it at run time: the
// linking of every chromosome's genes and the fitness of every model output of
// generation 50 of the reference run. And the gene keys made from whole-vector loads
// against keys packed code by code.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "bench_support.h"
#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "evaluation/gene_value_cache.h"
#include "genome/settings.h"

namespace gep::bench {
namespace {

constexpr std::int32_t EvolvedGeneration = 50;

// The values of every gene of every viable chromosome of the generation, chromosome by
// chromosome, as the linking reads them.
struct LinkedGenes {
  std::vector<std::vector<double>> geneValues;  // one row per chromosome: genes x cases
  std::vector<std::vector<double>> modelOutputs;
};

const LinkedGenes& GenerationGenes() {
  static const LinkedGenes genes = [] {
    const Settings settings;
    const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
    Settings oneGene = settings;
    oneGene.geneCount = 1;
    PopulationEvaluator geneEvaluator(oneGene, GepFitnessCases());
    PopulationEvaluator evaluator(settings, GepFitnessCases());
    const auto& codes = ReferencePopulation(EvolvedGeneration).numeric;
    const auto length = static_cast<std::size_t>(settings.ChromosomeLength());
    LinkedGenes linked;
    for (std::size_t first = 0; first < codes.size(); first += length) {
      const auto chromosome = std::span(codes).subspan(first, length);
      const auto output = evaluator.ModelOutput(chromosome);
      if (!output) continue;
      std::vector<double> values;
      for (std::size_t g = 0; g < length; g += geneLength) {
        const auto gene = geneEvaluator.ModelOutput(chromosome.subspan(g, geneLength));
        values.insert(values.end(), gene->begin(), gene->end());
      }
      linked.geneValues.push_back(std::move(values));
      linked.modelOutputs.push_back(*output);
    }
    return linked;
  }();
  return genes;
}

template <std::size_t Cases>
void BM_LinkGenes(benchmark::State& state) {
  const Settings settings;
  const auto cases = GepFitnessCases().RowCount();
  std::vector<double> modelOutput(cases);
  for (auto _ : state) {
    for (const std::vector<double>& values : GenerationGenes().geneValues) {
      GeneLinker<Cases> linker(modelOutput);
      for (std::size_t first = 0; first < values.size(); first += cases) linker.Add(values.data() + first);
      linker.Finish();
      benchmark::DoNotOptimize(Overflows<Cases>(modelOutput));
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_LinkGenes<UnrolledCaseCount>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkGenes<AnyCaseCount>)->Unit(benchmark::kMicrosecond);

template <std::size_t Cases>
void BM_ChromosomeFitness(benchmark::State& state) {
  const Settings settings;
  const std::vector<double> targets = GepFitnessCases().targets;
  for (auto _ : state) {
    double total = 0.0;
    for (const std::vector<double>& output : GenerationGenes().modelOutputs) {
      total += ChromosomeFitness<Cases>(settings, targets, output);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ChromosomeFitness<UnrolledCaseCount>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChromosomeFitness<AnyCaseCount>)->Unit(benchmark::kMicrosecond);

// Codes packed four bits each, code by code: the plain key that the lanes replace.
std::uint64_t PackedCodes(std::span<const std::int32_t> codes) {
  std::uint64_t key = 0;
  for (std::int32_t code : codes) key = key << 4 | static_cast<std::uint64_t>(code);
  return key;
}

// The keys of all 350 genes of the generation.
void BM_GeneKeys(benchmark::State& state) {
  const bool lanes = state.range(0) != 0;
  const Settings settings;
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  std::vector<std::int32_t> codes = ReferencePopulation(EvolvedGeneration).numeric;
  const std::size_t geneCodes = codes.size();
  codes.resize(geneCodes + GeneKeyCodes);  // sixteen codes readable from every gene's start
  const KeyLanes mask = KeyMaskOf(geneLength);
  for (auto _ : state) {
    std::uint64_t mixed = 0;
    for (std::size_t first = 0; first < geneCodes; first += geneLength) {
      if (lanes) {
        const GeneKey key = KeyOfSixteen(codes.data() + first, mask);
        mixed += key.low ^ key.high;
      } else {
        mixed += PackedCodes(std::span(codes).subspan(first, geneLength));
      }
    }
    benchmark::DoNotOptimize(mixed);
  }
}
BENCHMARK(BM_GeneKeys)->ArgName("lanes")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gep::bench
