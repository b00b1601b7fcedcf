#pragma once
// Links the genes by addition, scores every chromosome by the run's error measure
// (relative, absolute, RMSE or R^2, after linear scaling when the run has it) and keeps
// the statistics of the generation and the run's history.

#include <algorithm>
#include <cstdint>
#include <span>

#include "evaluation/case_pairs.h"
#include "evaluation/comparisons.h"
#include "evaluation/linear_scaling.h"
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

// Fitness contributed by one fitness case with model value `model` (0 ... selectionRange):
// the relative error in per cent, clipped to the selection range, taken from the range;
// an error of at most `precision` per cent counts as none, and a model value of 0 scores 0.
double CaseFitness(double model, double target, double selectionRange, double precision);

// Fitness contributed by one case under the absolute error |model - target|, in the
// target's units (0 ... selectionRange): the error clipped to the selection range, taken
// from the range; an error of at most `precision` counts as none. A NaN model value scores 0.
double AbsoluteCaseFitness(double model, double target, double selectionRange, double precision);

// The R^2 below which a program scores maximum x R2Floor x (1 - R2Floor) / (1 - R^2): a
// small positive score that still falls as the error grows, so that every program with a
// finite error is ranked, those no better than the targets' mean included, and a first
// population of such programs is not drawn again.
inline constexpr double R2Floor = 1e-9;

// The fitness of model outputs that measure the whole program at once, out of `maximum`
// (the maximum fitness). RMSE: maximum / (1 + RMSE), the maximum itself when RMSE is at
// most `precision` (in the target's units). R^2 = 1 - SSres/SStot (SStot about the
// targets' mean): maximum x R^2 from R2Floor on, below it as R2Floor tells, the maximum
// itself when 1 - R^2 is at most `precision` per cent. Either measure gives every program
// of a finite error a score above 0; outputs that give no number (an infinite error) score 0.
double RmseFitness(std::span<const double> targets, std::span<const double> modelOutput, double maximum,
                   double precision);
double R2Fitness(std::span<const double> targets, std::span<const double> modelOutput, double maximum,
                 double precision);

// Linking by addition: a chromosome's model output starts at 0.0 in every case and takes
// its genes' values in gene order. With the case count fixed (and even) the sums are
// held as case pairs, which the compiler keeps in registers from the first gene to the
// last; otherwise they are summed in the model output itself.
template <std::size_t Cases = AnyCaseCount>
class GeneLinker {
 public:
  explicit GeneLinker(std::span<double> modelOutput) : output_(modelOutput) {
    if constexpr (!Paired) std::fill(output_.begin(), output_.end(), 0.0);
  }

  void Add(const double* __restrict geneValues) {
    if constexpr (Paired) {
      for (std::size_t i = 0; i < Cases / 2; ++i) pairs_[i] += LoadPair(geneValues + 2 * i);
    } else {
      double* __restrict sums = output_.data();
      for (std::size_t i = 0; i < output_.size(); ++i) sums[i] += geneValues[i];
    }
  }
  void Add(std::span<const double> geneValues) { Add(geneValues.data()); }

  // Puts the sums in the model output; call it once, after the last gene.
  void Finish() {
    if constexpr (Paired) {
      for (std::size_t i = 0; i < Cases / 2; ++i) StorePair(output_.data() + 2 * i, pairs_[i]);
    }
  }

 private:
  static constexpr bool Paired = Cases != AnyCaseCount && Cases % 2 == 0;

  std::span<double> output_;
  CasePair pairs_[Paired ? Cases / 2 : 1] = {};
};

// Whether a model output equals HugeValue or is NaN in some case, which marks the
// chromosome "E". Such a sum stays so whatever is added to it, so testing once, after
// the last gene, finds what a test after every addition finds.
template <std::size_t Cases = AnyCaseCount>
bool Overflows(std::span<const double> modelOutput) {
  double overflow = 0.0;
  const std::size_t cases = CaseCountOf<Cases>(modelOutput.size());
  for (std::size_t i = 0; i < cases; ++i) overflow = NoteOverflow(overflow, modelOutput[i]);
  return overflow != 0.0;
}

// The fitness of a viable chromosome from its model output against the data's targets,
// by the settings' measure: for the relative and the absolute error 0.0 plus the case
// fitnesses in case order; for RMSE and R^2 as RmseFitness and R2Fitness. With linear
// scaling the output is first replaced by a + b*f (ChromosomeScaling); outputs without
// finite a and b score 0. Made for AnyCaseCount and UnrolledCaseCount.
template <std::size_t Cases = AnyCaseCount>
double ChromosomeFitness(const Settings& settings, std::span<const double> targets,
                         std::span<const double> modelOutput);

// The a and b that linear scaling gives a chromosome's model output on these targets:
// the closed-form least-squares line (FitLinearScaling). A run with linear scaling scores
// a + b*f, and its program is that formula.
LinearScaling ChromosomeScaling(std::span<const double> targets, std::span<const double> modelOutput);

// From the fitnesses in `stats`: the best chromosome (on a tie the later one), the
// average (the total times the reciprocal of the population size) and each viability
// (fitness over average, in pViability, which this requests) with their sum.
void ComputeStatistics(GenerationStats& stats);

}  // namespace gep
