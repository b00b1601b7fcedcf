// The engine as the Python module geplab._engine: a regressor's settings from its keywords,
// its runs, and its best program's values and formulas.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/reports/algebra.h"
#include "lab/reports/formula_languages.h"
#include "lab/reports/program_genes.h"
#include "lab/reports/program_values.h"
#include "lab/reports/scaled_genes.h"
#include "python/fit_runs.h"
#include "python/settings_keywords.h"

namespace py = pybind11;

namespace gep::python {
namespace {

using Matrix = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The rows of X, a column a variable named by `names`, with `targets` (one a row) named `target`.
DataSet DataOf(const Matrix& x, const std::vector<std::string>& names, std::vector<double> targets,
               const std::string& target = "y") {
  if (x.ndim() != 2) throw py::value_error("X must be a two-dimensional array");
  const auto rows = static_cast<std::size_t>(x.shape(0));
  const auto columns = static_cast<std::size_t>(x.shape(1));
  if (names.size() != columns) throw py::value_error("one name a column of X");
  if (targets.size() != rows) throw py::value_error("one target a row of X");
  const auto values = x.unchecked<2>();
  DataSet data{names, std::vector<std::vector<double>>(columns, std::vector<double>(rows)), target, std::move(targets)};
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) data.variables[c][r] = values(static_cast<py::ssize_t>(r), static_cast<py::ssize_t>(c));
  }
  return data;
}

// The rows of X for a fitted program's values, which read no target.
DataSet RowsOf(const Matrix& x, const std::vector<std::string>& names) {
  if (x.ndim() != 2) throw py::value_error("X must be a two-dimensional array");
  return DataOf(x, names, std::vector<double>(static_cast<std::size_t>(x.shape(0)), 0.0));
}

std::string_view EndingName(lab::ReportEnding ending) {
  switch (ending) {
    case lab::ReportEnding::MaximumFitness:
      return "maximum fitness";
    case lab::ReportEnding::GenerationLimit:
      return "generation limit";
    case lab::ReportEnding::Extinction:
      return "extinction";
    case lab::ReportEnding::EvaluationBudget:
      return "evaluation budget";
    case lab::ReportEnding::TimeLimit:
      return "time limit";
    case lab::ReportEnding::Incomplete:
      break;
  }
  return "incomplete";
}

// `progress`, when given, is called about once a second while the runs go on with
// (generation, best fitness, evaluations, seconds): the generation the slowest run listed
// last (-1 before any), the best fitness of any run, and every run's evaluations.
py::dict Fit(const py::dict& keywords, const Matrix& x, const std::vector<double>& y,
             const std::vector<std::string>& names, const std::string& target,
             const std::vector<std::uint32_t>& seeds, const std::optional<std::string>& report,
             const std::optional<py::function>& progress) {
  const RunSetup setup = SetupOfKeywords(keywords, DataOf(x, names, y, target));
  if (report) {
    try {
      lab::CheckOutputFile({"report", *report, true}, {});
    } catch (const lab::OutputFileError& error) {
      throw py::value_error(error.what());
    }
  }
  const std::optional<std::filesystem::path> reportPath =
      report ? std::optional<std::filesystem::path>(*report) : std::nullopt;
  // Ctrl-C reaches the interpreter's handler, which only marks it: the waiting thread
  // asks for it, and every run ends after its generation in hand.
  const auto interrupted = [] {
    const py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
  };
  ProgressShown showProgress;
  if (progress) {
    showProgress = [&progress](const FitProgress& figures) {
      const py::gil_scoped_acquire held;
      try {
        (*progress)(figures.generation, figures.bestFitness, figures.evaluations, figures.seconds);
      } catch (py::error_already_set& failure) {
        failure.discard_as_unraisable("the progress of GepRegressor.fit");
      }
    };
  }
  FittedRun run;
  bool stopped = false;
  {
    const py::gil_scoped_release released;
    try {
      run = FitBestOfSeeds(setup, seeds, reportPath, interrupted, showProgress);
    } catch (const RunsStopped&) {
      stopped = true;
    }
  }
  if (stopped) {
    // The handler's exception (KeyboardInterrupt) is pending on this thread.
    if (PyErr_Occurred() == nullptr) PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  if (run.history.empty()) {
    throw py::value_error(std::string(KeywordsName) + ": no program of the first population scored on any row after " +
                          std::to_string(MostInitialDraws(setup.settings, setup.data)) + " draws under fitness = \"" +
                          setup.settings.fitness + "\": check the data and the function set, or score by a measure "
                          "that ranks every program (fitness=\"rmse\" or \"r2\")");
  }
  py::list history;
  for (const GenerationFigures& generation : run.history) {
    history.append(py::make_tuple(generation.generation, generation.bestFitness, generation.averageFitness,
                                  generation.evaluations));
  }
  py::dict fitted;
  // A run with linear scaling: the program is a + b*(sum of the genes), a and b fitted on
  // the rows the run saw, which predictions and formulas need later without them.
  if (setup.settings.Fitting() == ConstantFitting::LinearScaling) {
    if (const auto scaling = lab::ProgramScaling(setup.settings, setup.data, run.program)) {
      fitted["scaling"] = py::make_tuple(scaling->intercept, scaling->slope);
    }
  }
  fitted["seed"] = run.seed;
  fitted["program"] = run.program;
  fitted["best_fitness"] = run.bestFitness;
  fitted["maximum_fitness"] = run.maximumFitness;
  fitted["evaluations"] = run.evaluations;
  fitted["ending"] = std::string(EndingName(run.ending));
  fitted["generator"] = std::string(GeneratorName(setup.settings.generator));
  fitted["history"] = history;
  return fitted;
}

// A run's linear scaling (a, b) as fit returns it; none for a run without.
std::optional<LinearScaling> ScalingOf(const std::optional<std::pair<double, double>>& scaling) {
  if (!scaling) return std::nullopt;
  return LinearScaling{.intercept = scaling->first, .slope = scaling->second};
}

py::array_t<double> Predict(const py::dict& keywords, const std::vector<std::string>& names, const std::string& program,
                            const Matrix& x, const std::optional<std::pair<double, double>>& scaling) {
  const Settings settings = SettingsOfFittedKeywords(keywords);
  const DataSet rows = RowsOf(x, names);
  std::vector<double> values;
  {
    const py::gil_scoped_release released;
    values = lab::ProgramValuesByRow(settings, rows, program, ScalingOf(scaling));
  }
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

// The names formulas give the terminals: every variable by its column's name.
lab::TerminalNames NamesOfTerminals(const Settings& settings, const std::vector<std::string>& names) {
  lab::TerminalNames terminals;
  for (std::size_t v = 0; v < names.size(); ++v) terminals[static_cast<char>(settings.terminal + static_cast<int>(v))] = names[v];
  return terminals;
}

// The program's formula: "sum" the sum of its genes as it stands, "latex", "c" and
// "python" as `gep-lab show --format` writes them (LaTeX simplified, C and Python the
// code that computes the program), "sympy" the simplified form as a NumPy expression.
std::string Formula(const py::dict& keywords, const std::vector<std::string>& names, const std::string& program,
                    const std::string& language, const std::optional<std::pair<double, double>>& scaling) {
  const Settings settings = SettingsOfFittedKeywords(keywords);
  const lab::ProgramTrees trees{lab::GenesOfProgram(settings, program), ScalingOf(scaling)};
  const lab::TerminalNames terminals = NamesOfTerminals(settings, names);
  if (language == "sum") {
    return lab::SimplifySum(trees.scaling ? lab::ScaledGenes(trees.genes, *trees.scaling) : trees.genes, terminals)
        .unsimplified;
  }
  const auto chosen = lab::FormulaLanguageOfName(language);
  if (!chosen && language != "sympy") throw py::value_error("a formula language: sum, latex, c, python or sympy");
  try {
    return chosen ? lab::FormulaIn(trees, *chosen, terminals) : lab::SimplifiedPython(trees, terminals);
  } catch (const std::domain_error& failure) {
    throw py::value_error(std::string("the program has no such formula: ") + failure.what());
  }
}

}  // namespace
}  // namespace gep::python

PYBIND11_MODULE(_engine, module) {
  using namespace gep::python;
  module.doc() = "The gep engine: runs of Gene Expression Programming and their best programs.";
  module.def("setting_defaults", &SettingDefaults,
             "Every key of a settings file but cases, with its default, in the order of the setting table.");
  module.def("fit", &Fit, py::arg("keywords"), py::arg("X"), py::arg("y"), py::arg("names"), py::arg("target"), py::arg("seeds"),
             py::arg("report") = py::none(), py::arg("progress") = py::none(),
             "Runs the settings of the keywords on X and y once a seed, keeps the best run.");
  module.def("predict", &Predict, py::arg("keywords"), py::arg("names"), py::arg("program"), py::arg("X"),
             py::arg("scaling") = py::none(),
             "The program's value at each row of X (NaN where it has none).");
  module.def("formula", &Formula, py::arg("keywords"), py::arg("names"), py::arg("program"), py::arg("language"),
             py::arg("scaling") = py::none(),
             "The program's formula: sum (as it stands), latex (simplified), c or python (as computed), sympy.");
}
