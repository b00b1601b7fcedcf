#include "evaluation/fitness.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "evaluation/comparisons.h"

namespace gep {

double CaseFitness(double model, double target, double selectionRange, double precision) {
  // The relative error in per cent; its absolute value and the selects below give what
  // the rule's comparisons give (an error of -0 or 0 scores the whole range, an infinite
  // error nothing; a NaN error only comes from a NaN model value, which scores 0),
  // without branches, so that the cases of a chromosome overlap.
  const double error = std::fabs(((model - target) / target) * 100.0);
  const double counted = error > selectionRange ? selectionRange : (error <= precision ? 0.0 : error);
  return EqualOrNan(model, 0.0) ? 0.0 : selectionRange - counted;
}

bool Overflows(std::span<const double> modelOutput) {
  double overflow = 0.0;
  for (double sum : modelOutput) overflow = NoteOverflow(overflow, sum);
  return overflow != 0.0;
}

double ChromosomeFitness(const Settings& settings, std::span<const double> modelOutput) {
  assert(modelOutput.size() == settings.fitnessCases.size());
  // The case fitnesses of a block of cases first, in a loop without a chain between the
  // cases that the compiler vectorises, then their sum in case order.
  constexpr std::size_t Block = 16;
  double caseFitnesses[Block];
  double fitness = 0.0;
  for (std::size_t first = 0; first < modelOutput.size(); first += Block) {
    const std::size_t count = std::min(Block, modelOutput.size() - first);
    for (std::size_t i = 0; i < count; ++i) {
      caseFitnesses[i] = CaseFitness(modelOutput[first + i], settings.fitnessCases[first + i].target,
                                     settings.selectionRange, settings.precision);
    }
    for (std::size_t i = 0; i < count; ++i) fitness += caseFitnesses[i];
  }
  return fitness;
}

void ComputeStatistics(GenerationStats& stats) {
  const std::size_t population = stats.fitnesses.size();
  stats.bestIndex = 0;
  stats.bestFitness = 0.0;
  double total = 0.0;
  for (std::size_t c = 0; c < population; ++c) {
    const double fitness = stats.fitnesses[c];
    if (fitness >= stats.bestFitness) {
      stats.bestFitness = fitness;
      stats.bestIndex = static_cast<std::int32_t>(c);
    }
    total += fitness;
  }
  // Multiplied by the reciprocal of the population size, not divided by it: the two
  // differ in the last bit for some totals, and the runs' bytes follow the product.
  stats.averageFitness = total * (1.0 / static_cast<double>(population));

  stats.viability = Allocate<double>(BufferName::pViability, population);
  stats.viabilitySum = 0.0;
  for (std::size_t c = 0; c < population; ++c) {
    stats.viability[c] = stats.fitnesses[c] / stats.averageFitness;
    stats.viabilitySum += stats.viability[c];
  }
}

void RecordHistory(const Settings& settings, std::int32_t k, const GenerationStats& stats,
                   std::span<const char> symbolic, RunHistory& history) {
  const auto length = static_cast<std::size_t>(settings.ChromosomeLength());
  const auto row = static_cast<std::size_t>(k);
  history.bestFitness[row] = stats.bestFitness;
  history.averageFitness[row] = stats.averageFitness;
  const auto best = symbolic.subspan(static_cast<std::size_t>(stats.bestIndex) * length, length);
  std::copy(best.begin(), best.end(), history.bestProgram.begin() + static_cast<std::ptrdiff_t>(row * length));
}

}  // namespace gep
