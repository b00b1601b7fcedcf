#pragma once
// The figures that sum up each configuration of a study, and their text forms: an
// aligned table for the console and a CSV file.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "lab/batches/batch_summary.h"
#include "lab/studies/study.h"

namespace gep::lab {

// The runs of one configuration summed up. Without runs every figure is absent; the
// generation figures are absent also when no run succeeded.
struct ConfigurationSummary {
  std::uint32_t configuration = 0;  // the configuration's index
  std::uint64_t runs = 0;
  std::uint64_t successes = 0;
  std::optional<double> successRate;  // successes / runs, 0 ... 1
  std::optional<Interval> successInterval;  // 95 % Wilson interval of the rate
  std::optional<std::int32_t> successGenerationMin, successGenerationMax;
  std::optional<double> successGenerationMedian;
  std::optional<double> meanBestFitness, medianBestFitness;  // final best fitness
  std::optional<double> meanSeconds;                          // wall time of a run
  RepeatedRuns repeated;                                      // seeds that gave the same run
  // Medians of the best programs' fit over the runs that have it: on the training rows,
  // and on the held-out rows (absent without them).
  std::optional<double> medianTrainingRmse, medianTrainingRSquared;
  std::optional<double> medianHeldOutRmse, medianHeldOutRSquared;
};

// The number a varied value stands for, when the whole text is one finite number
// ("6", "0.05", "1e-3"); absent for any other text ("+-*/", "[1, 2]").
std::optional<double> NumericValue(std::string_view text);

// One summary per configuration of `study`, in study order, from `runs` in any order.
// Throws std::out_of_range for a run of a configuration that the study does not have.
std::vector<ConfigurationSummary> SummarizeStudy(const Study& study, std::span<const StudyRun> runs);

// The summaries as a table aligned in columns: the varied values, runs, success rate with
// its interval, generation of success (min/median/max), mean and median final best
// fitness, mean run time in milliseconds, and for a study with held-out rows the median
// RMSE and R^2 of the best programs on the training and the held-out rows. "-" marks an
// absent figure. Below the table, a
// warning for each configuration some of whose seeds gave the same run.
void WriteStudyTable(const Study& study, std::span<const ConfigurationSummary> summaries, std::ostream& out);

// The summaries as CSV: a header line, then one row per configuration: its index, the
// varied values, runs, successes, rate and interval bounds (0 ... 1), generation of
// success, final best fitness, mean seconds, the median RMSE and R^2 on the training and on
// the held-out rows. Numbers in their exact shortest form,
// absent figures as empty fields, fields quoted when they hold a comma, quote or line end.
void WriteStudyCsv(const Study& study, std::span<const ConfigurationSummary> summaries, std::ostream& out);

}  // namespace gep::lab
