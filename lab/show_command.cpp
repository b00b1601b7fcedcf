/*
 * Reads a report file of runs and prints each run, or the one `options.run` picks, to `out`, with
 * any damage found in the file listed on `errors`. It can also write an SVG chart of one run's
 * best and average fitness per generation. ShowReport reads the file, names the damage in file
 * order, checks the chosen run number and hands each run to DescribeRun. For an intact run with
 * generations, DescribeRun uses DescribeProgram to decode each gene, print the summed and
 * simplified formula, and set the program's value beside each fitness case's target. The result is
 * 0 only when nothing is damaged and every step succeeds, and 2 otherwise.
 */
#include "lab/show_command.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "genome/run_constants.h"
#include "lab/algebra.h"
#include "lab/k_expression.h"
#include "lab/output_file.h"
#include "lab/program_values.h"
#include "lab/svg_plot.h"

namespace gep::lab {
namespace {

// Numbers as the report writes fitnesses: 7 significant digits, general notation.
std::string Figure(double value) {
  std::ostringstream text;
  text << std::setprecision(7) << value;
  return text.str();
}

// Cuts `bestProgram` into GeneCount slices of GeneLength from GeneStart(g), reads each as an
// expression tree and keeps the trees, so SimplifySum can add them after every gene has been
// printed.
void DescribeProgram(const ReportRun& run, std::ostream& out) {
  std::vector<ExpressionTree> genes;
  out << "  Genes (K-expression: formula):\n";
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    const std::string_view gene = std::string_view(run.bestProgram).substr(GeneStart(g), GeneLength);
    genes.push_back(ReadKExpression(gene));
    // std::left pads the coding region into a fixed column; std::right is set back so the
    // right-aligned setw columns of the fitness-case table below are not left-aligned too.
    out << "    " << g + 1 << ". " << std::left << std::setw(GeneLength) << CodingRegion(gene) << std::right
        << "  " << InfixFormula(genes.back()) << '\n';
  }
  const SimplifiedFormula formula = SimplifySum(genes);
  out << "  Sum of the genes: " << formula.unsimplified << '\n';
  // An empty `simplified` means the sum could not be simplified; `note` then gives the reason, and
  // the unsimplified sum above stands as the formula.
  if (formula.simplified) {
    out << "  Simplified (GiNaC): " << *formula.simplified << '\n';
  } else {
    out << "  Simplified (GiNaC): not simplified, shown as it stands (" << formula.note << ")\n";
  }

  // Evaluated with default Settings; an empty result marks every fitness case "invalid" rather
  // than printing numbers.
  const auto values = EvaluateProgram(Settings{}, run.bestProgram);
  // Widths 4, 10 and 18 must match the setw calls of each row below so the columns line up.
  out << "  Fitness cases:\n" << "    " << std::setw(4) << "a" << std::setw(10) << "target" << std::setw(18)
      << "program" << '\n';
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
    out << "    " << std::setw(4) << FitnessCaseInputs[i] << std::setw(10) << FitnessCaseTargets[i] << std::setw(18)
        << (values ? Figure((*values)[i]) : std::string("invalid")) << '\n';
  }
}

// One point per generation in file order: the best series and the average series side by side.
// WriteOutputFile may throw OutputFileError, which ShowReport catches.
void WritePlot(const ReportRun& run, std::size_t number, const ShowOptions& options) {
  std::vector<double> best, average;
  for (const GenerationRecord& generation : run.generations) {
    best.push_back(generation.bestFitness);
    average.push_back(generation.averageFitness);
  }
  const std::string title = "Run " + std::to_string(number) + ": best and average fitness per generation";
  WriteOutputFile({"--plot", *options.plotFile}, FitnessChartSvg({best, average}, title), {options.reportFile});
}

// Every damage of the file on `errors`, in file order.
void NameTheDamage(const ShowOptions& options, const ReportContents& contents, std::ostream& errors) {
  // Stray text damage comes first, then the damage of each run; the sort below puts them all into
  // line order.
  std::vector<ReportDamage> damages = contents.strayText;
  for (const ReportRun& run : contents.runs) {
    if (run.damage) damages.push_back(*run.damage);
  }
  // std::sort is not stable, so two damages on the same line may be printed in either order.
  std::sort(damages.begin(), damages.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  for (const auto& damage : damages) {
    errors << "gep-lab: " << options.reportFile << ", line " << damage.line << ": " << damage.reason << '\n';
  }
}

}  // namespace

// Prints a header line; a damaged run stops after its damage, a run with no generations stops
// after its ending, and any other run goes on to its best fitness and program.
void DescribeRun(const ReportRun& run, std::size_t number, std::size_t count, std::ostream& out) {
  out << "Run " << number << " of " << count << " (from line " << run.firstLine << ")\n";
  if (run.damage) {
    out << "  Damaged at line " << run.damage->line << ": " << run.damage->reason << '\n';
    return;
  }
  const std::size_t listed = run.generations.size();
  out << "  Generations listed: " << listed;
  // Generations are numbered from 0, so 51 listed generations print "(0 ... 50)".
  if (listed > 0) out << " (0 ... " << listed - 1 << ")";
  out << "\n  Ending: " << DescribeEnding(run.ending) << '\n';
  if (listed == 0) {
    out << "  No generation was listed.\n";
    return;
  }
  out << "  Final best fitness: " << Figure(run.bestFitness) << '\n';
  // The best program is reported as a chromosome of the last listed generation.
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
  // Damage is named before any check that can return, so it reaches `errors` even when the result
  // is 2.
  NameTheDamage(options, contents, errors);
  const std::vector<ReportRun>& runs = contents.runs;
  // With no runs there is nothing to show; any reason for that was already named as damage.
  if (runs.empty()) return 2;
  // Run numbers count from 1: a file of 3 runs rejects run 0 and run 4 with "holds 3 runs, no run
  // 4".
  if (options.run && (*options.run == 0 || *options.run > runs.size())) {
    errors << "gep-lab: " << options.reportFile << " holds " << runs.size() << (runs.size() == 1 ? " run" : " runs")
           << ", no run " << *options.run << '\n';
    return 2;
  }
  for (std::size_t k = 1; k <= runs.size(); ++k) {
    if (options.run && *options.run != k) continue;
    // A blank line separates runs only when every run is printed.
    if (k > 1 && !options.run) out << '\n';
    DescribeRun(runs[k - 1], k, runs.size(), out);
  }
  // A damaged file still has its intact runs printed, but the result is 2.
  const int status = contents.Damaged() ? 2 : 0;
  if (!options.plotFile) return status;

  // The chart is of the chosen run, or of the last run when none was chosen.
  const std::size_t k = options.run.value_or(runs.size());
  // A damaged run has no usable generations, so no chart is written and the result is 2 whatever
  // the rest of the file holds.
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
  // Reported only after WritePlot returned without throwing.
  out << "\nPlot of run " << k << " written to " << *options.plotFile << '\n';
  return status;
}

}  // namespace gep::lab
