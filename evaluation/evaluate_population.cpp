/*
 * Scores a population by evaluating each chromosome's genes from their codes, summing them into
 * one model output value per row, and computing fitness for the viable chromosomes. For up to
 * LargestWholeRowEvaluation rows, each gene gets a key from its codes. A key found in known_
 * supplies the gene's values without evaluation, and a gene evaluated afresh is added to known_.
 * For more rows, chromosomes go to BlockedChromosomeEvaluator and nothing is kept. Genes whose
 * expression holds a constant are evaluated every time with their chromosome's constants. Evaluate
 * also requests the named generation buffers around this work.
 */
#include "evaluation/evaluate_population.h"

#include <algorithm>
#include <cassert>

namespace gep {
namespace {

// Whether every value is a code 1 ... codeCount: what the evaluator requires (the
// generator and the operators write nothing else), checked in debug builds.
[[maybe_unused]] bool AllCodesOf(std::span<const std::int32_t> values, std::int32_t codeCount) {
  bool outside = false;
  // Subtracting 1 and comparing as unsigned catches both ends in one test: with codeCount 20, a
  // value of 0 wraps to 4294967295 and a value of 21 becomes 20, and both are >= 20.
  for (std::int32_t value : values) outside |= static_cast<std::uint32_t>(value - 1) >= static_cast<std::uint32_t>(codeCount);
  return !outside;
}

}  // namespace

// Worked example: 100 chromosomes of 3 genes with head 7 and tail 8 give 100·3·8·8 = 19,200 cells.
std::size_t LevelGridCells(const Settings& settings) {
  return static_cast<std::size_t>(settings.populationSize) * static_cast<std::size_t>(settings.geneCount) *
         static_cast<std::size_t>(settings.headLength + 1) * static_cast<std::size_t>(settings.TailLength());
}

// 500 rows still take the whole-row path with the gene cache, while 501 rows go block by block.
RowEvaluation RowEvaluationFor(std::size_t rows) {
  return rows <= LargestWholeRowEvaluation ? RowEvaluation::Whole : RowEvaluation::Blocked;
}

PopulationEvaluator::PopulationEvaluator(const Settings& settings, const DataSet& data, KeptGenes kept)
    : PopulationEvaluator(settings, data, kept, RowEvaluationFor(data.RowCount())) {}

// nodeValues_ and known_ get room only for the whole-row path. paddedChromosome_ is sized so that
// reading GeneKeyCodes codes from the last gene's start stays inside it even when genes are
// shorter than that; its tail past the chromosome stays 0.
PopulationEvaluator::PopulationEvaluator(const Settings& settings, const DataSet& data, KeptGenes kept,
                                         RowEvaluation evaluation)
    : settings_(settings),
      evaluation_(evaluation),
      population_(static_cast<std::size_t>(settings.populationSize)),
      geneCount_(static_cast<std::size_t>(settings.geneCount)),
      geneLength_(static_cast<std::size_t>(settings.GeneLength())),
      chromosomeLength_(geneCount_ * geneLength_),
      levelGridCells_(LevelGridCells(settings)),
      codeCount_(SymbolsOf(settings, data).SymbolCount()),
      codes_(SymbolsOf(settings, data)),
      variables_(data.variables),
      leaves_(codes_, data.variables),
      targets_(data.targets),
      nodeValues_(evaluation == RowEvaluation::Whole ? static_cast<std::size_t>(settings.GeneLength()) * data.RowCount()
                                                     : 0),
      paddedChromosome_(chromosomeLength_ - geneLength_ + std::max(geneLength_, GeneKeyCodes), 0),
      geneKeyMask_(KeyMaskOf(geneLength_)),
      geneKeys_(geneCount_),
      known_(evaluation == RowEvaluation::Whole ? static_cast<std::int32_t>(data.RowCount()) : 0, kept),
      blocked_(geneCount_, geneLength_) {}

// The key covers only the expression's codes, so codes past the expression never change it. A gene
// without an expression gets NoGeneKey.
GeneKey PopulationEvaluator::KeyOfLongGene(const std::int32_t* gene) const {
  const std::int32_t length = ExpressionLength(std::span(gene, geneLength_), codes_);
  return length == 0 ? NoGeneKey : KeyOf(std::span(gene, static_cast<std::size_t>(length)));
}

// Short genes are keyed from a window of GeneKeyCodes codes at the gene's start, which is why
// EvaluateChromosome pads a chromosome whose window would run past the readable codes.
inline GeneKey PopulationEvaluator::KeyOfGene(const std::int32_t* gene) const {
  return geneLength_ <= GeneKeyCodes ? KeyOfSixteen(gene, geneKeyMask_) : KeyOfLongGene(gene);
}

inline const double* PopulationEvaluator::GeneValues(const std::int32_t* gene, GeneKey key) {
  if (const GeneValueCache::KnownGene known = known_.Find(key); known.found) return known.values;
  return EvaluateGene(std::span(gene, geneLength_), key);
}

// The gene is added to known_ whether it is valid or not, together with its validity, so a key
// found later needs no evaluation either way. An invalid gene returns null, which rejects the
// chromosome.
const double* PopulationEvaluator::EvaluateGene(std::span<const std::int32_t> gene, GeneKey key) {
  const std::int32_t length = ExpressionLength(gene, codes_);
  if (length == 0) return nullptr;
  const bool valid = EvaluateExpression(gene.first(static_cast<std::size_t>(length)), codes_, leaves_, nodeValues_);
  known_.Add(key, valid, std::span<const double>(nodeValues_).first(leaves_.CaseCount()));
  return valid ? nodeValues_.data() : nullptr;
}

const double* PopulationEvaluator::ConstantGeneValues(const std::int32_t* gene, GeneKey key,
                                                     GeneConstantsView constants) {
  const std::span<const std::int32_t> codes(gene, geneLength_);
  const std::int32_t length = ExpressionLength(codes, codes_);
  if (length == 0) return nullptr;
  const auto expression = codes.first(static_cast<std::size_t>(length));
  // A gene without a constant depends on its codes alone and goes through the cache. A gene with
  // one is evaluated with this chromosome's constants and is never added to known_.
  if (!HoldsConstant(expression, codes_)) return GeneValues(gene, key);
  return EvaluateExpression(expression, codes_, leaves_, constants, nodeValues_) ? nodeValues_.data() : nullptr;
}

template <std::size_t Cases>
bool PopulationEvaluator::EvaluateChromosome(std::span<const std::int32_t> chromosome, bool readableBeyond,
                                             std::span<double> modelOutput, const GeneConstants* constants,
                                             std::int32_t c) {
  assert(AllCodesOf(chromosome, codeCount_));
  const std::int32_t* genes = chromosome.data();
  // Codes are read in place when the window after the last gene's start lies within the caller's
  // span; otherwise they are read from the zero-padded copy.
  if (!readableBeyond) {
    std::copy(chromosome.begin(), chromosome.end(), paddedChromosome_.begin());
    genes = paddedChromosome_.data();
  }
  // Every gene's key first, then the lookups: with no key to compute between them, the
  // processor loads the places side by side rather than one after the other
  // (BM_FindChromosomeGenes).
  for (std::size_t g = 0; g < geneCount_; ++g) geneKeys_[g] = KeyOfGene(genes + g * geneLength_);
  // An invalid gene returns before Finish, leaving modelOutput partly summed. EvaluateAll then
  // gives that chromosome fitness 0.0, and ModelOutput returns nullopt.
  GeneLinker<Cases> linker(modelOutput);
  for (std::size_t g = 0; g < geneCount_; ++g) {
    const auto gene = static_cast<std::int32_t>(g);
    const double* geneValues =
        constants == nullptr
            ? GeneValues(genes + g * geneLength_, geneKeys_[g])
            : ConstantGeneValues(genes + g * geneLength_, geneKeys_[g],
                                 {constants->Domain(c, gene), constants->Constants(c, gene)});
    if (geneValues == nullptr) return false;
    // Used at once: a later gene added to the cache may take this gene's place.
    linker.Add(geneValues);
  }
  linker.Finish();
  // The sum is checked separately, so genes that are each finite can still make the chromosome
  // invalid.
  return !Overflows<Cases>(modelOutput);
}

template <std::size_t Cases>
void PopulationEvaluator::EvaluateAll(std::span<const std::int32_t> codes, std::span<char> marks,
                                      std::span<double> modelOutputs, std::span<double> fitnesses,
                                      const GeneConstants* constants) {
  const std::size_t cases = targets_.size();
  // Sixteen codes from the start of a last gene lie within `codes` up to this chromosome.
  const std::size_t lastGeneStart = chromosomeLength_ - geneLength_;
  for (std::size_t c = 0; c < population_; ++c) {
    const std::size_t first = c * chromosomeLength_;
    // With genes of 10 codes, chromosomes of 30 and 2 chromosomes (60 codes): chromosome 0 needs
    // 0+20+16 = 36 ≤ 60 and is read in place, while chromosome 1 needs 30+20+16 = 66 > 60 and is
    // padded.
    const bool readableBeyond = first + lastGeneStart + GeneKeyCodes <= codes.size();
    const bool viable = EvaluateChromosome<Cases>(codes.subspan(first, chromosomeLength_), readableBeyond,
                                                  modelOutputs.subspan(c * cases, cases), constants,
                                                  static_cast<std::int32_t>(c));
    marks[c] = viable ? ViableMark : InvalidMark;
  }
  // Fitness is computed in a second pass once every mark is set; invalid chromosomes score 0.0.
  for (std::size_t c = 0; c < population_; ++c) {
    fitnesses[c] = marks[c] == ViableMark ? ChromosomeFitness<Cases>(settings_, targets_, modelOutputs.subspan(c * cases, cases))
                                          : 0.0;
  }
}

void PopulationEvaluator::EvaluateAllBlocked(std::span<const std::int32_t> codes, std::span<char> marks,
                                             std::span<double> modelOutput, std::span<double> fitnesses,
                                             const GeneConstants* constants) {
  // Here modelOutput holds the rows of a single chromosome and is reused, so each fitness must be
  // computed before the next chromosome overwrites it.
  for (std::size_t c = 0; c < population_; ++c) {
    const bool viable = blocked_.ModelOutput(codes.subspan(c * chromosomeLength_, chromosomeLength_), codes_, leaves_,
                                             modelOutput, constants, static_cast<std::int32_t>(c));
    marks[c] = viable ? ViableMark : InvalidMark;
    fitnesses[c] = viable ? ChromosomeFitness<AnyCaseCount>(settings_, targets_, modelOutput) : 0.0;
  }
}

GenerationStats PopulationEvaluator::Evaluate(std::span<const std::int32_t> codes, const GeneConstants* constants) {
  // An empty constants object counts as none, so every gene goes through the gene cache.
  if (constants != nullptr && constants->Empty()) constants = nullptr;
  const std::size_t cases = targets_.size();
  assert(codes.size() == population_ * chromosomeLength_);

  // The level grid and the gene values are requested where they were once filled; the
  // genes are now evaluated from their codes and linked as they come, so neither is used
  // (nor requested beyond LargestUnreadRequest).
  Buffer<double> parseTreeNumerica = AllocateUnread<double>(BufferName::pParseTreeNumerica, levelGridCells_);
  Buffer<double> geneValues = AllocateUnread<double>(BufferName::pResultadosModelo, population_ * geneCount_ * cases);
  Buffer<char> marks = Allocate<char>(BufferName::pResultadosSimbolicos, population_);
  parseTreeNumerica.reset();

  GenerationStats stats;
  stats.fitnesses = Allocate<double>(BufferName::pArrayFitnesses, population_);
  const bool blocked = evaluation_ == RowEvaluation::Blocked;
  Buffer<double> modelOutputs =
      Allocate<double>(BufferName::pResultadosMultigene, blocked ? cases : population_ * cases);
  if (blocked) {
    EvaluateAllBlocked(codes, marks, modelOutputs, stats.fitnesses, constants);
  } else if (cases == UnrolledCaseCount) {
    EvaluateAll<UnrolledCaseCount>(codes, marks, modelOutputs, stats.fitnesses, constants);
  } else {
    EvaluateAll<AnyCaseCount>(codes, marks, modelOutputs, stats.fitnesses, constants);
  }
  // Only stats.fitnesses outlives the call; the other buffers are released before the statistics
  // are computed.
  geneValues.reset();
  marks.reset();
  modelOutputs.reset();
  ComputeStatistics(stats);
  return stats;
}

std::optional<std::vector<double>> PopulationEvaluator::ModelOutput(std::span<const std::int32_t> chromosome,
                                                                   const GeneConstants* constants, std::int32_t c) {
  assert(chromosome.size() == chromosomeLength_);
  if (constants != nullptr && constants->Empty()) constants = nullptr;
  std::vector<double> modelOutput(targets_.size());
  // readableBeyond is false here, so the whole-row path always copies the chromosome into
  // paddedChromosome_ before keying its genes.
  const bool valid = evaluation_ == RowEvaluation::Blocked
                         ? blocked_.ModelOutput(chromosome, codes_, leaves_, modelOutput, constants, c)
                         : EvaluateChromosome<AnyCaseCount>(chromosome, false, modelOutput, constants, c);
  if (!valid) return std::nullopt;
  return modelOutput;
}

}  // namespace gep
