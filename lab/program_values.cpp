#include "lab/program_values.h"

#include <stdexcept>

#include "evaluation/comparisons.h"
#include "evaluation/level_grid.h"
#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"
#include "genome/symbols.h"

namespace gep::lab {

std::optional<std::array<double, FitnessCaseCount>> EvaluateProgram(std::string_view chromosome) {
  if (chromosome.size() != static_cast<std::size_t>(ChromosomeLength)) {
    throw std::invalid_argument("a chromosome has 91 symbols");
  }
  // The evaluator works on whole populations: every chromosome is this one.
  Buffer<char> symbolic = Allocate<char>("pCromossomaSimbolico", PopulationCodes);
  Buffer<std::int32_t> numeric = Allocate<std::int32_t>("pCromossomaNumerico", PopulationCodes);
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    chromosome.copy(symbolic.data() + c * ChromosomeLength, ChromosomeLength);
  }
  SymbolsToCodes(symbolic, numeric);
  Buffer<char> parseTree = Allocate<char>("pParseTree", ParseTreeCells);
  Buffer<double> parseTreeNumerica = BuildParseTree(numeric, symbolic, parseTree);
  EvaluationResults results = PrepareEvaluation(parseTree);
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) EvaluateParseTree(i, parseTree, parseTreeNumerica, results);
  if (results.marks[0] != ViableMark) return std::nullopt;

  // The genes are linked by addition in gene order, as fitness does it.
  std::array<double, FitnessCaseCount> values{};
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
    double sum = 0.0;
    for (std::int32_t g = 0; g < GeneCount; ++g) sum += results.model[g * FitnessCaseCount + i];
    if (IsOverflow(sum)) return std::nullopt;
    values[i] = sum;
  }
  return values;
}

}  // namespace gep::lab
