#pragma once
// A generation of a least-squares run after its evaluation: the numeric constants of its
// best chromosomes refined, and its statistics taken again from their new fitnesses.

#include <cstdint>
#include <span>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "fitting/least_squares.h"
#include "genome/population.h"

namespace gep {

// The `count` chromosomes of highest fitness, best first; of equal fitnesses the later
// chromosome first, as the generation's best is the later one on a tie.
std::vector<std::int32_t> BestChromosomes(std::span<const double> fitnesses, std::int32_t count);

// Refines the constants of the settings' fittedChromosomes best chromosomes of the
// evaluated `population` (LeastSquaresFitter::Refine: each keeps its refined constants
// only when they score better) and, when any was kept, takes the statistics of `stats`
// again with their new fitnesses. Returns the model outputs the refinement computed.
// Once `stop` says so, the chromosome in hand is finished early and no further one is
// refined.
std::int64_t RefineBestChromosomes(const LeastSquaresFitter& fitter, std::int32_t fittedChromosomes,
                                   PopulationEvaluator& evaluator, Population& population, GenerationStats& stats,
                                   const SearchStop& stop = {});

}  // namespace gep
