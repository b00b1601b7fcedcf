/*
 * Ranks the chromosome indices by fitness, then refines them in turn. Each kept fitness is written
 * back into stats, and the statistics are computed again once at the end.
 */
#include "fitting/fitted_generation.h"

#include <algorithm>
#include <numeric>

namespace gep {

std::vector<std::int32_t> BestChromosomes(std::span<const double> fitnesses, std::int32_t count) {
  std::vector<std::int32_t> order(fitnesses.size());
  std::iota(order.begin(), order.end(), 0);
  const auto better = [&](std::int32_t a, std::int32_t b) {
    const double fa = fitnesses[static_cast<std::size_t>(a)];
    const double fb = fitnesses[static_cast<std::size_t>(b)];
    // Higher fitness comes first, and ties go to the higher index, so fitnesses {2, 5, 5} with
    // count 2 give the order 2, 1.
    return fa != fb ? fa > fb : a > b;
  };
  // A negative count keeps none, and a count beyond the population keeps all.
  const auto kept = std::min(static_cast<std::size_t>(std::max(count, 0)), order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(), better);
  order.resize(kept);
  return order;
}

std::int64_t RefineBestChromosomes(const LeastSquaresFitter& fitter, std::int32_t fittedChromosomes,
                                   PopulationEvaluator& evaluator, Population& population, GenerationStats& stats,
                                   const SearchStop& stop) {
  std::int64_t evaluations = 0;
  bool anyKept = false;
  for (const std::int32_t c : BestChromosomes(stats.fitnesses.span(), fittedChromosomes)) {
    if (stop.Now()) break;
    const Refinement refinement = fitter.Refine(evaluator, population.Chromosome(c), population.Constants(), c,
                                                stats.fitnesses[static_cast<std::size_t>(c)], stop);
    evaluations += refinement.evaluations;
    if (!refinement.kept) continue;
    stats.fitnesses[static_cast<std::size_t>(c)] = refinement.fitness;
    anyKept = true;
  }
  // The statistics are computed again only when some fitness changed.
  if (anyKept) ComputeStatistics(stats);
  return evaluations;
}

}  // namespace gep
