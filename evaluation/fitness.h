#pragma once
// Links the genes by addition, scores every chromosome by relative error and keeps
// the statistics of the generation and the run's history.

#include <algorithm>
#include <cstdint>
#include <span>

#include "evaluation/case_pairs.h"
#include "evaluation/comparisons.h"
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

// The fitness of a viable chromosome from its model output against the data's targets:
// 0.0 plus the case fitnesses in case order. Made for AnyCaseCount and UnrolledCaseCount.
template <std::size_t Cases = AnyCaseCount>
double ChromosomeFitness(const Settings& settings, std::span<const double> targets,
                         std::span<const double> modelOutput);

// From the fitnesses in `stats`: the best chromosome (on a tie the later one), the
// average (the total times the reciprocal of the population size) and each viability
// (fitness over average, in pViability, which this requests) with their sum.
void ComputeStatistics(GenerationStats& stats);

}  // namespace gep
