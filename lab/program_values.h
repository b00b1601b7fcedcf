#pragma once
// A chromosome's value at the ten fitness cases, computed by the run's own evaluator.

#include <array>
#include <optional>
#include <string_view>

#include "genome/run_constants.h"

namespace gep::lab {

// The sum of the genes' values for each fitness case, as the run computes it; nothing
// when the run's evaluator marks the chromosome invalid.
std::optional<std::array<double, FitnessCaseCount>> EvaluateProgram(std::string_view chromosome);

}  // namespace gep::lab
