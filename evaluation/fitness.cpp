#include "evaluation/fitness.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "evaluation/comparisons.h"

namespace gep {

namespace {

// The relative error in per cent, as an absolute value.
double CaseError(double model, double target) { return std::fabs(((model - target) / target) * 100.0); }

// The case fitness from the model value, its error and selectionRange - error, by
// selects alone: what the rule's comparisons give (an error of -0 or 0 scores the whole
// range, an error beyond the range +0 as range - range does, a NaN error only comes from
// a NaN model value, which scores 0). Without arithmetic of its own, a loop of it
// vectorises.
double ScoreOfError(double model, double error, double rangeLessError, double selectionRange, double precision) {
  double score = error <= precision ? selectionRange : rangeLessError;
  score = error > selectionRange ? 0.0 : score;
  score = model == 0.0 ? 0.0 : score;
  return model != model ? 0.0 : score;  // NaN
}

// The scores of `count` cases, in place of their range - error values.
void ScoreBlock(const double* __restrict model, const double* __restrict errors, double* __restrict scores,
                std::size_t count, double selectionRange, double precision) {
  for (std::size_t i = 0; i < count; ++i) {
    scores[i] = ScoreOfError(model[i], errors[i], scores[i], selectionRange, precision);
  }
}

// The fitness under the relative error: each block of cases (all of them when their count
// is fixed) their errors, then their scores, each in a loop without a branch that the
// compiler vectorises, then the sum in case order.
template <std::size_t Cases>
double RelativeFitness(const Settings& settings, std::span<const double> targets, std::span<const double> modelOutput) {
  constexpr std::size_t Block = Cases == AnyCaseCount ? 16 : Cases;
  const std::size_t cases = CaseCountOf<Cases>(modelOutput.size());
  double errors[Block];
  double scores[Block];
  const double range = settings.selectionRange;
  const double precision = settings.precision;
  double fitness = 0.0;
  for (std::size_t first = 0; first < cases; first += Block) {
    const std::size_t count = Cases == AnyCaseCount ? std::min(Block, cases - first) : Cases;
    const double* model = modelOutput.data() + first;
    const double* target = targets.data() + first;
    for (std::size_t i = 0; i < count; ++i) {
      errors[i] = CaseError(model[i], target[i]);
      scores[i] = range - errors[i];
    }
    ScoreBlock(model, errors, scores, count, range, precision);
    for (std::size_t i = 0; i < count; ++i) fitness += scores[i];
  }
  return fitness;
}

double AbsoluteFitness(const Settings& settings, std::span<const double> targets, std::span<const double> modelOutput) {
  double fitness = 0.0;
  for (std::size_t i = 0; i < modelOutput.size(); ++i) {
    fitness += AbsoluteCaseFitness(modelOutput[i], targets[i], settings.selectionRange, settings.precision);
  }
  return fitness;
}

double SquaredErrorSum(std::span<const double> targets, std::span<const double> modelOutput) {
  double sum = 0.0;
  for (std::size_t i = 0; i < modelOutput.size(); ++i) {
    const double error = modelOutput[i] - targets[i];
    sum += error * error;
  }
  return sum;
}

// The fitness of an output as it stands, by the settings' measure.
template <std::size_t Cases>
double MeasuredFitness(const Settings& settings, std::span<const double> targets, std::span<const double> modelOutput) {
  switch (settings.Measure()) {
    case FitnessMeasure::Relative:
      return RelativeFitness<Cases>(settings, targets, modelOutput);
    case FitnessMeasure::Absolute:
      return AbsoluteFitness(settings, targets, modelOutput);
    case FitnessMeasure::Rmse:
      return RmseFitness(targets, modelOutput, settings.MaximumFitness(targets.size()), settings.precision);
    case FitnessMeasure::R2:
      return R2Fitness(targets, modelOutput, settings.MaximumFitness(targets.size()), settings.precision);
  }
  return 0.0;
}

// The fitness of a + b*f, the output scaled by its own least-squares line.
double ScaledFitness(const Settings& settings, std::span<const double> targets, std::span<const double> modelOutput) {
  const LinearScaling scaling = ChromosomeScaling(targets, modelOutput);
  if (!IsUsable(scaling)) return 0.0;
  std::vector<double> scaled(modelOutput.size());
  ApplyLinearScaling(scaling, modelOutput, scaled);
  return MeasuredFitness<AnyCaseCount>(settings, targets, scaled);
}

}  // namespace

double AbsoluteCaseFitness(double model, double target, double selectionRange, double precision) {
  const double error = std::fabs(model - target);
  double score = error <= precision ? selectionRange : selectionRange - error;
  score = error > selectionRange ? 0.0 : score;
  return error != error ? 0.0 : score;  // NaN
}

double RmseFitness(std::span<const double> targets, std::span<const double> modelOutput, double maximum,
                   double precision) {
  assert(modelOutput.size() == targets.size());
  const double rmse = std::sqrt(SquaredErrorSum(targets, modelOutput) / static_cast<double>(targets.size()));
  if (rmse <= precision) return maximum;
  const double fitness = maximum / (1.0 + rmse);
  return fitness > 0.0 ? fitness : 0.0;  // an infinite or NaN error
}

double R2Fitness(std::span<const double> targets, std::span<const double> modelOutput, double maximum,
                 double precision) {
  assert(modelOutput.size() == targets.size());
  double mean = 0.0;
  for (double t : targets) mean += t;
  mean /= static_cast<double>(targets.size());
  double spread = 0.0;  // SStot
  for (double t : targets) spread += (t - mean) * (t - mean);
  const double unexplained = SquaredErrorSum(targets, modelOutput) / spread;  // 1 - R^2
  if (unexplained * 100.0 <= precision) return maximum;
  const double r2 = 1.0 - unexplained;
  if (r2 >= R2Floor) return maximum * r2;
  // Below the floor the score falls as 1 / (1 - R^2), from maximum x R2Floor at the floor.
  const double fitness = maximum * R2Floor * (1.0 - R2Floor) / unexplained;
  return fitness > 0.0 ? fitness : 0.0;  // an infinite or NaN error
}

LinearScaling ChromosomeScaling(std::span<const double> targets, std::span<const double> modelOutput) {
  return FitLinearScaling(modelOutput, targets);
}

double CaseFitness(double model, double target, double selectionRange, double precision) {
  const double error = CaseError(model, target);
  return ScoreOfError(model, error, selectionRange - error, selectionRange, precision);
}

template <std::size_t Cases>
double ChromosomeFitness(const Settings& settings, std::span<const double> targets,
                         std::span<const double> modelOutput) {
  assert(modelOutput.size() == targets.size());
  if (settings.Fitting() == ConstantFitting::LinearScaling) return ScaledFitness(settings, targets, modelOutput);
  return MeasuredFitness<Cases>(settings, targets, modelOutput);
}

template double ChromosomeFitness<AnyCaseCount>(const Settings&, std::span<const double>, std::span<const double>);
template double ChromosomeFitness<UnrolledCaseCount>(const Settings&, std::span<const double>,
                                                     std::span<const double>);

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

}  // namespace gep
