#include "evaluation/evaluate_population.h"

#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"
#include "genome/run_constants.h"

namespace gep {

GenerationStats EvaluatePopulation(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                                   std::span<char> parseTree) {
  Buffer<double> parseTreeNumerica = BuildParseTree(numeric, symbolic, parseTree);
  EvaluationResults results = PrepareEvaluation(parseTree);
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) EvaluateParseTree(i, parseTree, parseTreeNumerica, results);
  parseTreeNumerica.reset();
  return ComputeFitness(std::move(results));
}

}  // namespace gep
