#include "evaluation/evaluate_population.h"

#include <algorithm>
#include <cassert>

namespace gep {
namespace {

// Whether every value is a code 1 ... codeCount: what the evaluator requires (the
// generator and the operators write nothing else), checked in debug builds.
[[maybe_unused]] bool AllCodesOf(std::span<const std::int32_t> values, std::int32_t codeCount) {
  bool outside = false;
  for (std::int32_t value : values) outside |= static_cast<std::uint32_t>(value - 1) >= static_cast<std::uint32_t>(codeCount);
  return !outside;
}

}  // namespace

std::size_t LevelGridCells(const Settings& settings) {
  return static_cast<std::size_t>(settings.populationSize) * static_cast<std::size_t>(settings.geneCount) *
         static_cast<std::size_t>(settings.headLength + 1) * static_cast<std::size_t>(settings.TailLength());
}

PopulationEvaluator::PopulationEvaluator(const Settings& settings)
    : settings_(settings),
      population_(static_cast<std::size_t>(settings.populationSize)),
      geneCount_(static_cast<std::size_t>(settings.geneCount)),
      geneLength_(static_cast<std::size_t>(settings.GeneLength())),
      chromosomeLength_(geneCount_ * geneLength_),
      levelGridCells_(LevelGridCells(settings)),
      codeCount_(settings.Symbols().SymbolCount()),
      codes_(settings.Symbols()),
      nodeValues_(static_cast<std::size_t>(settings.GeneLength()) * settings.fitnessCases.size()),
      known_(settings.FitnessCaseCount()) {
  for (const FitnessCase& fitnessCase : settings.fitnessCases) inputs_.push_back(fitnessCase.input);
}

GeneKey PopulationEvaluator::KeyOfGene(std::span<const std::int32_t> gene) const {
  if (gene.size() <= GeneKeyCodes) return KeyOf(gene);
  const std::int32_t length = ExpressionLength(gene, codes_);
  return length == 0 ? NoGeneKey : KeyOf(gene.first(static_cast<std::size_t>(length)));
}

std::span<const double> PopulationEvaluator::GeneValues(std::span<const std::int32_t> gene) {
  const std::size_t cases = inputs_.size();
  const GeneKey key = KeyOfGene(gene);
  if (const GeneValueCache::KnownGene known = known_.Find(key); known.found) {
    return known.values != nullptr ? std::span<const double>(known.values, cases) : std::span<const double>{};
  }
  const std::int32_t length = ExpressionLength(gene, codes_);
  if (length == 0) return {};
  const bool valid = EvaluateExpression(gene.first(static_cast<std::size_t>(length)), codes_, inputs_, nodeValues_);
  const auto values = std::span<const double>(nodeValues_).first(cases);
  known_.Add(key, valid, values);
  return valid ? values : std::span<const double>{};
}

bool PopulationEvaluator::EvaluateChromosome(std::span<const std::int32_t> chromosome,
                                             std::span<double> modelOutput) {
  assert(AllCodesOf(chromosome, codeCount_));
  std::fill(modelOutput.begin(), modelOutput.end(), 0.0);
  for (std::size_t g = 0; g < geneCount_; ++g) {
    const std::span<const double> geneValues = GeneValues(chromosome.subspan(g * geneLength_, geneLength_));
    if (geneValues.empty()) return false;
    // Used at once: a later gene added to the cache may take this gene's place.
    LinkGene(geneValues, modelOutput);
  }
  return !Overflows(modelOutput);
}

GenerationStats PopulationEvaluator::Evaluate(std::span<const std::int32_t> codes) {
  const std::size_t cases = inputs_.size();
  assert(codes.size() == population_ * chromosomeLength_);

  // The level grid and the gene values are requested where they were once filled; the
  // genes are now evaluated from their codes and linked as they come, so neither is used.
  Buffer<double> parseTreeNumerica = Allocate<double>(BufferName::pParseTreeNumerica, levelGridCells_);
  Buffer<double> geneValues = Allocate<double>(BufferName::pResultadosModelo, population_ * geneCount_ * cases);
  Buffer<char> marks = Allocate<char>(BufferName::pResultadosSimbolicos, population_);
  parseTreeNumerica.reset();

  GenerationStats stats;
  stats.fitnesses = Allocate<double>(BufferName::pArrayFitnesses, population_);
  Buffer<double> modelOutputs = Allocate<double>(BufferName::pResultadosMultigene, population_ * cases);
  for (std::size_t c = 0; c < population_; ++c) {
    const bool viable = EvaluateChromosome(codes.subspan(c * chromosomeLength_, chromosomeLength_),
                                           modelOutputs.span().subspan(c * cases, cases));
    marks[c] = viable ? ViableMark : InvalidMark;
  }
  geneValues.reset();

  for (std::size_t c = 0; c < population_; ++c) {
    stats.fitnesses[c] =
        marks[c] == ViableMark ? ChromosomeFitness(settings_, modelOutputs.span().subspan(c * cases, cases)) : 0.0;
  }
  marks.reset();
  modelOutputs.reset();
  ComputeStatistics(stats);
  return stats;
}

std::optional<std::vector<double>> PopulationEvaluator::ModelOutput(std::span<const std::int32_t> chromosome) {
  assert(chromosome.size() == chromosomeLength_);
  std::vector<double> modelOutput(inputs_.size());
  if (!EvaluateChromosome(chromosome, modelOutput)) return std::nullopt;
  return modelOutput;
}

}  // namespace gep
