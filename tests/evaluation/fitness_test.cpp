// Linking by addition, fitness by relative error, the generation's statistics and the
// run's history.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "evaluation/fitness.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct CaseFitnessCase {
  double model;
  double precision;
  double expected;
};

// Target 15, selection range 20: linear from 20 at a hit to 0 at 20 % off; with a
// precision, an error up to it counts as a hit.
TEST(FitnessTest, CaseFitnessFallsLinearlyToZeroAtTheSelectionRange) {
  const std::vector<CaseFitnessCase> cases = {
      {15, 0, 20},    {16.5, 0, 10},  {13.5, 0, 10},  {16.875, 0, 7.5}, {18, 0, 0},      {12, 0, 0},
      {0, 0, 0},      {19.5, 0, 0},   {100, 0, 0},    {-15, 0, 0},      {-kInf, 0, 0},   {-0.0, 0, 0},
      {kInf, 0, 0},   {kNaN, 0, 0},   {1e300, 0, 0},  {15.75, 5, 20},   {14.25, 5, 20},  {16.5, 10, 20},
      {13.5, 10, 20}, {16.5, 9.5, 10}, {16.875, 10, 7.5}, {0, 5, 0},     {18, 5, 0},     {15, 5, 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gep::CaseFitness(c.model, 15, 20, c.precision), c.expected) << "model " << c.model << ", precision "
                                                                         << c.precision;
  }
  // Another selection range and a negative target.
  EXPECT_EQ(gep::CaseFitness(-11, -10, 50, 0), 40.0);
  EXPECT_EQ(gep::CaseFitness(-16, -10, 50, 0), 0.0);
}

// Gene values with every chromosome viable and every gene value 0, for the default settings.
struct Results {
  gep::Buffer<double> geneValues = gep::Allocate<double>(gep::BufferName::pResultadosModelo, 50 * 7 * 10);
  gep::Buffer<char> marks = gep::Allocate<char>(gep::BufferName::pResultadosSimbolicos, 50);

  Results() {
    std::fill(geneValues.begin(), geneValues.end(), 0.0);
    std::fill(marks.begin(), marks.end(), 'T');
  }
  void Set(int c, int g, int i, double value) { geneValues[static_cast<std::size_t>((c * 7 + g) * 10 + i)] = value; }
  // Spreads each target over genes 0 ... 4 as the terms 5a^4, 4a^3, 3a^2, 2a, 1.
  void SetPerfectModel(int c) {
    for (int i = 0; i < 10; ++i) {
      const double a = i + 1;
      const double terms[5] = {5 * a * a * a * a, 4 * a * a * a, 3 * a * a, 2 * a, 1};
      for (int g = 0; g < 5; ++g) Set(c, g, i, terms[g]);
    }
  }
  gep::GenerationStats Compute() { return gep::ComputeFitness(gep::Settings{}, std::move(geneValues), std::move(marks)); }
};

// One perfect chromosome among 49 whose model is 0 everywhere (viable, but every case adds 0).
TEST(FitnessTest, OnePerfectChromosomeGivesAverage4AndViability50) {
  Results results;
  results.SetPerfectModel(0);
  const gep::GenerationStats stats = results.Compute();
  ASSERT_EQ(stats.fitnesses.size(), 50u);
  ASSERT_EQ(stats.viability.size(), 50u);
  EXPECT_EQ(stats.fitnesses[0], 200.0);
  for (int c = 1; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0) << c;
  EXPECT_EQ(stats.averageFitness, 4.0);
  EXPECT_EQ(stats.viability[0], 50.0);
  for (int c = 1; c < 50; ++c) EXPECT_EQ(stats.viability[c], 0.0) << c;
  EXPECT_EQ(stats.viabilitySum, 50.0);
  EXPECT_EQ(stats.bestIndex, 0);
  EXPECT_EQ(stats.bestFitness, 200.0);
}

TEST(FitnessTest, TiesGoToTheHighestIndex) {
  Results results;
  results.SetPerfectModel(12);
  results.SetPerfectModel(30);
  results.SetPerfectModel(40);
  results.Set(40, 0, 0, 0.0);  // 40 misses case 0 by far: one case short of the best
  const gep::GenerationStats stats = results.Compute();
  EXPECT_EQ(stats.fitnesses[40], 180.0);
  EXPECT_EQ(stats.bestIndex, 30);
  EXPECT_EQ(stats.bestFitness, 200.0);
}

TEST(FitnessTest, AllInvalidGivesZeroesAndBestIndex49) {
  Results results;
  for (int c = 0; c < 50; ++c) results.SetPerfectModel(c);  // never read: every mark is "E"
  std::fill(results.marks.begin(), results.marks.end(), 'E');
  const gep::GenerationStats stats = results.Compute();
  for (int c = 0; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0) << c;
  EXPECT_EQ(stats.bestIndex, 49);
  EXPECT_EQ(stats.bestFitness, 0.0);
  EXPECT_EQ(stats.averageFitness, 0.0);
}

// A mark set during evaluation, or by an overflowing sum of gene values, zeroes the fitness;
// a negative infinite sum is no overflow and only scores 0 in its own case.
TEST(FitnessTest, InvalidChromosomesAndOverflowingSumsScoreZero) {
  Results results;
  for (int c : {1, 2, 3, 4, 5, 6}) results.SetPerfectModel(c);
  results.marks[1] = 'E';
  results.Set(2, 5, 9, 1e308);
  results.Set(2, 6, 9, 1e308);  // the sum of case 9 overflows at the last gene
  results.Set(3, 5, 4, kInf);
  results.Set(3, 6, 4, -kInf);  // +inf, then NaN: both overflow
  results.Set(4, 6, 0, -kInf);
  results.Set(5, 6, 3, 1e308);  // large but finite: the case scores 0, nothing more
  results.Set(6, 0, 7, kNaN);
  const gep::GenerationStats stats = results.Compute();
  EXPECT_EQ(stats.fitnesses[1], 0.0);
  EXPECT_EQ(stats.fitnesses[2], 0.0);
  EXPECT_EQ(stats.fitnesses[3], 0.0);
  EXPECT_EQ(stats.fitnesses[4], 180.0);
  EXPECT_EQ(stats.fitnesses[5], 180.0);
  EXPECT_EQ(stats.fitnesses[6], 0.0);
  EXPECT_EQ(stats.bestIndex, 5);
}

TEST(FitnessTest, LinkByAdditionAddsGenesInOrderFromZero) {
  // 1e16 + 1 + 1 loses both ones in that order; another order would keep them.
  const std::vector<double> genes = {1e16, -0.0, 1, -0.0, 1, -0.0};  // three genes, two cases
  std::vector<double> sums(2, 99.0);
  ASSERT_TRUE(gep::LinkByAddition(genes, sums));
  EXPECT_EQ(sums[0], 1e16);
  EXPECT_EQ(sums[1], 0.0);
  EXPECT_FALSE(std::signbit(sums[1]));  // 0.0 + -0.0 is 0.0
  const std::vector<double> overflowing = {1e308, 1, 1e308, 1};
  EXPECT_FALSE(gep::LinkByAddition(overflowing, sums));
  const std::vector<double> negativeInfinity = {-kInf, 1, 5, 1};
  EXPECT_TRUE(gep::LinkByAddition(negativeInfinity, sums));
}

TEST(FitnessTest, RecordHistoryStoresRowKOnly) {
  const gep::Settings settings;
  std::vector<char> symbolic(50 * 91);
  for (std::size_t i = 0; i < symbolic.size(); ++i) symbolic[i] = "*+-/a"[(i * 7 + i / 91) % 5];
  gep::GenerationStats stats;
  stats.bestIndex = 17;
  stats.bestFitness = 123.5;
  stats.averageFitness = 45.25;

  gep::RunHistory history{gep::Allocate<double>(gep::BufferName::pArrayMelhorFitness, 100),
                          gep::Allocate<double>(gep::BufferName::pArrayAverageFitness, 100),
                          gep::Allocate<char>(gep::BufferName::pArrayMelhorPrograma, 100 * 91)};
  std::fill(history.bestFitness.begin(), history.bestFitness.end(), -1.0);
  std::fill(history.averageFitness.begin(), history.averageFitness.end(), -1.0);
  std::fill(history.bestProgram.begin(), history.bestProgram.end(), '.');
  gep::RecordHistory(settings, 3, stats, symbolic, history);

  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(history.bestFitness[k], k == 3 ? 123.5 : -1.0) << k;
    EXPECT_EQ(history.averageFitness[k], k == 3 ? 45.25 : -1.0) << k;
  }
  const std::string programs(history.bestProgram.begin(), history.bestProgram.end());
  EXPECT_EQ(programs.substr(0, 3 * 91), std::string(3 * 91, '.'));
  EXPECT_EQ(programs.substr(3 * 91, 91), std::string(&symbolic[17 * 91], 91));
  EXPECT_EQ(programs.substr(4 * 91), std::string(96 * 91, '.'));
}

}  // namespace
