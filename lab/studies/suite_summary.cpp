/*
 * Sums up study runs per configuration and per value of the second varied setting, and writes the
 * rows as an aligned table or as CSV. SummarizeSuite feeds each run into two SuiteTally objects:
 * its configuration's tally and the tally over every problem that shares its other value. Each
 * tally then becomes a SuiteSummary, with Wilson intervals for the solution counts and
 * MedianWithInterval for the gathered figures. The writers go through those rows in order and
 * print every figure, or a placeholder where it is absent.
 */
#include "lab/studies/suite_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "lab/text/number_text.h"
#include "lab/text/table_text.h"

namespace gep::lab {
namespace {

// The figures of some runs, gathered run by run.
struct SuiteTally {
  // The counts rise once per run, but the vectors gather only the figures a run has, so their
  // sizes can differ from runs.
  std::uint64_t runs = 0, symbolic = 0, accuracy = 0;
  std::vector<double> testR2, size, seconds, evaluations;

  void Add(const StudyRun& run) {
    ++runs;
    seconds.push_back(run.seconds);
    // A run with zero or fewer evaluations adds nothing here, so the median of evaluations rests
    // on the other runs.
    if (run.outcome.evaluations > 0) evaluations.push_back(static_cast<double>(run.outcome.evaluations));
    // A run without a verdict still counts in runs and seconds, but it counts as neither solution
    // and adds no R^2 or size.
    if (!run.verdict) return;
    symbolic += run.verdict->symbolicSolution ? 1 : 0;
    accuracy += run.verdict->accuracySolution ? 1 : 0;
    if (run.verdict->testR2) testR2.push_back(*run.verdict->testR2);
    size.push_back(static_cast<double>(run.verdict->size));
  }

  SuiteSummary Summary() const {
    SuiteSummary summary;
    summary.runs = runs;
    summary.symbolicSolutions = symbolic;
    summary.accuracySolutions = accuracy;
    // Wilson intervals need at least one run; with none, both intervals stay absent.
    if (runs > 0) {
      summary.symbolicInterval = WilsonInterval95(symbolic, runs);
      summary.accuracyInterval = WilsonInterval95(accuracy, runs);
    }
    // An empty vector gives an absent estimate, shown as "-" or as empty fields.
    summary.testR2 = MedianWithInterval(testR2);
    summary.size = MedianWithInterval(size);
    summary.seconds = MedianWithInterval(seconds);
    summary.evaluations = MedianWithInterval(evaluations);
    return summary;
  }
};

std::string OtherValue(const Study& study, const StudyConfiguration& configuration) {
  // With only one varied setting this is the empty string, so every configuration falls into the
  // same group over the suite.
  return study.variedKeys.size() > 1 ? configuration.variedValues.at(1) : std::string();
}

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "41.2 % (37.0-45.6)"
std::string RateCell(std::uint64_t solutions, std::uint64_t runs, const std::optional<Interval>& interval) {
  // For example, 412 of 1000 runs with an interval from 0.381 to 0.443 print as " 41.2 %
  // (38.1-44.3)".
  if (!interval || runs == 0) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%5.1f %% (%.1f-%.1f)", 100.0 * static_cast<double>(solutions) / static_cast<double>(runs),
                100.0 * interval->low, 100.0 * interval->high);
  return text;
}

// "0.99871 (0.98012-1.00000)": the median and its interval bounds in `format`.
std::string MedianCell(const std::optional<MedianEstimate>& estimate, const char* format) {
  if (!estimate) return "-";
  return Printed(format, estimate->median) + " (" + Printed(format, estimate->interval.low) + "-" +
         Printed(format, estimate->interval.high) + ")";
}

void WriteRate(std::ostream& out, std::uint64_t solutions, std::uint64_t runs, const std::optional<Interval>& interval) {
  // Four fields per solution kind: the count always comes first, then either the rate and its
  // bounds or three empty fields.
  out << ',' << solutions << ',';
  if (!interval || runs == 0) {
    out << ",,";
    return;
  }
  out << ExactNumber(static_cast<double>(solutions) / static_cast<double>(runs)) << ',' << ExactNumber(interval->low)
      << ',' << ExactNumber(interval->high);
}

void WriteMedian(std::ostream& out, const std::optional<MedianEstimate>& estimate) {
  if (!estimate) {
    // Three empty fields keep the later columns under their headers when a median is absent.
    out << ",,,";
    return;
  }
  out << ',' << ExactNumber(estimate->median) << ',' << ExactNumber(estimate->interval.low) << ','
      << ExactNumber(estimate->interval.high);
}

}  // namespace

std::optional<MedianEstimate> MedianWithInterval(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  // For 100 values the spread is 9.8, which gives ranks round(40.2) = 40 and round(60.8) = 61.
  const double spread = 1.96 * std::sqrt(n) / 2.0;
  // 1-based ranks of the order statistics that bound the interval.
  const double lowRank = std::max(1.0, std::round(n / 2.0 - spread));
  // Clamping keeps both ranks inside 1 to n. For 8 values the raw ranks round to 1 and 8, the
  // whole range; for a single value both ranks become 1.
  const double highRank = std::min(n, std::round(1.0 + n / 2.0 + spread));
  MedianEstimate estimate;
  estimate.median = Median(values);
  estimate.interval.low = values[static_cast<std::size_t>(lowRank) - 1];
  estimate.interval.high = values[static_cast<std::size_t>(highRank) - 1];
  return estimate;
}

std::vector<SuiteSummary> SummarizeSuite(const Study& study, std::span<const StudyRun> runs) {
  std::vector<SuiteTally> tallies(study.configurations.size());
  std::map<std::string, SuiteTally> overSuite;  // by the other varied value
  std::vector<std::string> otherValues;         // in study order
  for (const StudyConfiguration& configuration : study.configurations) {
    const std::string other = OtherValue(study, configuration);
    // Because emplace reports whether the value was new, otherValues lists each distinct value
    // once, in the order configurations first show it; the map alone would sort the values.
    if (overSuite.emplace(other, SuiteTally{}).second) otherValues.push_back(other);
  }
  for (const StudyRun& run : runs) {
    // The range is checked here because indexing tallies with operator[] does no check.
    if (run.configuration >= tallies.size()) {
      throw std::out_of_range("run of configuration " + std::to_string(run.configuration) + " in a study of " +
                              std::to_string(tallies.size()) + " configurations");
    }
    tallies[run.configuration].Add(run);
    // Each run counts twice, in its configuration's row and in the suite row for its other value.
    // This lookup always finds its key, since every configuration's value was inserted above.
    overSuite.at(OtherValue(study, study.configurations[run.configuration])).Add(run);
  }
  std::vector<SuiteSummary> rows;
  for (std::size_t c = 0; c < tallies.size(); ++c) {
    SuiteSummary& row = rows.emplace_back(tallies[c].Summary());
    row.configuration = study.configurations[c].index;
    row.otherValue = OtherValue(study, study.configurations[c]);
  }
  // The rows over the suite come after all the configuration rows and carry no configuration.
  for (const std::string& other : otherValues) {
    SuiteSummary& row = rows.emplace_back(overSuite.at(other).Summary());
    row.otherValue = other;
  }
  return rows;
}

void WriteSuiteTable(const Study& study, std::span<const SuiteSummary> rows, std::ostream& out) {
  TableColumn problem{"problem", false, {}};
  TableColumn other{study.variedKeys.size() > 1 ? study.variedKeys[1] : std::string(), true, {}};
  TableColumn runs{"runs", true, {}}, symbolic{"symbolic (95 % CI)", false, {}}, accuracy{"accuracy (95 % CI)", false, {}};
  TableColumn testR2{"test R^2 (95 % CI)", false, {}}, size{"size", false, {}}, seconds{"seconds", false, {}};
  TableColumn evaluations{"evaluations", true, {}};
  for (const SuiteSummary& row : rows) {
    problem.cells.push_back(row.configuration ? study.configurations.at(*row.configuration).problem : "all problems");
    other.cells.push_back(row.otherValue);
    runs.cells.push_back(std::to_string(row.runs));
    symbolic.cells.push_back(RateCell(row.symbolicSolutions, row.runs, row.symbolicInterval));
    accuracy.cells.push_back(RateCell(row.accuracySolutions, row.runs, row.accuracyInterval));
    testR2.cells.push_back(MedianCell(row.testR2, "%.5f"));
    size.cells.push_back(MedianCell(row.size, "%.0f"));
    seconds.cells.push_back(MedianCell(row.seconds, "%.2f"));
    // Only the median of evaluations is shown, without its interval.
    evaluations.cells.push_back(row.evaluations ? HeaderFigure(row.evaluations->median) : "-");
  }
  std::vector<TableColumn> columns;
  columns.push_back(std::move(problem));
  // The other-value column is filled for every row but is kept only when a second setting varies.
  if (study.variedKeys.size() > 1) columns.push_back(std::move(other));
  // The order of this list fixes the order of the remaining columns in the table.
  for (TableColumn* column : {&runs, &symbolic, &accuracy, &testR2, &size, &seconds, &evaluations}) {
    columns.push_back(std::move(*column));
  }
  WriteAlignedColumns(columns, rows.size(), out);
}

void WriteSuiteCsv(const Study& study, std::span<const SuiteSummary> rows, std::ostream& out) {
  out << "problem";
  if (study.variedKeys.size() > 1) out << ',' << CsvField(study.variedKeys[1]);
  out << ",runs,symbolic_solutions,symbolic_rate,symbolic_rate_low,symbolic_rate_high,accuracy_solutions,"
         "accuracy_rate,accuracy_rate_low,accuracy_rate_high,median_test_r2,median_test_r2_low,median_test_r2_high,"
         "median_size,median_size_low,median_size_high,median_seconds,median_seconds_low,median_seconds_high,"
         "median_evaluations,median_evaluations_low,median_evaluations_high\n";
  for (const SuiteSummary& row : rows) {
    out << CsvField(row.configuration ? study.configurations.at(*row.configuration).problem : "all");
    if (study.variedKeys.size() > 1) out << ',' << CsvField(row.otherValue);
    out << ',' << row.runs;
    WriteRate(out, row.symbolicSolutions, row.runs, row.symbolicInterval);
    WriteRate(out, row.accuracySolutions, row.runs, row.accuracyInterval);
    // Four medians follow in the header's order, each written as three fields.
    for (const auto* estimate : {&row.testR2, &row.size, &row.seconds, &row.evaluations}) WriteMedian(out, *estimate);
    out << '\n';
  }
}

}  // namespace gep::lab
