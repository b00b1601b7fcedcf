#pragma once
// Links the genes by addition, scores every chromosome by relative error and keeps
// the statistics of the generation and the run's history.

#include <cstdint>
#include <span>

#include "genome/allocation.h"
#include "evaluation/parse_tree_evaluator.h"

namespace gep {

struct GenerationStats {
  Buffer<double> fitnesses;  // pArrayFitnesses
  std::int32_t bestIndex = 0;
  double bestFitness = 0.0;
  double averageFitness = 0.0;
  Buffer<double> viability;  // pViability
  double viabilitySum = 0.0;
};

// The run's record, one row per generation that reaches selection.
struct RunHistory {
  Buffer<double> bestFitness;     // pArrayMelhorFitness
  Buffer<double> averageFitness;  // pArrayAverageFitness
  Buffer<char> bestProgram;       // pArrayMelhorPrograma, 91 symbols per row
};

// Consumes the evaluator's results: the gene values are released after linking,
// the marks after the fitness loop.
GenerationStats ComputeFitness(EvaluationResults results);

// Fitness contributed by one fitness case with model value m and target t (0 ... 20).
double CaseFitness(double m, double t);

// Stores row k of the history: best fitness, average fitness and the best chromosome.
void RecordHistory(std::int32_t k, const GenerationStats& stats, std::span<const char> symbolic,
                   RunHistory& history);

}  // namespace gep
