// The evaluation of one generation on populations of the reference run of seed 1 (read
// from its report in tests/data): generation 0 (random) and generation 50 (evolved), each
// with the evaluator as the run leaves it after the generation before; the whole run's
// hundred generations in order; and the genes alone, looked up in the cache or evaluated.

#include <benchmark/benchmark.h>

#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "evaluation/gene_expression.h"
#include "evaluation/gene_value_cache.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace {

// Every population that the reference report lists, as codes, generation by generation.
const std::vector<std::vector<std::int32_t>>& ReferencePopulations() {
  static const std::vector<std::vector<std::int32_t>> populations = [] {
    std::ifstream in(std::string(GEP_BENCH_DATA_DIR) + "/seed-1.report");
    if (!in) throw std::runtime_error("no reference report");
    const gep::Settings settings;
    const gep::SymbolSet symbols = gep::SymbolsOf(settings, gep::GepFitnessCases());
    std::vector<std::vector<std::int32_t>> listed;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Generation N: ", 0) != 0) continue;
      std::vector<std::int32_t> codes;
      for (int c = 0; c < settings.populationSize && std::getline(in, line); ++c) {
        for (std::int32_t p = 0; p < settings.ChromosomeLength(); ++p) codes.push_back(symbols.CodeOf(line[static_cast<std::size_t>(p)]));
      }
      listed.push_back(std::move(codes));
    }
    if (listed.size() != 100) throw std::runtime_error("the reference report lists 100 generations");
    return listed;
  }();
  return populations;
}

// Generation k, by an evaluator that has evaluated generation k - 1 (nothing for k = 0);
// each pass starts from a copy of that evaluator, so that it never finds the genes it
// added itself the pass before.
void BM_EvaluateGeneration(benchmark::State& state) {
  const auto k = static_cast<std::size_t>(state.range(0));
  const gep::Settings settings;
  gep::PopulationEvaluator before(settings, gep::GepFitnessCases());
  if (k > 0) before.Evaluate(ReferencePopulations()[k - 1]);
  const std::vector<std::int32_t>& codes = ReferencePopulations()[k];
  gep::PopulationEvaluator evaluator = before;
  for (auto _ : state) {
    state.PauseTiming();
    evaluator = before;  // into the same memory: no allocation
    state.ResumeTiming();
    gep::GenerationStats stats = evaluator.Evaluate(codes);
    benchmark::DoNotOptimize(stats.averageFitness);
  }
}
BENCHMARK(BM_EvaluateGeneration)->ArgName("generation")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// The hundred generations of the reference run in order, by one evaluator; the time per
// generation is the figure to read.
void BM_EvaluateRun(benchmark::State& state) {
  const gep::Settings settings;
  const auto& populations = ReferencePopulations();
  for (auto _ : state) {
    gep::PopulationEvaluator evaluator(settings, gep::GepFitnessCases());
    for (const auto& codes : populations) {
      gep::GenerationStats stats = evaluator.Evaluate(codes);
      benchmark::DoNotOptimize(stats.averageFitness);
    }
  }
  state.counters["per_generation"] = benchmark::Counter(static_cast<double>(populations.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateRun)->Unit(benchmark::kMicrosecond);

// The values of all 350 genes of generation 50: found in a cache that holds generation 49's
// genes (evaluating only the genes it lacks), against evaluating every gene. The difference
// is what the cache saves per generation.
void BM_GeneValues(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const gep::Settings settings;
  const gep::CodeTable table(gep::SymbolsOf(settings, gep::GepFitnessCases()));
  const std::vector<double> inputs = gep::GepFitnessCases().variables[0];
  const gep::LeafValues leaves(table, gep::GepFitnessCases().variables);
  std::vector<double> nodeValues(static_cast<std::size_t>(settings.GeneLength()) * inputs.size());
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  const auto genesOf = [&](std::span<const std::int32_t> codes, gep::GeneValueCache* cache) {
    double total = 0.0;
    for (std::size_t first = 0; first < codes.size(); first += geneLength) {
      const auto gene = codes.subspan(first, geneLength);
      const auto expression = gene.first(static_cast<std::size_t>(gep::ExpressionLength(gene, table)));
      const gep::GeneKey key = gep::KeyOf(expression);
      if (cache != nullptr) {
        if (const gep::GeneValueCache::KnownGene known = cache->Find(key); known.found) {
          total += known.values != nullptr ? known.values[0] : 0.0;
          continue;
        }
      }
      const bool valid = gep::EvaluateExpression(expression, table, leaves, nodeValues);
      if (cache != nullptr) cache->Add(key, valid, std::span<const double>(nodeValues).first(inputs.size()));
      total += valid ? nodeValues[0] : 0.0;
    }
    return total;
  };
  gep::GeneValueCache before(static_cast<std::int32_t>(gep::GepFitnessCases().RowCount()));
  genesOf(ReferencePopulations()[49], &before);
  gep::GeneValueCache cache = before;
  for (auto _ : state) {
    state.PauseTiming();
    cache = before;
    state.ResumeTiming();
    benchmark::DoNotOptimize(genesOf(ReferencePopulations()[50], cached ? &cache : nullptr));
  }
}
BENCHMARK(BM_GeneValues)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The lookups of one generation's genes, chromosome by chromosome, in a cache that holds
// the genes of the whole reference run (so that the places of one generation are not
// all at hand from the one before): the seven keys of a chromosome computed first and
// then looked up, as the evaluator does, against each gene looked up as soon as its key
// is computed.
void BM_FindChromosomeGenes(benchmark::State& state) {
  const bool keysFirst = state.range(0) != 0;
  const gep::Settings settings;
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  const auto geneCount = static_cast<std::size_t>(settings.geneCount);
  const auto& populations = ReferencePopulations();
  gep::GeneValueCache cache(static_cast<std::int32_t>(gep::GepFitnessCases().RowCount()));
  const std::vector<double> values(static_cast<std::size_t>(static_cast<std::int32_t>(gep::GepFitnessCases().RowCount())), 1.0);
  for (const auto& codes : populations) {
    for (std::size_t first = 0; first < codes.size(); first += geneLength) {
      cache.Add(gep::KeyOf(std::span(codes).subspan(first, geneLength)), true, values);
    }
  }
  const auto valueOf = [&cache](gep::GeneKey key) {
    const gep::GeneValueCache::KnownGene known = cache.Find(key);
    return known.values != nullptr ? known.values[0] : 0.0;
  };
  std::size_t generation = 0;
  for (auto _ : state) {
    const std::span<const std::int32_t> codes = populations[generation];
    generation = (generation + 1) % populations.size();
    double total = 0.0;
    for (std::size_t chromosome = 0; chromosome < codes.size(); chromosome += geneCount * geneLength) {
      const auto keyOf = [&](std::size_t g) {
        return gep::KeyOf(codes.subspan(chromosome + g * geneLength, geneLength));
      };
      if (keysFirst) {
        gep::GeneKey keys[16];
        for (std::size_t g = 0; g < geneCount; ++g) keys[g] = keyOf(g);
        for (std::size_t g = 0; g < geneCount; ++g) total += valueOf(keys[g]);
      } else {
        for (std::size_t g = 0; g < geneCount; ++g) total += valueOf(keyOf(g));
      }
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_FindChromosomeGenes)->ArgName("keys_first")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
