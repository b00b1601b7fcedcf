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

// The model output of one chromosome for each case: 0.0 plus the values of its genes
// (`geneValues`: gene by gene, sums.size() values each) added in gene order. Returns
// false when a sum equals HugeValue or is NaN, which marks the chromosome "E".
bool LinkByAddition(std::span<const double> geneValues, std::span<double> sums);

// From the gene values (pResultadosModelo: gene g of chromosome c for case i at
// (c x geneCount + g) x caseCount + i, read only for chromosomes marked "T") and the
// marks (pResultadosSimbolicos): links the genes, scores every chromosome and computes
// the statistics. Releases the gene values after linking and the marks after scoring.
GenerationStats ComputeFitness(const Settings& settings, Buffer<double> geneValues, Buffer<char> marks);

// Stores row k of the history: best fitness, average fitness and the best chromosome,
// taken from `symbolic` (the population as text).
void RecordHistory(const Settings& settings, std::int32_t k, const GenerationStats& stats,
                   std::span<const char> symbolic, RunHistory& history);

}  // namespace gep
