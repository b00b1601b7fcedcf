/*
 * PrepareEvaluation marks each chromosome, then EvaluateParseTree runs once per fitness case. It
 * writes the case's input into every arity-zero cell and computes each gene bottom-up, so the
 * gene's root cell ends up holding its value. A failing operation marks the chromosome "E", and
 * later cases skip it. ApplyOperation is the one switch that every function symbol goes through.
 */
#include "evaluation/parse_tree_evaluator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "evaluation/comparisons.h"
#include "evaluation/level_grid.h"

namespace gep {
namespace {

// Only whole operands within ±2147483647 reach the int32 casts, so the casts cannot overflow. C++
// % truncates toward zero: 7 % -2 gives 1 and -7 % 2 gives -1.
constexpr double RemainderLimit = 2147483647.0;

bool Remainder(double x, double y, double& result) {
  if (!IsWholeNumber(x) || !IsWholeNumber(y)) return false;
  if (LessOrNan(x, -RemainderLimit) || x > RemainderLimit) return false;
  if (LessOrNan(y, -RemainderLimit) || y > RemainderLimit) return false;
  const auto dividend = static_cast<std::int32_t>(x);
  const auto divisor = static_cast<std::int32_t>(y);
  if (divisor == 0) return false;
  result = static_cast<double>(dividend % divisor);
  return true;
}

bool Power(double x, double y, double& result) {
  // Zero to a negative power and a negative base to a fractional power fail before pow is called;
  // a result that IsOverflow flags fails after it.
  if (EqualOrNan(x, 0.0) && LessOrNan(y, 0.0)) return false;
  if (LessOrNan(x, 0.0) && !IsWholeNumber(y)) return false;
  result = std::pow(x, y);
  return !IsOverflow(result);
}

void SubstituteTerminal(const char* tree, double* values, double a) {
  // Scans each level from column 0 up to its first empty cell and stops at a level whose first
  // cell is empty, setting every arity-zero cell to a.
  for (std::int32_t level = 0; level < LevelCount && tree[level * ColumnCount] != EmptyCell; ++level) {
    for (std::int32_t column = 0; column < ColumnCount; ++column) {
      const std::int32_t cell = level * ColumnCount + column;
      if (tree[cell] == EmptyCell) break;
      if (ArityOf(tree[cell]) == 0) values[cell] = a;
    }
  }
}

// Walks each child level together with its parent level, deepest first, so that every
// function reads operands that are already computed. The column limits only bind for
// grids the builder cannot produce from valid genes.
bool EvaluateGene(const char* tree, double* values) {
  for (std::int32_t level = LevelCount - 1; level >= 1; --level) {
    const char* children = tree + level * ColumnCount;
    const double* operands = values + level * ColumnCount;
    const char* parents = tree + (level - 1) * ColumnCount;
    double* results = values + (level - 1) * ColumnCount;
    std::int32_t p = 0;
    std::int32_t q = 0;
    // p walks the parent level and q the next unconsumed child. A parent of arity k reads children
    // q to q+k-1 and writes into its own cell; a terminal parent consumes none. Example: parents
    // '+', 'a' over children 'a', 'a' compute + from q = 0 and 1, then p reaches 'a'. After level
    // 1 the gene's value sits in cell 0.
    while (q < ColumnCount && children[q] != EmptyCell && p < ColumnCount) {
      const char symbol = parents[p];
      const std::int32_t arity = ArityOf(symbol);
      if (arity < 0 || q + arity > ColumnCount) break;
      if (arity > 0) {
        const double y = arity == 2 ? operands[q + 1] : 0.0;
        if (!ApplyOperation(symbol, operands[q], y, results[p])) return false;
        q += arity;
      }
      ++p;
    }
  }
  return true;
}

}  // namespace

bool ApplyOperation(char symbol, double x, double y, double& result) {
  switch (symbol) {
    case 'Q':
      if (LessOrNan(x, 0.0)) return false;
      result = std::sqrt(x);
      return true;
    case 'F':
      result = std::floor(x);
      return true;
    case 'T':
      result = std::ceil(x);
      return true;
    case 'E':
      result = std::exp(x);
      return !IsOverflow(result);
    case 'L':
      if (LessEqualOrNan(x, 0.0)) return false;
      result = std::log(x);
      return true;
    case '*':
      result = x * y;
      return !IsOverflow(result);
    case '/':
      if (EqualOrNan(y, 0.0)) return false;
      result = x / y;
      return !IsOverflow(result);
    case '%':
      return Remainder(x, y, result);
    case 'P':
      return Power(x, y, result);
    case '+':
      result = x + y;
      return !IsOverflow(result);
    case '-':
      result = x - y;
      return !IsOverflow(result);
    default:
      return false;
  }
}

EvaluationResults PrepareEvaluation(std::span<const char> parseTree) {
  assert(parseTree.size() == static_cast<std::size_t>(ParseTreeCells));
  // A gene value is read only for a chromosome still "T" after evaluation, and all of
  // its values have been stored by then: the gene values need no clearing.
  EvaluationResults results{
      AllocateForWriting<double>("pResultadosModelo", PopulationSize * GeneCount * FitnessCaseCount),
      Allocate<char>("pResultadosSimbolicos", PopulationSize)};
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    // A chromosome whose first gene has an empty root cell starts as "E"; every other chromosome
    // starts as "T".
    results.marks[c] = parseTree[CellIndex(c, 0, 0, 0)] == EmptyCell ? InvalidMark : ViableMark;
  }
  return results;
}

void EvaluateParseTree(std::int32_t caseIndex, std::span<const char> parseTree,
                       std::span<double> parseTreeNumerica, EvaluationResults& results) {
  const double a = FitnessCaseInputs[caseIndex];
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    // Terminals are substituted for every chromosome with a root, including those already marked
    // "E"; only the second pass checks the mark.
    if (parseTree[CellIndex(c, 0, 0, 0)] == EmptyCell) continue;
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      const std::int32_t cell = CellIndex(c, g, 0, 0);
      SubstituteTerminal(parseTree.data() + cell, parseTreeNumerica.data() + cell, a);
    }
  }
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    if (parseTree[CellIndex(c, 0, 0, 0)] == EmptyCell || results.marks[c] != ViableMark) continue;
    for (std::int32_t g = 0; g < GeneCount; ++g) {
      const std::int32_t cell = CellIndex(c, g, 0, 0);
      if (!EvaluateGene(parseTree.data() + cell, parseTreeNumerica.data() + cell)) {
        results.marks[c] = InvalidMark;
        break;
      }
      // With 7 genes and 10 cases, gene (2, 3) in case 4 lands at (2 * 7 + 3) * 10 + 4 = 174.
      results.model[(c * GeneCount + g) * FitnessCaseCount + caseIndex] = parseTreeNumerica[cell];
    }
  }
}

}  // namespace gep
