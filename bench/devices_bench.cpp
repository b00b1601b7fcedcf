// The speed devices of the evaluation and of mutation, each beside its plain form in the
// same run: the gene value cache's keys kept in the words of its values against a table
// of keys beside a table of values; the functions other than the four arithmetic ones
// kept out of line against inlined; and point mutation's head filter without a branch
// against a test per position. The plain forms live here only, for comparison.

#include <benchmark/benchmark.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "bench_support.h"
#include "evaluation/functions.h"
#include "evaluation/gene_expression.h"
#include "evaluation/gene_value_cache.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "reproduction/gene_shape.h"
#include "reproduction/mutation.h"
#include "reproduction/short_list.h"

namespace gep::bench {
namespace {

// Every gene of generations 0 (random) and 50 (evolved) of the reference run.
std::vector<std::int32_t> ReferenceGenes() {
  std::vector<std::int32_t> genes;
  for (std::int32_t k : {0, 50}) {
    const std::vector<std::int32_t>& codes = ReferencePopulation(k).numeric;
    genes.insert(genes.end(), codes.begin(), codes.end());
  }
  return genes;
}

// ---- The gene value cache ----

// The cache in its plain form: the same places and hashing, but each place's key and
// mark in one table and its values in another.
class PlainGeneValueCache {
 public:
  PlainGeneValueCache(std::int32_t caseCount, KeptGenes kept)
      : caseCount_(static_cast<std::size_t>(caseCount)),
        placeBits_(kept == KeptGenes::OneRun ? 12 : 14),
        marks_(std::size_t{1} << placeBits_),
        values_(marks_.size() * caseCount_) {}

  GeneValueCache::KnownGene Find(GeneKey key) const {
    const std::size_t place = PlaceIndexOf(key);
    const Mark& mark = marks_[place];
    if (key == NoGeneKey || !(mark.key == key)) return {};
    return {true, mark.valid ? values_.data() + place * caseCount_ : nullptr};
  }

  void Add(GeneKey key, bool valid, std::span<const double> values) {
    if (key == NoGeneKey) return;
    const std::size_t place = PlaceIndexOf(key);
    marks_[place] = {key, valid};
    if (valid) std::copy(values.begin(), values.end(), values_.begin() + static_cast<std::ptrdiff_t>(place * caseCount_));
  }

 private:
  struct Mark {
    GeneKey key{};
    bool valid = false;
  };
  std::size_t PlaceIndexOf(GeneKey key) const {
    const std::uint64_t mixed = (key.low ^ (key.high * 0xC2B2AE3D27D4EB4Fu)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(mixed >> (64 - placeBits_));
  }

  std::size_t caseCount_;
  std::int32_t placeBits_;
  std::vector<Mark> marks_;
  std::vector<double> values_;
};

// The lookups of every gene of the reference run, generation after generation, in a
// cache that was given the genes of the whole run, each found gene's values all read as
// the evaluator reads them, and the adding of one generation's genes: the cache's work
// in a run, without the evaluation.
template <class Cache>
void MeasureCache(benchmark::State& state) {
  const Settings settings;
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  const std::vector<double> values(GepFitnessCases().RowCount(), 1.0);
  std::vector<GeneKey> keys;
  for (std::int32_t k = 0; k < 100; ++k) {
    const std::vector<std::int32_t>& codes = ReferencePopulation(k).numeric;
    for (std::size_t first = 0; first < codes.size(); first += geneLength) {
      keys.push_back(KeyOf(std::span(codes).subspan(first, geneLength)));
    }
  }
  Cache cache(static_cast<std::int32_t>(GepFitnessCases().RowCount()), state.range(0) != 0 ? KeptGenes::RunAfterRun : KeptGenes::OneRun);
  for (const GeneKey key : keys) cache.Add(key, true, values);
  std::size_t added = 0;
  const std::size_t perGeneration = keys.size() / 100;
  for (auto _ : state) {
    double total = 0.0;
    for (const GeneKey key : keys) {
      const GeneValueCache::KnownGene known = cache.Find(key);
      if (known.values != nullptr) total = std::accumulate(known.values, known.values + values.size(), total);
    }
    for (std::size_t g = 0; g < perGeneration; ++g) cache.Add(keys[(added + g) % keys.size()], true, values);
    added += perGeneration;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

void BM_CacheKeysInValueWords(benchmark::State& state) { MeasureCache<GeneValueCache>(state); }
void BM_CacheKeysInATableOfTheirOwn(benchmark::State& state) { MeasureCache<PlainGeneValueCache>(state); }
BENCHMARK(BM_CacheKeysInValueWords)->ArgName("run_after_run")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheKeysInATableOfTheirOwn)->ArgName("run_after_run")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- A node's function ----

// A node's function through a table of function pointers, one per code: each is
// detail::ApplyCases for its symbol fixed when compiling.
template <std::size_t Cases, char Symbol>
bool ApplySymbol(const double* x, const double* y, double* r, std::size_t n) {
  return detail::ApplyCases<Cases>(Symbol, x, y, r, n);
}

using ApplyOfCode = bool (*)(const double*, const double*, double*, std::size_t);

template <std::size_t Cases>
ApplyOfCode ApplySymbolOf(char symbol) {
  switch (symbol) {
    case '+': return ApplySymbol<Cases, '+'>;
    case '-': return ApplySymbol<Cases, '-'>;
    case '*': return ApplySymbol<Cases, '*'>;
    case '/': return ApplySymbol<Cases, '/'>;
    case '%': return ApplySymbol<Cases, '%'>;
    case 'P': return ApplySymbol<Cases, 'P'>;
    case 'Q': return ApplySymbol<Cases, 'Q'>;
    case 'F': return ApplySymbol<Cases, 'F'>;
    case 'T': return ApplySymbol<Cases, 'T'>;
    case 'E': return ApplySymbol<Cases, 'E'>;
    case 'L': return ApplySymbol<Cases, 'L'>;
    default: return ApplySymbol<Cases, '\0'>;
  }
}

template <std::size_t Cases>
bool EvaluateByTable(std::span<const std::int32_t> expression, const CodeTable& table,
                     const std::array<ApplyOfCode, CodeTable::Size>& applyOf, const double* inputs,
                     std::size_t cases, double* nodeValues) {
  const std::int32_t* codes = expression.data();
  const std::size_t n = CaseCountOf<Cases>(cases);
  const auto valuesOf = [&](std::size_t node) { return codes[node] == table.firstTerminalCode ? inputs : nodeValues + node * n; };
  std::size_t childrenEnd = expression.size();
  for (std::size_t node = expression.size(); node-- > 0;) {
    const std::int32_t code = codes[node];
    const auto arity = static_cast<std::size_t>(table.arity[static_cast<std::size_t>(code)]);
    if (arity == 0) continue;
    const std::size_t firstChild = childrenEnd - arity;
    assert(arity <= 2 && firstChild > node);
    if (!applyOf[static_cast<std::size_t>(code)](valuesOf(firstChild), valuesOf(childrenEnd - 1),
                                                 nodeValues + node * n, n)) {
      return false;
    }
    childrenEnd = firstChild;
  }
  if (codes[0] == table.firstTerminalCode) std::copy(inputs, inputs + n, nodeValues);
  return true;
}

// The engine's evaluator (EvaluateExpression), which finds a node's function by a switch
// on its symbol, against a table of function pointers per code.
enum class NodeCall { Engine, CodeTable };

// Every reference gene's values over gep's ten cases, its expression measured
// beforehand, with each node's function reached as `call` says.
void BM_NodeCalls(benchmark::State& state, NodeCall call) {
  const Settings settings;
  const CodeTable table(SymbolsOf(settings, GepFitnessCases()));
  std::array<ApplyOfCode, CodeTable::Size> applyOf{};
  for (std::int32_t code = 1; code < CodeTable::Size; ++code) {
    applyOf[static_cast<std::size_t>(code)] = ApplySymbolOf<UnrolledCaseCount>(table.SymbolOf(code));
  }
  const std::vector<std::int32_t> genes = ReferenceGenes();
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  std::vector<std::span<const std::int32_t>> expressions;
  for (std::size_t first = 0; first < genes.size(); first += geneLength) {
    const auto gene = std::span(genes).subspan(first, geneLength);
    expressions.push_back(gene.first(static_cast<std::size_t>(ExpressionLength(gene, table))));
  }
  const std::vector<double> inputs = GepFitnessCases().variables[0];
  assert(inputs.size() == UnrolledCaseCount);
  const LeafValues leaves(table, GepFitnessCases().variables);
  std::vector<double> nodeValues(geneLength * inputs.size());
  for (auto _ : state) {
    double total = 0.0;
    for (const auto expression : expressions) {
      bool valid = false;
      if (call == NodeCall::Engine) {
        valid = EvaluateExpression(expression, table, leaves, nodeValues);
      } else {
        valid = EvaluateByTable<UnrolledCaseCount>(expression, table, applyOf, inputs.data(), inputs.size(),
                                                   nodeValues.data());
      }
      if (valid) total += nodeValues[0];
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(expressions.size()));
}

BENCHMARK_CAPTURE(BM_NodeCalls, switch_on_symbol, NodeCall::Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NodeCalls, code_table, NodeCall::CodeTable)->Unit(benchmark::kMicrosecond);

// ---- Point mutation ----

void MutateHeadPlace(std::int32_t symbolCount, std::span<std::int32_t> population, std::int32_t index,
                     RandomSource& random) {
  std::int32_t& code = population[static_cast<std::size_t>(index)];
  std::int32_t symbol = random.RandomInt(1, symbolCount);
  while (symbol == code) symbol = random.RandomInt(1, symbolCount);
  code = symbol;
}

// PointMutation's plain form: the same draws and the same mutations, the drawn head
// places picked out by a test per position.
void PlainPointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                        RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const std::int32_t symbolCount = SymbolsOf(settings, GepFitnessCases()).SymbolCount();
  ShortList<128> positions(static_cast<std::size_t>(points));
  const std::span<std::int32_t> drawn = positions.span();
  random.FillRandomInts(1, static_cast<std::int32_t>(population.size()), drawn);
  for (const std::int32_t v : drawn) {
    if (shape.InHead(v - 1)) MutateHeadPlace(symbolCount, population, v - 1, random);
  }
}

// The engine's PointMutation on gep's one variable.
void EnginePointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                         RandomSource& random) {
  PointMutation(settings, SymbolsOf(settings, GepFitnessCases()), points, population, random);
}

using Mutation = void (*)(const Settings&, std::int32_t, std::span<std::int32_t>, RandomSource&);

// A generation's point mutation (gep's 100 positions) on generation 50 of the reference
// run. The random sequence goes on from iteration to iteration, as from generation to
// generation, so that the processor cannot learn which positions lie in heads.
void BM_PointMutation(benchmark::State& state, Mutation mutation) {
  const Settings settings;
  std::vector<std::int32_t> population = ReferencePopulation(50).numeric;
  const std::int32_t points = CountsOf(settings).mutationPoints;
  RandomSource random(ReferenceSeed);
  for (auto _ : state) {
    mutation(settings, points, population, random);
    benchmark::DoNotOptimize(population.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_PointMutation, branch_free, &EnginePointMutation);
BENCHMARK_CAPTURE(BM_PointMutation, test_per_position, &PlainPointMutation);

}  // namespace
}  // namespace gep::bench
