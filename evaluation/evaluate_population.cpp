#include "evaluation/evaluate_population.h"

#include <array>

#include "evaluation/all_cases_evaluator.h"
#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"
#include "genome/run_constants.h"

namespace gep {

GenerationStats EvaluatePopulation(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                                   std::span<char> parseTree, GeneValueCache& known) {
  std::array<GeneSignature, GeneSignatureCount> signatures;
  Buffer<double> parseTreeNumerica = BuildParseTree(numeric, symbolic, parseTree, signatures);
  EvaluationResults results = PrepareEvaluation(parseTree);
  // Cases 0 ... 9 in one sweep: the same marks and gene values as case by case.
  EvaluateAllFitnessCases(parseTree, parseTreeNumerica, signatures, known, results);
  parseTreeNumerica.reset();
  return ComputeFitness(std::move(results));
}

}  // namespace gep
