#pragma once
// The figures that sum up a batch of runs, gathered run by run, and its per-seed table
// as CSV.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "lab/batches/repeated_runs.h"
#include "lab/batches/seed_result.h"

namespace gep::lab {

struct Interval {
  double low = 0.0;
  double high = 0.0;
};

// The Wilson score interval of a proportion of `successes` in `trials` at 95 %.
Interval WilsonInterval95(std::uint64_t successes, std::uint64_t trials);

// The middle value, or the mean of the two middle values; the values need not be sorted.
double Median(std::vector<double> values);

struct BatchSummary {
  std::uint64_t runs = 0;
  std::uint64_t successes = 0;
  Interval successInterval;
  // Generation numbers in which the maximum fitness was reached, over the successful runs.
  std::optional<std::int32_t> successGenerationMin, successGenerationMax;
  std::optional<double> successGenerationMedian;
  double meanBestFitness = 0.0;
  double medianBestFitness = 0.0;
  RepeatedRuns repeated;
};

// The figures of the runs added so far; keeps four numbers per run, for the medians and
// the repeated runs.
class BatchTally {
 public:
  // The results in the order of their seeds.
  void Add(const SeedResult& result);
  // Forgets every result after the first `runs` (those a CSV file could not keep).
  void KeepFirst(std::uint64_t runs);
  BatchSummary Summary() const;

 private:
  std::vector<double> bestFitnesses_;
  std::vector<std::optional<std::int32_t>> successGenerations_;  // one per run
  std::vector<std::pair<std::uint64_t, std::uint32_t>> fingerprints_;  // (fingerprint, seed), one per run
};

BatchSummary Summarize(std::span<const SeedResult> results);
// `maximumFitness`: the target of the runs' settings (200 for gep's), named in the text.
void WriteSummary(const BatchSummary& summary, double maximumFitness, std::ostream& out);

// The CSV table: a header line, then one row per result: seed, generations, final best
// fitness (exact shortest form), success (1 or 0), generation of success (empty without
// one), program, then the best program's RMSE and R^2 on the training rows and on the
// held-out rows (exact; empty without held-out rows, or where the program has no value).
void WriteCsvHeader(std::ostream& out);
void WriteCsvRow(const SeedResult& result, std::ostream& out);
void WriteCsv(std::span<const SeedResult> results, std::ostream& out);

}  // namespace gep::lab
