// Eigen's vectorised reductions (the norms Levenberg-Marquardt takes) peel a prefix of
// scalars up to the data's first aligned address, so the order of their sums could follow
// the allocator, which differs in sanitizer builds. Unvectorised, every build sums in one
// order and a run gives the same bytes everywhere; no other file includes Eigen.
#define EIGEN_DONT_VECTORIZE
#include "fitting/least_squares.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include "evaluation/fitness.h"

namespace gep {
namespace {

// The residual of every row of a model output that is invalid or not finite: far beyond
// any real one, so that Levenberg-Marquardt rejects a step that lands there, yet finite,
// so that its norms stay numbers.
constexpr double InvalidResidual = 1e150;

// The constants of one chromosome as Levenberg-Marquardt's parameters, and its model
// output less the targets as the residuals. Every model output is counted. Copied by
// NumericalDiff, so it holds its state through pointers.
class ConstantResiduals {
 public:
  using Scalar = double;
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

  ConstantResiduals(PopulationEvaluator& evaluator, std::span<const std::int32_t> chromosome,
                    const std::vector<ConstantPlace>& places, std::span<const double> targets, GeneConstants& trial,
                    std::int64_t& evaluations, bool& lastValid)
      : evaluator_(&evaluator),
        chromosome_(chromosome),
        places_(&places),
        targets_(targets),
        trial_(&trial),
        evaluations_(&evaluations),
        lastValid_(&lastValid) {}

  int inputs() const { return static_cast<int>(places_->size()); }
  int values() const { return static_cast<int>(targets_.size()); }

  int operator()(const Eigen::VectorXd& parameters, Eigen::VectorXd& residuals) const {
    const std::optional<std::vector<double>> output = OutputAt(parameters);
    for (std::size_t row = 0; row < targets_.size(); ++row) {
      const double residual = output ? (*output)[row] - targets_[row] : InvalidResidual;
      residuals[static_cast<Eigen::Index>(row)] = std::isfinite(residual) ? residual : InvalidResidual;
    }
    return 0;
  }

  // The model output with `parameters` in the constants' places; nothing when invalid.
  std::optional<std::vector<double>> OutputAt(const Eigen::VectorXd& parameters) const {
    for (std::size_t i = 0; i < places_->size(); ++i) {
      const ConstantPlace place = (*places_)[i];
      trial_->Constants(0, place.gene)[static_cast<std::size_t>(place.index)] =
          parameters[static_cast<Eigen::Index>(i)];
    }
    ++*evaluations_;
    std::optional<std::vector<double>> output = evaluator_->ModelOutput(chromosome_, trial_, 0);
    *lastValid_ = output.has_value();
    return output;
  }

 private:
  PopulationEvaluator* evaluator_;
  std::span<const std::int32_t> chromosome_;
  const std::vector<ConstantPlace>* places_;
  std::span<const double> targets_;
  GeneConstants* trial_;
  std::int64_t* evaluations_;
  bool* lastValid_;  // whether the last model output was valid
};

}  // namespace

std::vector<ConstantPlace> ReadConstantPlaces(std::span<const std::int32_t> chromosome, const CodeTable& table,
                                              const Settings& settings, const GeneConstants& constants,
                                              std::int32_t c) {
  std::vector<ConstantPlace> places;
  if (constants.Empty() || table.constantCode == 0) return places;
  const auto geneLength = static_cast<std::size_t>(settings.GeneLength());
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    const auto gene = chromosome.subspan(static_cast<std::size_t>(g) * geneLength, geneLength);
    const auto expression = gene.first(static_cast<std::size_t>(ExpressionLength(gene, table)));
    const auto leaves = std::count(expression.begin(), expression.end(), table.constantCode);
    const std::span<const std::int32_t> domain = constants.Domain(c, g);
    const std::size_t firstOfGene = places.size();
    for (std::size_t k = 0; k < static_cast<std::size_t>(leaves); ++k) {
      const ConstantPlace place{g, domain[k]};
      if (std::find(places.begin() + static_cast<std::ptrdiff_t>(firstOfGene), places.end(), place) == places.end()) {
        places.push_back(place);
      }
    }
  }
  return places;
}

LeastSquaresFitter::LeastSquaresFitter(const Settings& settings, const DataSet& data)
    : settings_(settings), table_(SymbolsOf(settings, data)), targets_(data.targets) {}

Refinement LeastSquaresFitter::Refine(PopulationEvaluator& evaluator, std::span<const std::int32_t> chromosome,
                                      GeneConstants& constants, std::int32_t c, double fitness,
                                      const SearchStop& stop) const {
  Refinement refinement{false, fitness, 0};
  const std::vector<ConstantPlace> places = ReadConstantPlaces(chromosome, table_, settings_, constants, c);
  if (places.empty() || places.size() > targets_.size()) return refinement;

  GeneConstants trial(settings_, 1);
  trial.CopyChromosome(constants, c, 0);
  Eigen::VectorXd parameters(static_cast<Eigen::Index>(places.size()));
  for (std::size_t i = 0; i < places.size(); ++i) {
    parameters[static_cast<Eigen::Index>(i)] = trial.Constants(0, places[i].gene)[static_cast<std::size_t>(places[i].index)];
  }

  bool lastValid = false;
  const ConstantResiduals residuals(evaluator, chromosome, places, targets_, trial, refinement.evaluations, lastValid);
  Eigen::NumericalDiff<ConstantResiduals> differences(residuals);
  Eigen::LevenbergMarquardt<Eigen::NumericalDiff<ConstantResiduals>> solver(differences);
  solver.parameters.maxfev = MostFittingIterations * static_cast<Eigen::Index>(places.size() + 2);
  // The first model output is at the old constants: with them invalid there is no
  // descent to follow.
  auto status = solver.minimizeInit(parameters);
  if (status == Eigen::LevenbergMarquardtSpace::ImproperInputParameters || !lastValid) return refinement;
  for (std::int32_t iteration = 0; iteration < MostFittingIterations && !stop.Now(); ++iteration) {
    status = solver.minimizeOneStep(parameters);
    if (status != Eigen::LevenbergMarquardtSpace::Running) break;
  }

  if (settings_.wholeConstants) {
    for (Eigen::Index i = 0; i < parameters.size(); ++i) parameters[i] = std::round(parameters[i]);
  }
  const std::optional<std::vector<double>> output = residuals.OutputAt(parameters);
  if (!output) return refinement;
  const double refitted = ChromosomeFitness<AnyCaseCount>(settings_, targets_, *output);
  if (!(refitted > fitness)) return refinement;
  constants.CopyChromosome(trial, 0, c);
  refinement.kept = true;
  refinement.fitness = refitted;
  return refinement;
}

}  // namespace gep
