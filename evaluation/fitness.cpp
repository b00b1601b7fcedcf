#include "evaluation/fitness.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "evaluation/comparisons.h"
#include "genome/run_constants.h"

namespace gep {
namespace {

Buffer<double> LinkGenes(const EvaluationResults& results, std::span<char> marks) {
  Buffer<double> sums = Allocate<double>("pResultadosMultigene", PopulationSize * FitnessCaseCount);
  // A sum that has reached positive infinity or NaN stays there whatever is added to
  // it, so testing each case's sum once, after all seven genes, marks exactly the
  // chromosomes that a test after every addition marks; the sums of the others are
  // the same additions in the same order. Nothing reads the sums of an "E" chromosome.
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    if (marks[c] != ViableMark) continue;
    double* chromosomeSums = sums.data() + c * FitnessCaseCount;
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      const double* geneValues = results.model.data() + (c * GeneCount + g) * FitnessCaseCount;
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) chromosomeSums[i] += geneValues[i];
    }
    for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
      if (IsOverflow(chromosomeSums[i])) marks[c] = InvalidMark;
    }
  }
  return sums;
}

}  // namespace

double CaseFitness(double m, double t) {
  // The relative error in percent, clipped to SelectionRange. The absolute value and the
  // minimum give what the rule's comparisons give (an error of -0 or 0 scores 20, an
  // infinite error scores 0), without branches, so the ten cases vectorise.
  const double error = std::min(std::fabs(((m - t) / t) * 100.0), SelectionRange);
  return EqualOrNan(m, 0.0) ? 0.0 : SelectionRange - error;
}

GenerationStats ComputeFitness(EvaluationResults results) {
  GenerationStats stats;
  stats.fitnesses = Allocate<double>("pArrayFitnesses", PopulationSize);
  stats.bestIndex = 0;
  Buffer<double> sums = LinkGenes(results, results.marks);
  results.model.reset();

  stats.bestFitness = 0.0;
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    double fitness = 0.0;
    if (results.marks[c] == ViableMark) {
      // The ten terms side by side (their divisions overlap), then added in case order.
      std::array<double, FitnessCaseCount> terms;
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
        terms[i] = CaseFitness(sums[c * FitnessCaseCount + i], FitnessCaseTargets[i]);
      }
      for (double term : terms) fitness += term;
    }
    stats.fitnesses[c] = fitness;
    if (fitness >= stats.bestFitness) {
      stats.bestFitness = fitness;
      stats.bestIndex = c;
    }
  }
  results.marks.reset();
  sums.reset();

  double total = 0.0;
  for (double fitness : stats.fitnesses) total += fitness;
  stats.averageFitness = total * 0.02;

  stats.viability = Allocate<double>("pViability", PopulationSize);
  stats.viabilitySum = 0.0;
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    stats.viability[c] = stats.fitnesses[c] / stats.averageFitness;
    stats.viabilitySum += stats.viability[c];
  }
  return stats;
}

void RecordHistory(std::int32_t k, const GenerationStats& stats, std::span<const char> symbolic,
                   RunHistory& history) {
  history.bestFitness[k] = stats.bestFitness;
  history.averageFitness[k] = stats.averageFitness;
  const auto best = symbolic.subspan(static_cast<std::size_t>(stats.bestIndex) * ChromosomeLength, ChromosomeLength);
  std::copy(best.begin(), best.end(), history.bestProgram.begin() + k * ChromosomeLength);
}

}  // namespace gep
