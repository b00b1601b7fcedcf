/*
 * Turns a parsed report into text for gep-lab show. ShowReport reads the file and names every
 * damage in line order. It then does one of two things: writes one run's best program as a formula
 * and stops, or describes one or every run and optionally writes an SVG chart of one run.
 * DescribeRun prints a run's settings, generations and ending. DescribeProgram then decodes the
 * best chromosome gene by gene and prints each gene's formula, their sum, any linear scaling and a
 * simplified form, followed by the program's values and fit. Any damage in the file makes the
 * status 2, even when every run is printed.
 */
#include "lab/cli/show_command.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "genome/gene_constants.h"
#include "genome/setting_table.h"
#include "lab/console/output_file.h"
#include "lab/console/svg_plot.h"
#include "lab/reports/algebra.h"
#include "lab/reports/k_expression.h"
#include "lab/reports/program_genes.h"
#include "lab/reports/program_values.h"
#include "lab/reports/scaled_genes.h"
#include "lab/text/number_text.h"
#include "report/constants_text.h"

namespace gep::lab {
namespace {

// The unit of the selection range or the precision under the run's measure: "%" for a
// per cent, nothing for the target's units or a plain figure.
std::string_view UnitOf(std::string_view key, const Settings& s) { return HeaderUnitOf(*FindSetting(key), s); }

// The optional parts are printed only when they apply: error measure unless relative, constant
// fitting unless none, generator unless gep, budget and time limit only when positive, and
// tournament size only for tournament selection.
void DescribeSettings(const Settings& s, const DataSet& data, std::ostream& out) {
  out << "  Settings: population " << s.populationSize << ", " << s.generationLimit << " generations, " << s.geneCount
      << (s.geneCount == 1 ? " gene" : " genes") << " of head " << s.headLength << " (gene length " << s.GeneLength()
      << "), functions " << s.functions << ", " << data.RowCount() << " fitness cases";
  if (s.Measure() != FitnessMeasure::Relative) out << ", error measure " << s.fitness;
  if (s.Fitting() != ConstantFitting::None) out << ", constant fitting " << s.constantFitting;
  out << ", selection range " << HeaderFigure(s.selectionRange) << UnitOf("selection_range", s) << ", precision "
      << HeaderFigure(s.precision) << UnitOf("precision", s) << ", maximum fitness "
      << HeaderFigure(s.MaximumFitness(data.RowCount()));
  if (s.generator != GeneratorKind::Gep) out << ", generator " << GeneratorName(s.generator);
  if (s.maxEvaluations > 0) out << ", evaluation budget " << s.maxEvaluations;
  if (s.timeLimit > 0.0) out << ", time limit " << HeaderFigure(s.timeLimit) << " s";
  if (s.Selection() == SelectionMethod::Tournament) out << ", tournaments of " << s.tournamentSize;
  out << '\n';
}

// The fitness cases of the report's header, each beside the program's value there: a
// column a variable (named by its column, or by its terminal for one variable), the target
// and the program.
// The rows with each variable, the target and the model's output, under `title`.
void DescribeValues(const ReportRun& run, const DataSet& data, std::string_view title, std::ostream& out) {
  // The program is evaluated on `data`, which may be the held-out rows, with run.data passed as
  // well; an empty result means some row has no value, and every program cell then reads
  // "invalid".
  const auto values = ModelOutputs(run.settings, run.data, data, run.bestProgram);
  const std::size_t variables = data.VariableCount();
  // Row 0 is the header, holding the variables' names, then "target" and "program"; each later row
  // holds one case.
  std::vector<std::vector<std::string>> rows(1);
  for (const std::string& name : data.variableNames) rows.front().push_back(name);
  rows.front().insert(rows.front().end(), {"target", "program"});
  for (std::size_t i = 0; i < data.RowCount(); ++i) {
    std::vector<std::string>& row = rows.emplace_back();
    for (const std::vector<double>& column : data.variables) row.push_back(HeaderFigure(column[i]));
    row.push_back(HeaderFigure(data.targets[i]));
    row.push_back(values ? ListingFigure((*values)[i]) : std::string("invalid"));
  }
  // Starting widths are 4 for each variable, 10 for the target and 18 for the program. Each column
  // then widens to its longest cell plus 2, so right-aligned cells keep two spaces apart. For
  // example, a five-character variable cell "12.25" makes that column 7 wide.
  std::vector<std::size_t> widths(variables, 4);
  widths.insert(widths.end(), {10, 18});
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size() + 2);
  }
  out << "  " << title << ":\n";
  for (const auto& row : rows) {
    out << "    ";
    // setw right-aligns each cell within its column's width, so the cells of a column end at the
    // same place.
    for (std::size_t c = 0; c < row.size(); ++c) out << std::setw(static_cast<int>(widths[c])) << row[c];
    out << '\n';
  }
}

// "RMSE 0.01234, R^2 0.9998 on the 8 training rows", or why there are no figures.
std::string FitLine(const std::optional<FitFigures>& figures, std::size_t rows, std::string_view which) {
  // For example, rows 1 with "held-out" gives "1 held-out row", and rows 8 with "training" gives
  // "8 training rows".
  const std::string of = std::to_string(rows) + " " + std::string(which) + (rows == 1 ? " row" : " rows");
  // Empty figures mean the program had no value at some row, so no RMSE or R^2 can be given.
  if (!figures) return "none on the " + of + ": the program has no value at one of them";
  return "RMSE " + ListingFigure(figures->rmse) + ", R^2 " + ListingFigure(figures->rSquared) + " on the " + of;
}

// The fitness cases with the program's values, then the held-out rows (when the run has
// any), then how close the program comes on each.
void DescribeFit(const ReportRun& run, std::ostream& out) {
  DescribeValues(run, run.data, "Fitness cases", out);
  // The held-out table and its fit line appear only when the run held out at least one row; the
  // training fit line is always printed.
  const bool heldOut = run.heldOut.RowCount() > 0;
  if (heldOut) DescribeValues(run, run.heldOut, "Held-out rows (never seen by the run)", out);
  // One call yields the fit on both sets, so both fit lines come from the same evaluation.
  const ProgramFit fit = FitOfProgram(run.settings, run.data, run.heldOut, run.bestProgram);
  out << "  Fit: " << FitLine(fit.training, run.data.RowCount(), "training") << '\n';
  if (heldOut) out << "  Fit: " << FitLine(fit.heldOut, run.heldOut.RowCount(), "held-out") << '\n';
}

// The names formulas give the terminals: their columns' names as the report names them
// (a variable of a report that names no column is its terminal's letter).
TerminalNames NamesOfColumns(const Settings& settings, const DataSet& data) {
  TerminalNames names;
  for (std::size_t v = 0; v < data.VariableCount(); ++v) {
    // Terminal letters run consecutively from settings.terminal: variable v is terminal + v, so
    // with terminal 'a' the third column's name goes to 'c'.
    names[static_cast<char>(settings.terminal + v)] = data.variableNames[v];
  }
  return names;
}

// The names of every variable of the data, as NamesOfColumns names them or by its letter:
// the parameters of the code that computes the program.
TerminalNames NamesOfVariables(const Settings& settings, const DataSet& data) {
  TerminalNames names = NamesOfColumns(settings, data);
  for (std::size_t v = 0; v < data.VariableCount(); ++v) {
    const auto terminal = static_cast<char>(settings.terminal + v);
    // try_emplace leaves untouched any name already set, so column names take precedence over a
    // terminal's own letter.
    names.try_emplace(terminal, 1, terminal);
  }
  return names;
}

// The genes whose sum is the program: the genes themselves, or with linear scaling each
// times b and the constant a (ScaledGenes).
std::vector<ExpressionTree> ProgramGenes(const ReportRun& run, const std::vector<ExpressionTree>& genes) {
  return run.linearScaling ? ScaledGenes(genes, *run.linearScaling) : genes;
}

// The domains and constants listed after the codes of a program of a run with
// constants (the parser has read them); none for a run without.
GeneConstants ConstantsOfProgram(const Settings& settings, const std::string& program) {
  // The constants text follows the chromosome's codes, so it is read from ChromosomeLength() on
  // into index 0, the index DescribeProgram reads it back from.
  if (!settings.HasConstants()) return {};
  GeneConstants constants(settings, 1);
  ReadConstantsText(std::string_view(program).substr(static_cast<std::size_t>(settings.ChromosomeLength())), settings,
                    constants, 0);
  return constants;
}

void DescribeProgram(const ReportRun& run, std::ostream& out) {
  const Settings& settings = run.settings;
  std::vector<ExpressionTree> genes;
  const TerminalNames names = NamesOfColumns(settings, run.data);
  out << "  Genes (K-expression: formula):\n";
  const GeneConstants constants = ConstantsOfProgram(settings, run.bestProgram);
  // Gene g is the GeneLength() characters starting at GeneStart(g) of the best program; its
  // constants, when the run has any, are put into its tree before its formula is written.
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    const std::string_view gene = std::string_view(run.bestProgram).substr(
        static_cast<std::size_t>(settings.GeneStart(g)), static_cast<std::size_t>(settings.GeneLength()));
    genes.push_back(ReadKExpression(gene));
    if (!constants.Empty()) SetConstantValues(genes.back(), constants.Domain(0, g), constants.Constants(0, g));
    // The coding region is padded to the full gene length and left-aligned, so every formula
    // starts in one column; std::right then restores the default for later output.
    out << "    " << g + 1 << ". " << std::left << std::setw(settings.GeneLength()) << CodingRegion(gene) << std::right
        << "  " << InfixFormula(genes.back(), names) << '\n';
  }
  // The sum is printed before scaling; with linear scaling the simplified form must be of a +
  // b*genes, so SimplifySum runs again on the scaled genes.
  const SimplifiedFormula sum = SimplifySum(genes, names);
  out << "  Sum of the genes: " << sum.unsimplified << '\n';
  if (run.linearScaling) {
    out << "  Linear scaling: a = " << ExactNumber(run.linearScaling->intercept)
        << ", b = " << ExactNumber(run.linearScaling->slope) << " (the program is a + b*(sum of the genes))\n";
  }
  const SimplifiedFormula formula = run.linearScaling ? SimplifySum(ProgramGenes(run, genes), names) : sum;
  // Without a simplified form the note tells why, and the unsimplified sum printed above stands
  // for the program.
  if (formula.simplified) {
    out << "  Simplified (GiNaC): " << *formula.simplified << '\n';
    if (!formula.note.empty()) out << "  Note: " << formula.note << '\n';
  } else {
    out << "  Simplified (GiNaC): not simplified, shown as it stands (" << formula.note << ")\n";
  }
  DescribeFit(run, out);
}

void WritePlot(const ReportRun& run, std::size_t number, const ShowOptions& options) {
  std::vector<double> best, average;
  // Two series, one point for each listed generation, passed with the run's maximum fitness to the
  // chart.
  for (const GenerationRecord& generation : run.generations) {
    best.push_back(generation.bestFitness);
    average.push_back(generation.averageFitness);
  }
  const std::string title = "Run " + std::to_string(number) + ": best and average fitness per generation";
  // The report file is the only input named, so the plot is refused when it would be written over
  // it.
  WriteOutputFile({"--plot", *options.plotFile},
                  FitnessChartSvg({best, average}, run.settings.MaximumFitness(run.data.RowCount()), title), {options.reportFile});
}

int WriteFormula(const ReportRun& run, std::size_t number, FormulaLanguage language, std::ostream& out,
                 std::ostream& errors) {
  // A damaged run, or one with no listed generation, has no best program to decode, so it is
  // refused before bestProgram is read.
  if (run.damage || run.generations.empty()) {
    errors << "gep-lab: run " << number << (run.damage ? " is damaged" : " lists no generation")
           << ": it has no best program to write\n";
    return 2;
  }
  try {
    // Variables are named by column or else by letter, so every terminal has a name; a program
    // with no form in the language throws domain_error, which is told with status 2.
    const std::string formula = FormulaIn({GenesOfProgram(run.settings, run.bestProgram), run.linearScaling}, language,
                                          NamesOfVariables(run.settings, run.data));
    // A newline is added only when the formula lacks one, so the output ends with a newline either
    // way.
    out << formula << (formula.ends_with('\n') ? "" : "\n");
  } catch (const std::domain_error& failure) {
    errors << "gep-lab: the best program of run " << number << " has no such formula: " << failure.what() << '\n';
    return 2;
  }
  return 0;
}

// Every damage of the file on `errors`, in file order.
void NameTheDamage(const ShowOptions& options, const ReportContents& contents, std::ostream& errors) {
  // Stray text and each run's damage are merged and sorted by line, so the messages follow the
  // file's order whichever source they come from.
  std::vector<ReportDamage> damages = contents.strayText;
  for (const ReportRun& run : contents.runs) {
    if (run.damage) damages.push_back(*run.damage);
  }
  std::sort(damages.begin(), damages.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  for (const auto& damage : damages) {
    errors << "gep-lab: " << options.reportFile << ", line " << damage.line << ": " << damage.reason << '\n';
  }
}

}  // namespace

void DescribeRun(const ReportRun& run, std::size_t number, std::size_t count, std::ostream& out) {
  out << "Run " << number << " of " << count << " (from line " << run.firstLine << ")\n";
  // A damaged run is described only by where and why it broke; its settings and program are not
  // shown.
  if (run.damage) {
    out << "  Damaged at line " << run.damage->line << ": " << run.damage->reason << '\n';
    return;
  }
  const std::size_t listed = run.generations.size();
  if (run.headerRead) DescribeSettings(run.settings, run.data, out);
  out << "  Generations listed: " << listed;
  // For example, 5 listed generations print "(0 ... 4)"; with none, no range is printed, and the
  // run ends after its ending and evaluations.
  if (listed > 0) out << " (0 ... " << listed - 1 << ")";
  out << "\n  Ending: " << DescribeEnding(run) << '\n';
  if (run.evaluations) out << "  Evaluations: " << *run.evaluations << '\n';
  if (listed == 0) {
    out << "  No generation was listed.\n";
    return;
  }
  out << "  Final best fitness: " << ListingFigure(run.bestFitness) << '\n';
  // The best chromosome belongs to the last listed generation, listed - 1.
  out << "  Best program: chromosome " << run.bestIndex << " of generation " << listed - 1 << '\n';
  out << "    " << run.bestProgram << '\n';
  DescribeProgram(run, out);
}

int ShowReport(const ShowOptions& options, std::ostream& out, std::ostream& errors) {
  ReportContents contents;
  try {
    contents = ReadReportFile(options.reportFile);
  } catch (const ReportFileError& error) {
    errors << "gep-lab: " << options.reportFile << ": " << error.what() << '\n';
    return 2;
  }
  // Damage is named before anything else, even when only a formula or one run is asked for.
  NameTheDamage(options, contents, errors);
  const std::vector<ReportRun>& runs = contents.runs;
  // With no run at all, the damage lines above are the only message.
  if (runs.empty()) return 2;
  if (options.run && (*options.run == 0 || *options.run > runs.size())) {
    errors << "gep-lab: " << options.reportFile << " holds " << runs.size() << (runs.size() == 1 ? " run" : " runs")
           << ", no run " << *options.run << '\n';
    return 2;
  }
  if (options.format) {
    // Without --run the last run is used, here and for the plot; the range check above makes k a
    // valid index from 1.
    const std::size_t k = options.run.value_or(runs.size());
    // This path returns before any description or plot, so --format prints only the formula.
    return WriteFormula(runs[k - 1], k, *options.format, out, errors);
  }
  for (std::size_t k = 1; k <= runs.size(); ++k) {
    if (options.run && *options.run != k) continue;
    // A blank line separates runs only when all of them are printed.
    if (k > 1 && !options.run) out << '\n';
    DescribeRun(runs[k - 1], k, runs.size(), out);
  }
  // Damage anywhere in the file makes the status 2, even when the chosen run is whole.
  const int status = contents.Damaged() ? 2 : 0;
  if (!options.plotFile) return status;

  const std::size_t k = options.run.value_or(runs.size());
  // A damaged run gets no plot and status 2, after the descriptions have already been printed.
  if (runs[k - 1].damage) {
    errors << "gep-lab: run " << k << " is damaged: no plot is written\n";
    return 2;
  }
  try {
    WritePlot(runs[k - 1], k, options);
  } catch (const OutputFileError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return 2;
  }
  out << "\nPlot of run " << k << " written to " << *options.plotFile << '\n';
  return status;
}

}  // namespace gep::lab
