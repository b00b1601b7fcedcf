/*
 * Converts a chromosome string to symbol codes under default Settings and evaluates it with the
 * run's PopulationEvaluator. The model output for each fitness case is copied into a fixed array.
 */
#include "lab/program_values.h"

#include <stdexcept>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace gep::lab {

std::optional<std::array<double, FitnessCaseCount>> EvaluateProgram(std::string_view chromosome) {
  if (chromosome.size() != static_cast<std::size_t>(ChromosomeLength)) {
    throw std::invalid_argument("a chromosome has 91 symbols");
  }
  const Settings gep;
  std::vector<std::int32_t> codes(chromosome.size());
  SymbolsToCodes(gep.Symbols(), chromosome, codes);
  PopulationEvaluator evaluator(gep);
  const auto output = evaluator.ModelOutput(codes);
  // When the evaluator gives no output, nothing is returned.
  if (!output) return std::nullopt;
  std::array<double, FitnessCaseCount> values{};
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) values[i] = (*output)[i];
  return values;
}

}  // namespace gep::lab
