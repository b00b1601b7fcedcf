#pragma once
// gep-lab show: what each run of a report reached, its best program as formulas, and
// optionally the course of one run as an SVG chart.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "lab/reports/formula_languages.h"
#include "lab/reports/report_parser.h"

namespace gep::lab {

struct ShowOptions {
  std::string reportFile;
  std::optional<std::size_t> run;         // counted from 1; all runs when absent
  std::optional<std::string> plotFile;    // the chart of run `run`, or of the last run;
                                          // never written over `reportFile`
  std::optional<FormulaLanguage> format;  // only the best program of run `run` (or of the
                                          // last run) as a formula in this language
};

// Prints the runs to `out` and returns 0. Damage to the report is named on `errors`,
// each damaged run is shown as such among the others, and the status is 2; so it is
// for a file that cannot be read, a run number out of range or an unwritable plot. With
// `format`, prints only the formula of one run's best program, one line; a run without
// one (damaged, no generation listed, no form in the language) is status 2.
int ShowReport(const ShowOptions& options, std::ostream& out, std::ostream& errors);

// The description of one run, numbered `number` of `count`.
void DescribeRun(const ReportRun& run, std::size_t number, std::size_t count, std::ostream& out);

}  // namespace gep::lab
