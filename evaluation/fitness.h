#pragma once
// Links the genes by addition, scores every chromosome by relative error and keeps
// the statistics of the generation and the run's history.

#include <cstdint>
#include <span>

#include "genome/allocation.h"
#include "genome/settings.h"

namespace gep {

inline constexpr char ViableMark = 'T';
inline constexpr char InvalidMark = 'E';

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
  Buffer<char> bestProgram;       // pArrayMelhorPrograma, ChromosomeLength() symbols per row
};

// Fitness contributed by one fitness case with model value `model` (0 ... selectionRange):
// the relative error in per cent, clipped to the selection range, taken from the range;
// an error of at most `precision` per cent counts as none, and a model value of 0 scores 0.
double CaseFitness(double model, double target, double selectionRange, double precision);

// Linking by addition: adds one gene's value for each case to the chromosome's model
// output. A chromosome's output starts at 0.0 in every case and takes its genes in gene
// order.
// The gene's values are never the model output itself, as the compiler is told.
inline void LinkGene(std::span<const double> geneValues, std::span<double> modelOutput) {
#pragma GCC ivdep
  for (std::size_t i = 0; i < modelOutput.size(); ++i) modelOutput[i] += geneValues[i];
}

// Whether a model output equals HugeValue or is NaN in some case, which marks the
// chromosome "E". Such a sum stays so whatever is added to it, so testing once, after
// the last gene, finds what a test after every addition finds.
bool Overflows(std::span<const double> modelOutput);

// The fitness of a viable chromosome from its model output: 0.0 plus the case fitnesses
// in case order.
double ChromosomeFitness(const Settings& settings, std::span<const double> modelOutput);

// From the fitnesses in `stats`: the best chromosome (on a tie the later one), the
// average (the total times the reciprocal of the population size) and each viability
// (fitness over average, in pViability, which this requests) with their sum.
void ComputeStatistics(GenerationStats& stats);

// Stores row k of the history: best fitness, average fitness and the best chromosome,
// taken from `symbolic` (the population as text).
void RecordHistory(const Settings& settings, std::int32_t k, const GenerationStats& stats,
                   std::span<const char> symbolic, RunHistory& history);

}  // namespace gep
