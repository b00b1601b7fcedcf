#pragma once
// The figures that sum up a study over problems as the field sums up its benchmark
// suites: per problem and over the whole suite, the share of runs whose best program is
// the problem's law (symbolic solutions) and the share that fit the held-out rows to
// R^2 > 0.999 (accuracy solutions), each with its 95 % Wilson interval, and the medians
// of the held-out R^2, the model size, the run time and the evaluations, each with a 95 %
// interval of the median.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "lab/batches/batch_summary.h"
#include "lab/studies/study.h"

namespace gep::lab {

// A median with its distribution-free 95 % interval: the order statistics of ranks
// n/2 - 1.96 sqrt(n)/2 and 1 + n/2 + 1.96 sqrt(n)/2, rounded (the normal approximation of
// the binomial, which gives ranks 40 and 61 of 100 values as the exact tables do); the
// whole range for 8 values or fewer.
struct MedianEstimate {
  double median = 0.0;
  Interval interval;
};

std::optional<MedianEstimate> MedianWithInterval(std::vector<double> values);

struct SuiteSummary {
  // The configuration it sums up; none for a row over every problem.
  std::optional<std::uint32_t> configuration;
  std::string otherValue;  // the value of the setting varied beside the problem; "" without
  std::uint64_t runs = 0;
  std::uint64_t symbolicSolutions = 0;
  std::uint64_t accuracySolutions = 0;
  std::optional<Interval> symbolicInterval, accuracyInterval;  // none without runs
  std::optional<MedianEstimate> testR2, size, seconds, evaluations;
};

// One row per configuration, in study order, then one over every problem for each value
// of the other varied setting (one in all without it). A run without a verdict counts
// as neither solution. Throws std::out_of_range for a run of a configuration the study
// does not have.
std::vector<SuiteSummary> SummarizeSuite(const Study& study, std::span<const StudyRun> runs);

// The rows as a table aligned in columns; "all problems" names the rows over the suite.
void WriteSuiteTable(const Study& study, std::span<const SuiteSummary> rows, std::ostream& out);

// The rows as CSV, numbers in their exact shortest form, "all" as the problem of the
// rows over the suite, absent figures as empty fields.
void WriteSuiteCsv(const Study& study, std::span<const SuiteSummary> rows, std::ostream& out);

}  // namespace gep::lab
