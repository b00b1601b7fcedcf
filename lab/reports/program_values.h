#pragma once
// A chromosome's value at the fitness cases, computed by the run's own evaluator.

#include <optional>
#include <string_view>
#include <vector>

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

// The model a best program gives: its outputs at each row of `rows`, for a run that fit
// the rows `training`. Every figure of a best program (show's values, predictions, the fit
// on training and held-out rows) is computed here, so that a model fitted on the training
// rows around the program's value changes them all at once. Today the output is the
// program's own value (EvaluateProgram); nothing when it has none at some row. Throws as
// EvaluateProgram.
std::optional<std::vector<double>> ModelOutputs(const Settings& settings, const DataSet& training,
                                                const DataSet& rows, std::string_view chromosome);

// The fit of the model of `chromosome` on the training rows and on the held-out rows (none
// without them). Throws as EvaluateProgram.
ProgramFit FitOfProgram(const Settings& settings, const DataSet& training, const DataSet& heldOut,
                        std::string_view chromosome);

// The chromosome's fitness on `data` as the run scores it (0 for an invalid one), exact
// where a listing rounds it to 7 significant digits. Throws as EvaluateProgram.
double ProgramFitness(const Settings& settings, const DataSet& data, std::string_view chromosome);

}  // namespace gep::lab
