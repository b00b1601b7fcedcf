#pragma once
// One generation's whole evaluation: every gene of every chromosome for all fitness
// cases, the viability marks, and the fitness statistics.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "evaluation/blocked_chromosome.h"
#include "evaluation/fitness.h"
#include "evaluation/gene_expression.h"
#include "evaluation/gene_value_cache.h"
#include "genome/gene_constants.h"
#include "genome/settings.h"

namespace gep {

// The number of cells of the level grid pParseTreeNumerica: population x genes x
// (head + 1) levels x tail columns (17150 for the default settings). The grid is
// requested every generation, where it was once filled, but nothing uses it.
std::size_t LevelGridCells(const Settings& settings);

// How the rows of the data are evaluated: each gene over all rows at once with its values
// kept by its codes, or each chromosome block of rows by block of rows with nothing kept
// and only its own model output held (BlockedChromosomeEvaluator).
enum class RowEvaluation { Whole, Blocked };

// Whole up to LargestWholeRowEvaluation rows, Blocked beyond.
RowEvaluation RowEvaluationFor(std::size_t rows);

// Evaluates the populations of one run, generation after generation, and keeps the
// values of the genes it has seen. A gene's values depend on its codes and the data
// alone, so an evaluator may serve several runs of the same settings and data one after another:
// each run then finds the genes the runs before it evaluated, and its outcome is the
// one it has with an evaluator of its own.
class PopulationEvaluator {
 public:
  // Each variable of the data is the value of its terminal (SymbolsOf) in each row.
  PopulationEvaluator(const Settings& settings, const DataSet& data, KeptGenes kept = KeptGenes::OneRun);
  // With the rows evaluated as `evaluation` says, whatever their count; the results are
  // the same either way.
  PopulationEvaluator(const Settings& settings, const DataSet& data, KeptGenes kept, RowEvaluation evaluation);

  // Whether the evaluator was built from these settings and data, and so can serve their runs.
  bool Serves(const Settings& settings, const DataSet& data) const {
    return settings_ == settings && variables_ == data.variables && targets_ == data.targets;
  }

  // One generation. `codes`: the population, chromosome-major, ChromosomeLength() codes
  // each. Requests pParseTreeNumerica, pResultadosModelo, pResultadosSimbolicos,
  // pArrayFitnesses, pResultadosMultigene and pViability in this order (with Blocked rows,
  // pResultadosMultigene holds one chromosome's model output at a time), releasing each
  // where the stages of the generation always released them. A chromosome is viable
  // ("T") unless one of its genes fails in some case or its linked sum overflows. Every
  // value must be a code of the symbol set (checked in debug builds); a gene that breaks
  // the head and tail rule, so that its expression would need codes beyond the gene,
  // makes its chromosome invalid.
  // For a run with constants, `constants` holds each gene's domain and constants: a gene
  // whose expression holds the constant terminal is evaluated with them, every time,
  // and never found among the known genes by its codes.
  GenerationStats Evaluate(std::span<const std::int32_t> codes, const GeneConstants* constants = nullptr);

  // The model output of one chromosome (its genes linked by addition) for each case, or
  // nothing when the chromosome is invalid. Requests no named buffer.
  // With constants, chromosome `c` of `constants` gives its genes' domains and constants.
  std::optional<std::vector<double>> ModelOutput(std::span<const std::int32_t> chromosome,
                                                 const GeneConstants* constants = nullptr, std::int32_t c = 0);

 private:
  // The key of a gene: a gene of at most GeneKeyCodes codes is keyed by all of them, so
  // that finding it needs no reading of its expression; a longer one by the codes its
  // expression uses. Sixteen codes must be readable from the gene's start.
  GeneKey KeyOfGene(const std::int32_t* gene) const;
  GeneKey KeyOfLongGene(const std::int32_t* gene) const;

  // The values of one gene for each case, found or evaluated; null when it fails in
  // some case or holds no expression. Sixteen codes must be readable from its start.
  const double* GeneValues(const std::int32_t* gene, GeneKey key);

  // The values of a gene not found among the known ones, evaluated and made known.
  const double* EvaluateGene(std::span<const std::int32_t> gene, GeneKey key);

  // The chromosome's model output: its genes, found or evaluated, linked by addition one
  // by one as they come. Stops and returns false at the first gene that fails; false as
  // well when the output overflows. `readableBeyond`: whether sixteen codes can be read
  // from the start of its last gene where it lies; if not, it is read from a padded copy.
  // The values of a gene of a run with constants: evaluated with its domain and
  // constants when its expression holds the constant terminal, else as GeneValues.
  const double* ConstantGeneValues(const std::int32_t* gene, GeneKey key, GeneConstantsView constants);

  template <std::size_t Cases>
  bool EvaluateChromosome(std::span<const std::int32_t> chromosome, bool readableBeyond,
                          std::span<double> modelOutput, const GeneConstants* constants = nullptr,
                          std::int32_t c = 0);

  // Every chromosome's mark and model output, then the fitnesses of the viable ones.
  template <std::size_t Cases>
  void EvaluateAll(std::span<const std::int32_t> codes, std::span<char> marks, std::span<double> modelOutputs,
                   std::span<double> fitnesses, const GeneConstants* constants);

  // Chromosome after chromosome, block by block: its mark, its model output in
  // `modelOutput` (one value a row), then its fitness from it.
  void EvaluateAllBlocked(std::span<const std::int32_t> codes, std::span<char> marks, std::span<double> modelOutput,
                          std::span<double> fitnesses, const GeneConstants* constants);

  Settings settings_;
  RowEvaluation evaluation_;
  // Derived once: each derivation from the settings builds the symbol set anew.
  std::size_t population_;
  std::size_t geneCount_;
  std::size_t geneLength_;
  std::size_t chromosomeLength_;
  std::size_t levelGridCells_;
  std::int32_t codeCount_;
  CodeTable codes_;
  std::vector<std::vector<double>> variables_;  // the data's columns, as Serves compares them
  LeafValues leaves_;                           // each terminal's value in each case
  std::vector<double> targets_;                 // the value an expression should have in each case
  std::vector<double> nodeValues_;  // every node of one gene, for every case (with Whole rows)
  // A chromosome whose last gene lies too close to the end of its codes for sixteen codes
  // to be read from its start, followed by codes of 0 up to that point: every gene's key
  // is read with whole-vector loads.
  std::vector<std::int32_t> paddedChromosome_;
  KeyLanes geneKeyMask_;           // keeps the codes of one gene
  std::vector<GeneKey> geneKeys_;  // the keys of one chromosome's genes
  GeneValueCache known_;               // with Whole rows
  BlockedChromosomeEvaluator blocked_;  // with Blocked rows
};

}  // namespace gep
