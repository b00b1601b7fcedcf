#pragma once
// One generation's whole evaluation: every gene of every chromosome for all fitness
// cases, the viability marks, and the fitness statistics.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "evaluation/fitness.h"
#include "evaluation/gene_expression.h"
#include "evaluation/gene_value_cache.h"
#include "genome/settings.h"

namespace gep {

// The number of cells of the level grid pParseTreeNumerica: population x genes x
// (head + 1) levels x tail columns (17150 for the default settings). The grid is
// requested every generation, where it was once filled, but nothing uses it.
std::size_t LevelGridCells(const Settings& settings);

// Evaluates the populations of one run, generation after generation, and keeps the
// values of the genes it has seen.
class PopulationEvaluator {
 public:
  explicit PopulationEvaluator(const Settings& settings);

  // One generation. `codes`: the population, chromosome-major, ChromosomeLength() codes
  // each. Requests pParseTreeNumerica, pResultadosModelo and pResultadosSimbolicos
  // (releasing the grid once every gene is evaluated), then, computing fitness,
  // pArrayFitnesses, pResultadosMultigene and pViability. A chromosome is viable ("T")
  // unless one of its genes fails in some case or its linked sum overflows.
  GenerationStats Evaluate(std::span<const std::int32_t> codes);

  // The model output of one chromosome (its genes linked by addition) for each case, or
  // nothing when the chromosome is invalid. Requests no named buffer.
  std::optional<std::vector<double>> ModelOutput(std::span<const std::int32_t> chromosome);

 private:
  // Writes the values of each gene of the chromosome (geneCount x caseCount) into
  // `values`, gene by gene; stops and returns false at the first gene that fails.
  bool EvaluateChromosome(std::span<const std::int32_t> chromosome, std::span<double> values);

  Settings settings_;
  CodeTable codes_;
  std::vector<double> inputs_;      // the terminal's value in each case
  std::vector<double> nodeValues_;  // every node of one gene, for every case
  GeneValueCache known_;
};

}  // namespace gep
