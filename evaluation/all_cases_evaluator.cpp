#include "evaluation/all_cases_evaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "evaluation/comparisons.h"
#include "evaluation/gene_value_cache.h"
#include "evaluation/level_grid.h"
#include "genome/run_constants.h"

namespace gep {
namespace {

static_assert(GeneCells <= 64, "the cell masks must fit their integer");

constexpr CaseFailures Bit(std::int32_t i) { return CaseFailures{1} << i; }
constexpr std::uint64_t CellBit(std::int32_t cell) { return std::uint64_t{1} << cell; }

CaseFailures OverflowFailures(const double* r) {
  CaseFailures failures = 0;
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) failures |= IsOverflow(r[i]) ? Bit(i) : 0;
  return failures;
}

// One function cell for all cases: r = symbol(x, y), with the failures of each case.
// Where a case fails, r holds a value that nothing reads.
CaseFailures ComputeCell(char symbol, const double* x, const double* y, double* r) {
  switch (symbol) {
    case '+':
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) r[i] = x[i] + y[i];
      return OverflowFailures(r);
    case '-':
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) r[i] = x[i] - y[i];
      return OverflowFailures(r);
    case '*':
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) r[i] = x[i] * y[i];
      return OverflowFailures(r);
    case '/': {
      CaseFailures byZero = 0;
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
        const bool zero = EqualOrNan(y[i], 0.0);
        byZero |= zero ? Bit(i) : 0;
        r[i] = x[i] / (zero ? 1.0 : y[i]);
      }
      return byZero | OverflowFailures(r);
    }
    default: {
      CaseFailures failures = 0;
      for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
        if (!ApplyOperation(symbol, x[i], y != nullptr ? y[i] : 0.0, r[i])) failures |= Bit(i);
      }
      return failures;
    }
  }
}

// The cells of one gene's grid for all cases. A cell's value is the one its walk
// computed; else the case's a, for the "a" cells that the substitution reaches; else
// the value the builder put there, which the case-by-case walk never changes either.
class GeneSweep {
 public:
  void Start(const char* tree, const double* built) {
    tree_ = tree;
    built_ = built;
    computed_ = 0;
    substituted_ = SubstitutedCells(tree);
    readBuiltValue_ = false;
  }

  const double* Value(std::int32_t cell) {
    if (computed_ & CellBit(cell)) return values_[cell].data();
    if (substituted_ & CellBit(cell)) return FitnessCaseInputs.data();
    readBuiltValue_ = true;
    values_[cell].fill(built_[cell]);
    computed_ |= CellBit(cell);
    return values_[cell].data();
  }

  // Whether a value that the builder put into the grid was read: then the gene's
  // values depend on more than its symbols (never so for genes of the symbol table).
  bool ReadBuiltValue() const { return readBuiltValue_; }

  // The walk of EvaluateGene, deepest child level first; it never stops early, and
  // returns the cases in which some operation failed.
  CaseFailures Walk() {
    CaseFailures failures = 0;
    for (std::int32_t level = LevelCount - 1; level >= 1; --level) {
      const std::int32_t childRow = level * ColumnCount;
      const std::int32_t parentRow = (level - 1) * ColumnCount;
      std::int32_t p = 0;
      std::int32_t q = 0;
      while (q < ColumnCount && tree_[childRow + q] != EmptyCell && p < ColumnCount) {
        const char symbol = tree_[parentRow + p];
        const std::int32_t arity = ArityOf(symbol);
        if (arity < 0 || q + arity > ColumnCount) break;
        if (arity > 0) {
          const double* x = Value(childRow + q);
          const double* y = arity == 2 ? Value(childRow + q + 1) : nullptr;
          failures |= ComputeCell(symbol, x, y, values_[parentRow + p].data());
          computed_ |= CellBit(parentRow + p);
          q += arity;
        }
        ++p;
      }
    }
    return failures;
  }

 private:
  // The cells that the substitution step writes: levels from 0 until one starts with
  // an empty cell, columns from 0 until an empty cell, the terminals among them.
  static std::uint64_t SubstitutedCells(const char* tree) {
    std::uint64_t cells = 0;
    for (std::int32_t level = 0; level < LevelCount && tree[level * ColumnCount] != EmptyCell; ++level) {
      for (std::int32_t column = 0; column < ColumnCount; ++column) {
        const std::int32_t cell = level * ColumnCount + column;
        if (tree[cell] == EmptyCell) break;
        if (ArityOf(tree[cell]) == 0) cells |= CellBit(cell);
      }
    }
    return cells;
  }

  const char* tree_ = nullptr;
  const double* built_ = nullptr;
  std::uint64_t computed_ = 0;
  std::uint64_t substituted_ = 0;
  bool readBuiltValue_ = false;
  std::array<CaseValues, GeneCells> values_;
};

// What the case-by-case evaluation stores for chromosome c: case by case, gene by
// gene, until the first gene that fails in the first failing case.
void StoreGeneValues(std::int32_t c, const std::array<const CaseValues*, GeneCount>& geneValues,
                     const std::array<CaseFailures, GeneCount>& geneFailures, EvaluationResults& results) {
  CaseFailures anyFailure = 0;
  for (CaseFailures failures : geneFailures) anyFailure |= failures;
  double* stores = results.model.data() + c * GeneCount * FitnessCaseCount;
  if (anyFailure == 0) {  // the common case: every value of every gene, copied whole
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      std::copy_n(geneValues[g]->begin(), FitnessCaseCount, stores + g * FitnessCaseCount);
    }
    return;
  }
  const std::int32_t failingCase = std::countr_zero(anyFailure);
  std::int32_t failingGene = 0;
  while ((geneFailures[failingGene] & Bit(failingCase)) == 0) ++failingGene;
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    const std::int32_t stored = std::min(FitnessCaseCount, failingCase + (g < failingGene ? 1 : 0));
    std::copy_n(geneValues[g]->begin(), stored, stores + g * FitnessCaseCount);
  }
  results.marks[c] = InvalidMark;
}

}  // namespace

void EvaluateAllFitnessCases(std::span<const char> parseTree, std::span<const double> parseTreeNumerica,
                             std::span<const GeneSignature> signatures, GeneValueCache& known,
                             EvaluationResults& results) {
  assert(parseTree.size() == static_cast<std::size_t>(ParseTreeCells) &&
         parseTreeNumerica.size() == parseTree.size());
  assert(signatures.size() == static_cast<std::size_t>(GeneSignatureCount));
  GeneSweep sweep;
  // Genes after one that fails in case 0 are never looked at, and nothing of them is stored.
  constexpr CaseValues NotLookedAt{};
  std::array<const CaseValues*, GeneCount> geneValues;
  std::array<CaseFailures, GeneCount> geneFailures;
  std::array<CaseValues, GeneCount> walkedValues;
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    if (parseTree[CellIndex(c, 0, 0, 0)] == EmptyCell || results.marks[c] != ViableMark) continue;
    const GeneSignature* chromosomeSignatures = signatures.data() + c * GeneCount;
    geneValues.fill(&NotLookedAt);
    geneFailures.fill(0);
    std::uint32_t toKeep = 0;  // bit g: gene g was walked, and its values depend on its symbols alone
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      if (const GeneValueCache::Entry* entry = known.Find(chromosomeSignatures[g])) {
        geneValues[g] = &entry->values;
        geneFailures[g] = entry->failures;
      } else {
        const std::int32_t cell = CellIndex(c, g, 0, 0);
        sweep.Start(parseTree.data() + cell, parseTreeNumerica.data() + cell);
        geneFailures[g] = sweep.Walk();
        const double* root = sweep.Value(0);
        std::copy_n(root, FitnessCaseCount, walkedValues[g].begin());
        geneValues[g] = &walkedValues[g];
        // A value the builder put into the grid depends on more than the symbols read.
        if (!sweep.ReadBuiltValue()) toKeep |= 1u << g;
      }
      // A gene that fails in case 0 stops the chromosome before any later gene.
      if ((geneFailures[g] & Bit(0)) != 0) break;
    }
    StoreGeneValues(c, geneValues, geneFailures, results);
    // Added only now: an entry found for an earlier gene of this chromosome stays in place.
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      if ((toKeep & (1u << g)) != 0) known.Add(chromosomeSignatures[g], walkedValues[g], geneFailures[g]);
    }
  }
}

}  // namespace gep
