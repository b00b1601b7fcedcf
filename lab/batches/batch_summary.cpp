/*
 * Turns per-seed results into batch figures and text. BatchTally keeps each run's best fitness,
 * generation of success and fingerprint as runs are added. Summary derives counts, a 95 % Wilson
 * interval for the success rate, medians and the repeated-run check from those lists. WriteSummary
 * prints the figures with fixed decimals, and the CSV writers print one row per result with exact
 * numbers. Summarize is the one-shot form of the tally for a finished span of results.
 */
#include "lab/batches/batch_summary.h"
#include "lab/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <numeric>
#include <string_view>

namespace gep::lab {
namespace {

constexpr double Z95 = 1.959963984540054;  // the two-sided 95 % quantile of the normal law

}  // namespace

Interval WilsonInterval95(std::uint64_t successes, std::uint64_t trials) {
  // With no trials the interval covers all of [0, 1], so nothing is claimed.
  if (trials == 0) return {0.0, 1.0};
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(successes) / n;
  const double z2 = Z95 * Z95;
  const double denominator = 1.0 + z2 / n;
  // Example: 5 of 10 gives p 0.5, denominator about 1.384, centre 0.5 and half about 0.263, so the
  // interval is roughly 0.237 ... 0.763.
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = Z95 / denominator * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
  // At 0 and at every trial the bound on that side is exactly 0 or 1; the formula
  // leaves a rounding residue there.
  const double low = successes == 0 ? 0.0 : std::max(0.0, centre - half);
  const double high = successes == trials ? 1.0 : std::min(1.0, centre + half);
  return {low, high};
}

double Median(std::vector<double> values) {
  // Empty gives 0.0; Summary asks only for medians of non-empty lists.
  if (values.empty()) return 0.0;
  // Sorting the copy taken by value leaves the caller's vector, such as bestFitnesses_, in its
  // order.
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // For {1, 3, 5, 7} middle is 2 and the median is (3 + 5) / 2 = 4; for three values it is the one
  // at index 1.
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void BatchTally::Add(const SeedResult& result) {
  bestFitnesses_.push_back(result.outcome.bestFitness);
  // Empty for a run that never reached the maximum. One entry per run in every list lets KeepFirst
  // cut all three to the same length.
  successGenerations_.push_back(result.outcome.SuccessGeneration());
  // A run stored before end states were kept (0) cannot be matched with another: it is
  // given a fingerprint of its seed alone, which no other run has.
  const std::uint64_t fingerprint = result.outcome.endState != 0 ? RunFingerprint(result.outcome)
                                                                  : RunFingerprint(RunOutcome{}) ^ (result.seed + 1);
  fingerprints_.emplace_back(fingerprint, result.seed);
}

void BatchTally::KeepFirst(std::uint64_t runs) {
  // Asking for at least as many runs as are kept changes nothing. The three lists are cut
  // together, so they stay one entry per run.
  if (runs >= bestFitnesses_.size()) return;
  bestFitnesses_.resize(runs);
  successGenerations_.resize(runs);
  fingerprints_.resize(runs);
}

BatchSummary BatchTally::Summary() const {
  BatchSummary summary;
  std::vector<double> successGenerations;
  for (const std::optional<std::int32_t>& generation : successGenerations_) {
    if (!generation) continue;
    successGenerations.push_back(*generation);
    // value_or makes the first success generation both the minimum and the maximum so far.
    summary.successGenerationMin = std::min(summary.successGenerationMin.value_or(*generation), *generation);
    summary.successGenerationMax = std::max(summary.successGenerationMax.value_or(*generation), *generation);
  }
  summary.runs = bestFitnesses_.size();
  summary.successes = successGenerations.size();
  summary.successInterval = WilsonInterval95(summary.successes, summary.runs);
  if (!successGenerations.empty()) summary.successGenerationMedian = Median(successGenerations);
  if (!bestFitnesses_.empty()) {
    summary.meanBestFitness = std::accumulate(bestFitnesses_.begin(), bestFitnesses_.end(), 0.0) /
                              static_cast<double>(bestFitnesses_.size());
    summary.medianBestFitness = Median(bestFitnesses_);
  }
  // FindRepeatedRuns takes its own copy and sorts that, so the tally's list keeps seed order for
  // later adds and KeepFirst.
  summary.repeated = FindRepeatedRuns(fingerprints_);
  return summary;
}

BatchSummary Summarize(std::span<const SeedResult> results) {
  BatchTally tally;
  for (const SeedResult& result : results) tally.Add(result);
  return tally.Summary();
}

void WriteSummary(const BatchSummary& summary, double maximumFitness, std::ostream& out) {
  const auto percent = [](double share) { return share * 100.0; };
  // Zero runs would divide by zero; the rate is then shown as 0.
  const double rate = summary.runs == 0 ? 0.0 : static_cast<double>(summary.successes) / summary.runs;
  std::ostringstream maximum;
  // Formatted on its own stream in the default float format, before `out` is switched to fixed, so
  // a maximum of 200 reads "200" rather than "200.0".
  maximum << maximumFitness;
  // One decimal for the percentages and the median generation, which is a double, so 12.5 shows as
  // 12.5; the integer minimum and maximum are unaffected.
  out << std::fixed << std::setprecision(1);
  out << "Runs: " << summary.runs << '\n';
  out << "Success rate (best fitness " << maximum.str() << "): " << summary.successes << " of " << summary.runs << " = "
      << percent(rate) << " %, 95 % Wilson interval " << percent(summary.successInterval.low) << " % ... "
      << percent(summary.successInterval.high) << " %\n";
  out << "Generation of success: ";
  if (summary.successGenerationMedian) {
    out << "min " << *summary.successGenerationMin << ", median " << *summary.successGenerationMedian << ", max "
        << *summary.successGenerationMax << '\n';
  } else {
    out << "no run reached " << maximum.str() << "\n";
  }
  out << std::setprecision(3) << "Final best fitness: mean " << summary.meanBestFitness << ", median "
      << summary.medianBestFitness << '\n';
  out << RepeatedRunsText(summary.repeated);
  // Puts the stream back to the default float format and precision 6, so later writes to `out` do
  // not inherit fixed notation.
  out << std::defaultfloat << std::setprecision(6);
}

void WriteCsvHeader(std::ostream& out) {
  out << "seed,generations,final_best_fitness,success,success_generation,best_program,evaluations,"
         "training_rmse,training_r2,heldout_rmse,heldout_r2\n";
}

namespace {

// ",RMSE,R2" exactly, or ",," without figures.
void WriteFitFields(const std::optional<FitFigures>& figures, std::ostream& out) {
  // Both commas are written even without figures, so every row has the header's number of fields.
  out << ',';
  if (figures) out << ExactNumber(figures->rmse);
  out << ',';
  if (figures) out << ExactNumber(figures->rSquared);
}

}  // namespace

void WriteCsvRow(const SeedResult& result, std::ostream& out) {
  const auto generation = result.outcome.SuccessGeneration();
  out << result.seed << ',' << result.outcome.generationsListed << ','
      << ExactNumber(result.outcome.bestFitness) << ',' << (generation ? 1 : 0) << ',';
  // Without a success the field stays empty and the success column above is 0.
  if (generation) out << *generation;
  out << ',' << result.outcome.bestProgram << ',' << result.outcome.evaluations;
  WriteFitFields(result.fit.training, out);
  WriteFitFields(result.fit.heldOut, out);
  out << '\n';
}

void WriteCsv(std::span<const SeedResult> results, std::ostream& out) {
  WriteCsvHeader(out);
  for (const SeedResult& result : results) WriteCsvRow(result, out);
}

}  // namespace gep::lab
