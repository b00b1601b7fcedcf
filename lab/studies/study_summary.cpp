/*
 * Reduces a study's runs to one summary per configuration and writes the summaries as an aligned
 * table or as CSV. SummarizeStudy adds each run to its configuration's tally (a BatchTally for
 * successes and fitness, summed seconds, and the fit figures of runs that have them) and turns
 * each tally into a ConfigurationSummary whose optional figures stay empty without runs or
 * figures. The table rounds figures for reading and warns of repeated runs; the CSV keeps them
 * exact.
 */
#include "lab/studies/study_summary.h"
#include "lab/text/number_text.h"
#include "lab/text/table_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace gep::lab {
namespace {

// The figures of one configuration's runs, gathered run by run.
struct ConfigurationTally {
  BatchTally batch;
  double seconds = 0.0;
  // These lists grow only for runs whose fit has that part, so they can be shorter than the run
  // count and their medians cover those runs alone.
  std::vector<double> trainingRmse, trainingRSquared, heldOutRmse, heldOutRSquared;

  void AddFit(const ProgramFit& fit) {
    if (fit.training) {
      trainingRmse.push_back(fit.training->rmse);
      trainingRSquared.push_back(fit.training->rSquared);
    }
    if (fit.heldOut) {
      heldOutRmse.push_back(fit.heldOut->rmse);
      heldOutRSquared.push_back(fit.heldOut->rSquared);
    }
  }
};

std::optional<double> MedianOrNone(const std::vector<double>& values) {
  // An empty list gives no median rather than reaching Median.
  if (values.empty()) return std::nullopt;
  return Median(values);
}

ConfigurationSummary Summary(std::uint32_t configuration, const ConfigurationTally& tally) {
  ConfigurationSummary summary;
  summary.configuration = configuration;
  const BatchSummary batch = tally.batch.Summary();
  summary.runs = batch.runs;
  summary.successes = batch.successes;
  summary.repeated = batch.repeated;
  // With no runs only the counts are set; every rate, median and mean stays empty, and nothing is
  // divided by zero.
  if (batch.runs == 0) return summary;
  const double runs = static_cast<double>(batch.runs);
  // Successes over runs, e.g. 12 successes in 40 runs gives 0.3.
  summary.successRate = static_cast<double>(batch.successes) / runs;
  summary.successInterval = batch.successInterval;
  summary.successGenerationMin = batch.successGenerationMin;
  summary.successGenerationMedian = batch.successGenerationMedian;
  summary.successGenerationMax = batch.successGenerationMax;
  summary.meanBestFitness = batch.meanBestFitness;
  summary.medianBestFitness = batch.medianBestFitness;
  // Total seconds over runs, e.g. 12.0 s over 4 runs gives 3.0.
  summary.meanSeconds = tally.seconds / runs;
  summary.medianTrainingRmse = MedianOrNone(tally.trainingRmse);
  summary.medianTrainingRSquared = MedianOrNone(tally.trainingRSquared);
  summary.medianHeldOutRmse = MedianOrNone(tally.heldOutRmse);
  summary.medianHeldOutRSquared = MedianOrNone(tally.heldOutRSquared);
  return summary;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  // Rounds to the given decimals, e.g. Fixed(0.12345, 3) gives "0.123".
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

template <typename Number>
std::string ExactOrEmpty(const std::optional<Number>& value) {
  if (!value) return {};
  // Integral figures such as generations print with to_string, floating ones through ExactNumber.
  if constexpr (std::is_integral_v<Number>) {
    return std::to_string(*value);
  } else {
    return ExactNumber(*value);
  }
}

// "41.2 % (37.0-45.6)", the rate padded so that the "%" signs of a column line up.
std::string SuccessCell(const ConfigurationSummary& summary) {
  // A rate of 0.412 with an interval of 0.370 to 0.456 gives " 41.2 % (37.0-45.6)": %5.1f pads the
  // rate to five characters.
  if (!summary.successRate) return "-";
  const auto percent = [](double share) { return share * 100.0; };
  char text[64];
  std::snprintf(text, sizeof text, "%5.1f %% (%.1f-%.1f)", percent(*summary.successRate),
                percent(summary.successInterval->low), percent(summary.successInterval->high));
  return text;
}

// "10/30.5/59": min, median and max generation of success.
std::string GenerationCell(const ConfigurationSummary& summary) {
  // The median stands for the other two generation figures: without it the cell is "-".
  if (!summary.successGenerationMedian) return "-";
  return std::to_string(*summary.successGenerationMin) + '/' + ExactNumber(*summary.successGenerationMedian) + '/' +
         std::to_string(*summary.successGenerationMax);
}

// The factor applies before rounding: 0.01234 s with factor 1000 and one decimal gives "12.3" in
// the mean ms column.
std::string FixedOrDash(const std::optional<double>& value, int decimals, double factor = 1.0) {
  return value ? Fixed(*value * factor, decimals) : "-";
}

}  // namespace

std::optional<double> NumericValue(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only text that is wholly one finite number passes: "5" or "0.25" yes; "5x", empty text, "inf"
  // or "nan" no.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::vector<ConfigurationSummary> SummarizeStudy(const Study& study, std::span<const StudyRun> runs) {
  std::vector<ConfigurationTally> tallies(study.configurations.size());
  for (const StudyRun& run : runs) {
    // A run naming a configuration the study lacks throws, rather than reaching past the tallies.
    if (run.configuration >= tallies.size()) {
      throw std::out_of_range("run of configuration " + std::to_string(run.configuration) + " in a study of " +
                              std::to_string(tallies.size()) + " configurations");
    }
    ConfigurationTally& tally = tallies[run.configuration];
    tally.batch.Add(SeedResult{run.seed, run.outcome, run.fit});
    tally.seconds += run.seconds;
    tally.AddFit(run.fit);
  }
  std::vector<ConfigurationSummary> summaries;
  summaries.reserve(tallies.size());
  for (std::size_t c = 0; c < tallies.size(); ++c) {
    // Summaries follow the study's configuration order, each labelled with its configuration's own
    // index, which the writers use with at() to find its varied values.
    summaries.push_back(Summary(study.configurations[c].index, tallies[c]));
  }
  return summaries;
}

void WriteStudyTable(const Study& study, std::span<const ConfigurationSummary> summaries, std::ostream& out) {
  std::vector<TableColumn> columns;
  for (std::size_t k = 0; k < study.variedKeys.size(); ++k) {
    TableColumn column{study.variedKeys[k], true, {}};
    for (const ConfigurationSummary& summary : summaries) {
      const std::string& value = study.configurations.at(summary.configuration).variedValues.at(k);
      // A varied column stays right-aligned only while every value in it is numeric: values 5, 6,
      // 8 keep it right, and a single non-numeric value turns the whole column left.
      column.alignRight = column.alignRight && NumericValue(value).has_value();
      column.cells.push_back(value);
    }
    columns.push_back(std::move(column));
  }
  // Success is the one left-aligned figure column, as SuccessCell already pads its rates into
  // line.
  TableColumn runs{"runs", true, {}}, success{"success (95 % CI)", false, {}}, generation{"gen. min/med/max", true, {}};
  TableColumn meanBest{"mean best", true, {}}, medianBest{"median best", true, {}}, time{"mean ms", true, {}};
  for (const ConfigurationSummary& summary : summaries) {
    runs.cells.push_back(std::to_string(summary.runs));
    success.cells.push_back(SuccessCell(summary));
    generation.cells.push_back(GenerationCell(summary));
    meanBest.cells.push_back(FixedOrDash(summary.meanBestFitness, 3));
    medianBest.cells.push_back(FixedOrDash(summary.medianBestFitness, 3));
    time.cells.push_back(FixedOrDash(summary.meanSeconds, 1, 1000.0));
  }
  // The figure columns follow the varied ones in this order; they are moved in, so their cells are
  // not copied.
  for (TableColumn* column : {&runs, &success, &generation, &meanBest, &medianBest, &time}) {
    columns.push_back(std::move(*column));
  }
  // The fit of the best programs, for a study that holds rows out of its runs.
  const bool heldOut = std::any_of(study.configurations.begin(), study.configurations.end(),
                                   [](const StudyConfiguration& c) { return c.setup.HasHeldOutRows(); });
  if (heldOut) {
    TableColumn trainingRmse{"train RMSE", true, {}}, trainingR2{"train R^2", true, {}};
    TableColumn heldOutRmse{"held-out RMSE", true, {}}, heldOutR2{"held-out R^2", true, {}};
    const auto figure = [](const std::optional<double>& value) { return value ? HeaderFigure(*value) : std::string("-"); };
    for (const ConfigurationSummary& summary : summaries) {
      trainingRmse.cells.push_back(figure(summary.medianTrainingRmse));
      trainingR2.cells.push_back(figure(summary.medianTrainingRSquared));
      heldOutRmse.cells.push_back(figure(summary.medianHeldOutRmse));
      heldOutR2.cells.push_back(figure(summary.medianHeldOutRSquared));
    }
    for (TableColumn* column : {&trainingRmse, &trainingR2, &heldOutRmse, &heldOutR2}) columns.push_back(std::move(*column));
  }
  WriteAlignedColumns(columns, summaries.size(), out);
  for (const ConfigurationSummary& summary : summaries) {
    // Only configurations whose batch found a first pair of seeds giving the same run are warned
    // of, named by their varied keys and values, e.g. "head 5, genes 3".
    if (!summary.repeated.first) continue;
    std::string configuration;
    for (std::size_t k = 0; k < study.variedKeys.size(); ++k) {
      configuration += (k == 0 ? "" : ", ") + study.variedKeys[k] + " " +
                       study.configurations.at(summary.configuration).variedValues.at(k);
    }
    out << "Warning: " << configuration << ": " << summary.repeated.distinct << " distinct runs of "
        << summary.repeated.runs << "; seed " << summary.repeated.first->first << " gave the same run as seed "
        << summary.repeated.first->second << ", and the success interval counts such repeats as runs of their own "
        << "(the generator \"pcg32\" gives every seed a run of its own)\n";
  }
}

// Each row has as many fields as the header: numbers are written exactly and a missing figure is
// an empty field.
void WriteStudyCsv(const Study& study, std::span<const ConfigurationSummary> summaries, std::ostream& out) {
  out << "configuration";
  for (const std::string& key : study.variedKeys) out << ',' << CsvField(key);
  out << ",runs,successes,success_rate,success_rate_low,success_rate_high,success_generation_min,"
         "success_generation_median,success_generation_max,mean_best_fitness,median_best_fitness,mean_seconds,"
         "median_training_rmse,median_training_r2,median_heldout_rmse,median_heldout_r2\n";
  for (const ConfigurationSummary& summary : summaries) {
    // The first field is the configuration's own index, not its row number.
    out << summary.configuration;
    for (const std::string& value : study.configurations.at(summary.configuration).variedValues) {
      out << ',' << CsvField(value);
    }
    out << ',' << summary.runs << ',' << summary.successes << ',' << ExactOrEmpty(summary.successRate) << ',';
    if (summary.successInterval) {
      out << ExactNumber(summary.successInterval->low) << ',' << ExactNumber(summary.successInterval->high);
    } else {
      // Without an interval, this one comma sets off the empty low and high fields, keeping the
      // row's field count.
      out << ',';
    }
    out << ',' << ExactOrEmpty(summary.successGenerationMin) << ',' << ExactOrEmpty(summary.successGenerationMedian)
        << ',' << ExactOrEmpty(summary.successGenerationMax) << ',' << ExactOrEmpty(summary.meanBestFitness) << ','
        << ExactOrEmpty(summary.medianBestFitness) << ','
        << ExactOrEmpty(summary.meanSeconds) << ',' << ExactOrEmpty(summary.medianTrainingRmse) << ','
        << ExactOrEmpty(summary.medianTrainingRSquared) << ',' << ExactOrEmpty(summary.medianHeldOutRmse) << ','
        << ExactOrEmpty(summary.medianHeldOutRSquared) << '\n';
  }
}

}  // namespace gep::lab
