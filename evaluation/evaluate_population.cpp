#include "evaluation/evaluate_population.h"

#include <algorithm>
#include <cassert>

namespace gep {

std::size_t LevelGridCells(const Settings& settings) {
  return static_cast<std::size_t>(settings.populationSize) * static_cast<std::size_t>(settings.geneCount) *
         static_cast<std::size_t>(settings.headLength + 1) * static_cast<std::size_t>(settings.TailLength());
}

PopulationEvaluator::PopulationEvaluator(const Settings& settings)
    : settings_(settings),
      codes_(settings.Symbols()),
      nodeValues_(static_cast<std::size_t>(settings.GeneLength()) * settings.fitnessCases.size()),
      known_(settings.FitnessCaseCount()) {
  for (const FitnessCase& fitnessCase : settings.fitnessCases) inputs_.push_back(fitnessCase.input);
}

bool PopulationEvaluator::EvaluateChromosome(std::span<const std::int32_t> chromosome, std::span<double> values) {
  const auto geneLength = static_cast<std::size_t>(settings_.GeneLength());
  const std::size_t cases = inputs_.size();
  for (std::size_t g = 0; g < static_cast<std::size_t>(settings_.geneCount); ++g) {
    const auto gene = chromosome.subspan(g * geneLength, geneLength);
    const std::int32_t length = ExpressionLength(gene, codes_);
    if (length == 0) return false;
    const auto expression = gene.first(static_cast<std::size_t>(length));
    const GeneKey key = KeyOf(expression);
    std::span<const double> geneValues;
    if (const auto knownGene = known_.Find(key)) {
      if (!knownGene->valid) return false;
      geneValues = knownGene->values;
    } else {
      const bool valid = EvaluateExpression(expression, codes_, inputs_, nodeValues_);
      geneValues = std::span<const double>(nodeValues_).first(cases);
      known_.Add(key, valid, geneValues);
      if (!valid) return false;
    }
    std::copy(geneValues.begin(), geneValues.end(), values.begin() + static_cast<std::ptrdiff_t>(g * cases));
  }
  return true;
}

GenerationStats PopulationEvaluator::Evaluate(std::span<const std::int32_t> codes) {
  const auto population = static_cast<std::size_t>(settings_.populationSize);
  const auto chromosomeLength = static_cast<std::size_t>(settings_.ChromosomeLength());
  const std::size_t chromosomeValues = static_cast<std::size_t>(settings_.geneCount) * inputs_.size();
  assert(codes.size() == population * chromosomeLength);

  Buffer<double> parseTreeNumerica = Allocate<double>(BufferName::pParseTreeNumerica, LevelGridCells(settings_));
  Buffer<double> geneValues = Allocate<double>(BufferName::pResultadosModelo, population * chromosomeValues);
  Buffer<char> marks = Allocate<char>(BufferName::pResultadosSimbolicos, population);
  for (std::size_t c = 0; c < population; ++c) {
    const bool viable = EvaluateChromosome(codes.subspan(c * chromosomeLength, chromosomeLength),
                                           geneValues.span().subspan(c * chromosomeValues, chromosomeValues));
    marks[c] = viable ? ViableMark : InvalidMark;
  }
  parseTreeNumerica.reset();
  return ComputeFitness(settings_, std::move(geneValues), std::move(marks));
}

std::optional<std::vector<double>> PopulationEvaluator::ModelOutput(std::span<const std::int32_t> chromosome) {
  assert(chromosome.size() == static_cast<std::size_t>(settings_.ChromosomeLength()));
  const std::size_t cases = inputs_.size();
  std::vector<double> geneValues(static_cast<std::size_t>(settings_.geneCount) * cases);
  if (!EvaluateChromosome(chromosome, geneValues)) return std::nullopt;
  std::vector<double> sums(cases);
  if (!LinkByAddition(geneValues, sums)) return std::nullopt;
  return sums;
}

}  // namespace gep
