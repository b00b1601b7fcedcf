/*
 * Evaluates a chromosome given as text with the run's own PopulationEvaluator, and builds from the
 * result the figures a report shows. EvaluateProgram does the parsing and the evaluation.
 * ProgramScaling and ProgramFitness score its output as a run does, and ProgramValues applies a
 * scaling to it. ModelOutputs, FitOfProgram and ProgramValuesByRow build on ProgramValues, and
 * ModelOutputs fits a and b on the training rows even when the values asked for are those of
 * held-out rows.
 */
#include "lab/reports/program_values.h"

#include <limits>
#include <stdexcept>

#include "evaluation/evaluate_population.h"
#include "evaluation/fitness.h"
#include "genome/gene_constants.h"
#include "genome/symbols.h"
#include "report/constants_text.h"

namespace gep::lab {

std::optional<std::vector<double>> EvaluateProgram(const Settings& settings, const DataSet& data,
                                                   std::string_view chromosome) {
  const SymbolSet symbols = SymbolsOf(settings, data);
  const auto length = static_cast<std::size_t>(settings.ChromosomeLength());
  // A run with constants: the codes, then each gene's domain and constants.
  GeneConstants constants(settings, 1);
  // The constants are read only when the text is long enough to hold the codes. A shorter text
  // falls through to the length check below and throws there.
  if (settings.HasConstants() && chromosome.size() >= length) {
    if (const auto problem = ReadConstantsText(chromosome.substr(length), settings, constants, 0)) {
      throw std::invalid_argument(*problem);
    }
    chromosome = chromosome.substr(0, length);
  }
  // After that cut, both kinds of run need exactly the code symbols, so a run without constants
  // rejects any trailing text.
  if (chromosome.size() != length) {
    throw std::invalid_argument("a chromosome has " + std::to_string(settings.ChromosomeLength()) + " symbols");
  }
  std::vector<std::int32_t> codes(chromosome.size());
  for (std::size_t p = 0; p < chromosome.size(); ++p) {
    codes[p] = symbols.CodeOf(chromosome[p]);
    // CodeOf gives 0 for a symbol outside the run's symbol set, so 0 is the failure mark here.
    if (codes[p] == 0) throw std::invalid_argument(std::string("no such symbol: ") + chromosome[p]);
  }
  PopulationEvaluator evaluator(settings, data);
  return evaluator.ModelOutput(codes, &constants, 0);
}

std::vector<double> ProgramValuesByRow(const Settings& settings, const DataSet& data, std::string_view chromosome,
                                       const std::optional<LinearScaling>& scaling) {
  if (data.RowCount() == 0) return {};
  // This fast path evaluates all rows at once. Only when the evaluator rejects the program does
  // each row get a one-row data set of its own, with the placeholder target 1.0, so the rows that
  // fail can be told apart.
  if (auto values = ProgramValues(settings, data, chromosome, scaling)) return std::move(*values);
  std::vector<double> values;
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    DataSet one{data.variableNames, {}, data.targetName, {1.0}};
    for (const std::vector<double>& column : data.variables) one.variables.push_back({column[row]});
    const auto value = ProgramValues(settings, one, chromosome, scaling);
    // A row the evaluator still rejects on its own gets NaN, so the result has exactly one value
    // per row.
    values.push_back(value ? value->front() : std::numeric_limits<double>::quiet_NaN());
  }
  return values;
}

// `training`: the rows a run with linear scaling fitted a and b on.
std::optional<std::vector<double>> ModelOutputs(const Settings& settings, const DataSet& training,
                                                const DataSet& rows, std::string_view chromosome) {
  std::optional<LinearScaling> scaling;
  if (settings.Fitting() == ConstantFitting::LinearScaling) {
    scaling = ProgramScaling(settings, training, chromosome);
    // Without a and b from the training rows there is no model, so no row of `rows` gets a value.
    if (!scaling) return std::nullopt;
  }
  return ProgramValues(settings, rows, chromosome, scaling);
}

ProgramFit FitOfProgram(const Settings& settings, const DataSet& training, const DataSet& heldOut,
                        std::string_view chromosome) {
  const auto figures = [&](const DataSet& rows) -> std::optional<FitFigures> {
    // An empty set of rows gives no figures rather than a fit over nothing.
    if (rows.RowCount() == 0) return std::nullopt;
    const auto outputs = ModelOutputs(settings, training, rows, chromosome);
    if (!outputs) return std::nullopt;
    return FitOf(*outputs, rows.targets);
  };
  return {figures(training), figures(heldOut)};
}

double ProgramFitness(const Settings& settings, const DataSet& data, std::string_view chromosome) {
  const auto output = EvaluateProgram(settings, data, chromosome);
  // An invalid program scores 0 rather than being passed to ChromosomeFitness.
  if (!output) return 0.0;
  return ChromosomeFitness<AnyCaseCount>(settings, data.targets, *output);
}

std::optional<LinearScaling> ProgramScaling(const Settings& settings, const DataSet& data, std::string_view chromosome) {
  const auto output = EvaluateProgram(settings, data, chromosome);
  if (!output) return std::nullopt;
  return ChromosomeScaling(data.targets, *output);
}

std::optional<std::vector<double>> ProgramValues(const Settings& settings, const DataSet& data,
                                                 std::string_view chromosome,
                                                 const std::optional<LinearScaling>& scaling) {
  auto values = EvaluateProgram(settings, data, chromosome);
  // The scaling overwrites the sums in place. An invalid program stays nullopt whatever the
  // scaling.
  if (values && scaling) ApplyLinearScaling(*scaling, *values, *values);
  return values;
}

}  // namespace gep::lab
