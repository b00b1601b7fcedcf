#include "evaluation/fitness.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "evaluation/comparisons.h"

namespace gep {
namespace {

// Links the genes of every chromosome still marked "T"; an overflowing sum marks it "E".
Buffer<double> LinkGenes(const Settings& settings, std::span<const double> geneValues, std::span<char> marks) {
  const auto cases = static_cast<std::size_t>(settings.FitnessCaseCount());
  const std::size_t chromosomeValues = static_cast<std::size_t>(settings.geneCount) * cases;
  Buffer<double> sums = Allocate<double>(BufferName::pResultadosMultigene, marks.size() * cases);
  for (std::size_t c = 0; c < marks.size(); ++c) {
    if (marks[c] != ViableMark) continue;
    if (!LinkByAddition(geneValues.subspan(c * chromosomeValues, chromosomeValues), sums.span().subspan(c * cases, cases))) {
      marks[c] = InvalidMark;
    }
  }
  return sums;
}

// 0.0 plus the case fitnesses in case order; 0 for a chromosome marked "E".
double ChromosomeFitness(const Settings& settings, std::span<const double> sums, char mark) {
  if (mark != ViableMark) return 0.0;
  double fitness = 0.0;
  for (std::size_t i = 0; i < sums.size(); ++i) {
    fitness += CaseFitness(sums[i], settings.fitnessCases[i].target, settings.selectionRange, settings.precision);
  }
  return fitness;
}

}  // namespace

bool LinkByAddition(std::span<const double> geneValues, std::span<double> sums) {
  const std::size_t cases = sums.size();
  assert(cases > 0 && geneValues.size() % cases == 0);
  std::fill(sums.begin(), sums.end(), 0.0);
  for (std::size_t first = 0; first < geneValues.size(); first += cases) {
    for (std::size_t i = 0; i < cases; ++i) sums[i] += geneValues[first + i];
  }
  // A sum that has reached HugeValue or NaN stays so whatever is added to it, so testing
  // each sum once, after all genes, finds what a test after every addition finds.
  bool overflow = false;
  for (double sum : sums) overflow |= IsOverflow(sum);
  return !overflow;
}

double CaseFitness(double model, double target, double selectionRange, double precision) {
  if (EqualOrNan(model, 0.0)) return 0.0;
  double error = ((model - target) / target) * 100.0;
  if (error < 0.0) error = -error;
  if (error > selectionRange) {
    error = selectionRange;
  } else if (LessEqualOrNan(error, precision)) {
    error = 0.0;
  }
  return selectionRange - error;
}

GenerationStats ComputeFitness(const Settings& settings, Buffer<double> geneValues, Buffer<char> marks) {
  const auto population = static_cast<std::size_t>(settings.populationSize);
  const auto cases = static_cast<std::size_t>(settings.FitnessCaseCount());
  assert(marks.size() == population);
  GenerationStats stats;
  stats.fitnesses = Allocate<double>(BufferName::pArrayFitnesses, population);
  stats.bestIndex = 0;
  Buffer<double> sums = LinkGenes(settings, geneValues, marks);
  geneValues.reset();

  stats.bestFitness = 0.0;
  for (std::size_t c = 0; c < population; ++c) {
    const double fitness = ChromosomeFitness(settings, sums.span().subspan(c * cases, cases), marks[c]);
    stats.fitnesses[c] = fitness;
    if (fitness >= stats.bestFitness) {  // ties go to the later chromosome
      stats.bestFitness = fitness;
      stats.bestIndex = static_cast<std::int32_t>(c);
    }
  }
  marks.reset();
  sums.reset();

  double total = 0.0;
  for (double fitness : stats.fitnesses) total += fitness;
  // Multiplied by the reciprocal of the population size, not divided by it: the two
  // differ in the last bit for some totals, and the runs' bytes follow the product.
  stats.averageFitness = total * (1.0 / static_cast<double>(population));

  stats.viability = Allocate<double>(BufferName::pViability, population);
  stats.viabilitySum = 0.0;
  for (std::size_t c = 0; c < population; ++c) {
    stats.viability[c] = stats.fitnesses[c] / stats.averageFitness;
    stats.viabilitySum += stats.viability[c];
  }
  return stats;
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
