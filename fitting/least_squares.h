#pragma once
// Least squares on a chromosome's numeric constants: the constants its expressions read
// are moved by Levenberg-Marquardt (Eigen's) to bring its model output, row by row,
// closest to the targets in the sum of squares; the run then keeps them only when they
// score better under its own measure.

#include <cstdint>
#include <span>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "evaluation/gene_expression.h"
#include "fitting/search_stop.h"
#include "genome/data_set.h"
#include "genome/gene_constants.h"
#include "genome/settings.h"

namespace gep {

// One constant a chromosome's expressions read: constant `index` of gene `gene`.
struct ConstantPlace {
  std::int32_t gene = 0;
  std::int32_t index = 0;

  bool operator==(const ConstantPlace&) const = default;
};

// The constants chromosome `c` reads, each once, gene by gene and in the order its
// expression first reads them: the k-th constant leaf of a gene's expression reads the
// constant that place k of the gene's domain names. Constants no leaf reads do not
// change the model output, so they are no parameters of the fit.
std::vector<ConstantPlace> ReadConstantPlaces(std::span<const std::int32_t> chromosome, const CodeTable& table,
                                              const Settings& settings, const GeneConstants& constants,
                                              std::int32_t c);

// Levenberg-Marquardt stops after this many iterations (one Jacobian each), or after
// (n + 2) x this many model outputs for n constants, whichever comes first. Near a
// minimum it converges in a few iterations; further from one, more iterations buy
// little in one generation, since the best chromosome is carried to the next one by
// elitism and refined there again, while each iteration costs n + 1 model outputs.
inline constexpr std::int32_t MostFittingIterations = 20;

// What refining one chromosome did.
struct Refinement {
  bool kept = false;         // the refined constants scored better and replaced the old ones
  double fitness = 0.0;      // the chromosome's fitness afterwards (the old one when not kept)
  std::int64_t evaluations = 0;  // model outputs computed, the Jacobians' and the final score's included
};

// Refines the constants of chromosome `c` of `constants`, whose codes are `chromosome`
// and whose fitness is `fitness`, against the targets of the evaluator's data. The
// parameters start at the chromosome's own constants; a run with whole constants has
// the refined ones rounded to whole numbers. The refined constants are scored under the
// run's measure and kept only when their fitness is strictly higher than `fitness`; else
// the chromosome keeps its old constants (and its fitness). A chromosome that reads no
// constant or has fewer rows than constants read is left as it is, with no evaluation;
// one that is invalid with its old constants after the one evaluation that shows it.
// Once `stop` says so, no further iteration is made: the constants reached so far are
// scored and kept as above.
class LeastSquaresFitter {
 public:
  LeastSquaresFitter(const Settings& settings, const DataSet& data);

  Refinement Refine(PopulationEvaluator& evaluator, std::span<const std::int32_t> chromosome,
                    GeneConstants& constants, std::int32_t c, double fitness,
                    const SearchStop& stop = {}) const;

 private:
  Settings settings_;
  CodeTable table_;
  std::vector<double> targets_;
};

}  // namespace gep
