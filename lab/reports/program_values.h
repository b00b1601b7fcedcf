#pragma once
// A chromosome's value at the fitness cases, computed by the run's own evaluator.

#include <optional>
#include <string_view>
#include <vector>

#include "genome/settings.h"

namespace gep::lab {

// A chromosome of a run with constants is its codes followed by its genes' domains and
// constants as the listing writes them (ConstantsText).
// The sum of the genes' values for each row of `data`, as the run computes it; nothing
// when the run's evaluator marks the chromosome invalid. Throws std::invalid_argument
// for a text that is not a chromosome of these settings.
std::optional<std::vector<double>> EvaluateProgram(const Settings& settings, const DataSet& data,
                                                   std::string_view chromosome);

// The chromosome's fitness on `data` as the run scores it (0 for an invalid one), exact
// where a listing rounds it to 7 significant digits. Throws as EvaluateProgram.
// The chromosome's value at each row of `data` as the run computes it; NaN at a row where
// it has none (a division by zero, the square root of a negative number). The run's
// evaluator marks a program invalid when any row fails, so such rows are found one by one.
// Throws as EvaluateProgram.
std::vector<double> ProgramValuesByRow(const Settings& settings, const DataSet& data, std::string_view chromosome);

double ProgramFitness(const Settings& settings, const DataSet& data, std::string_view chromosome);

}  // namespace gep::lab
