#pragma once
// A chromosome's value at the fitness cases, computed by the run's own evaluator.

#include <optional>
#include <string_view>
#include <vector>

#include "evaluation/linear_scaling.h"
#include "genome/settings.h"
#include "lab/reports/fit_figures.h"

namespace gep::lab {

// A chromosome of a run with constants is its codes followed by its genes' domains and
// constants as the listing writes them (ConstantsText).
// The sum of the genes' values for each row of `data`, as the run computes it; nothing
// when the run's evaluator marks the chromosome invalid. Throws std::invalid_argument
// for a text that is not a chromosome of these settings.
std::optional<std::vector<double>> EvaluateProgram(const Settings& settings, const DataSet& data,
                                                   std::string_view chromosome);

// The chromosome's value at each row of `data` as the run computes it; NaN at a row where
// it has none (a division by zero, the square root of a negative number). The run's
// evaluator marks a program invalid when any row fails, so such rows are found one by one.
// With `scaling`, each value is a + b*(sum of the genes), as ProgramValues. Throws as
// EvaluateProgram.
std::vector<double> ProgramValuesByRow(const Settings& settings, const DataSet& data, std::string_view chromosome,
                                       const std::optional<LinearScaling>& scaling = std::nullopt);

// The model a best program gives: its outputs at each row of `rows`, for a run that fit
// the rows `training`. Every figure of a best program (show's values, the fit on training
// and held-out rows) is computed here: the program's value (EvaluateProgram), and for a
// run with linear scaling a + b*that value with a and b fitted on `training`; nothing when
// it has none at some row. Throws as EvaluateProgram.
std::optional<std::vector<double>> ModelOutputs(const Settings& settings, const DataSet& training,
                                                const DataSet& rows, std::string_view chromosome);

// The fit of the model of `chromosome` on the training rows and on the held-out rows (none
// without them). Throws as EvaluateProgram.
ProgramFit FitOfProgram(const Settings& settings, const DataSet& training, const DataSet& heldOut,
                        std::string_view chromosome);

// The chromosome's fitness on `data` as the run scores it (0 for an invalid one), exact
// where a listing rounds it to 7 significant digits. Throws as EvaluateProgram.
double ProgramFitness(const Settings& settings, const DataSet& data, std::string_view chromosome);

// The a and b linear scaling gives the chromosome on `data` (its model output against
// the targets), as a run with linear scaling scores it; nothing for an invalid chromosome.
// Throws as EvaluateProgram.
std::optional<LinearScaling> ProgramScaling(const Settings& settings, const DataSet& data, std::string_view chromosome);

// The program's values on `data` as its run defines the program: the sum of the genes
// (EvaluateProgram), then a + b*sum with `scaling` when there is one.
std::optional<std::vector<double>> ProgramValues(const Settings& settings, const DataSet& data,
                                                 std::string_view chromosome,
                                                 const std::optional<LinearScaling>& scaling);

}  // namespace gep::lab
