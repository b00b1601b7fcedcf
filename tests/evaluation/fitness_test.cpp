// Linking by addition, fitness by relative error, the generation's statistics and the
// run's history.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "evaluation/fitness.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct CaseFitnessCase {
  double model;
  double expected;
};

TEST(FitnessTest, CaseFitnessFallsLinearlyToZeroAtTwentyPerCent) {
  const std::vector<CaseFitnessCase> cases = {
      {15, 20}, {16.5, 10}, {13.5, 10}, {16.875, 7.5}, {18, 0}, {12, 0},
      {0, 0},   {19.5, 0},  {100, 0},   {-15, 0},      {-kInf, 0},
      {-0.0, 0}, {kInf, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e300, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(gep::CaseFitness(c.model, 15), c.expected) << "model " << c.model;
}

// Evaluator results with every chromosome viable and every gene value 0.
gep::EvaluationResults MakeResults() {
  gep::EvaluationResults results{gep::Allocate<double>("pResultadosModelo", 50 * 7 * 10),
                                 gep::Allocate<char>("pResultadosSimbolicos", 50)};
  std::fill(results.marks.begin(), results.marks.end(), 'T');
  return results;
}

void SetGeneValue(gep::EvaluationResults& results, int c, int g, int i, double value) {
  results.model[static_cast<std::size_t>((c * 7 + g) * 10 + i)] = value;
}

// Spreads each target over genes 0 ... 4 as the terms 5a^4, 4a^3, 3a^2, 2a, 1.
void SetPerfectModel(gep::EvaluationResults& results, int c) {
  for (int i = 0; i < 10; ++i) {
    const double a = i + 1;
    const double terms[5] = {5 * a * a * a * a, 4 * a * a * a, 3 * a * a, 2 * a, 1};
    for (int g = 0; g < 5; ++g) SetGeneValue(results, c, g, i, terms[g]);
  }
}

TEST(FitnessTest, GenesAreLinkedByAdditionAndAnExactModelScores200) {
  gep::EvaluationResults results = MakeResults();
  SetPerfectModel(results, 7);
  const gep::GenerationStats stats = gep::ComputeFitness(std::move(results));
  EXPECT_EQ(stats.fitnesses[7], 200.0);
  EXPECT_EQ(stats.bestFitness, 200.0);
  EXPECT_EQ(stats.bestIndex, 7);
}

// One perfect chromosome among 49 whose model is 0 everywhere (viable, but every case adds 0).
TEST(FitnessTest, OnePerfectChromosomeGivesAverage4AndViability50) {
  gep::EvaluationResults results = MakeResults();
  SetPerfectModel(results, 0);
  const gep::GenerationStats stats = gep::ComputeFitness(std::move(results));
  ASSERT_EQ(stats.fitnesses.size(), 50u);
  ASSERT_EQ(stats.viability.size(), 50u);
  EXPECT_EQ(stats.fitnesses[0], 200.0);
  for (int c = 1; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0) << c;
  EXPECT_EQ(stats.averageFitness, 4.0);
  EXPECT_EQ(stats.viability[0], 50.0);
  for (int c = 1; c < 50; ++c) EXPECT_EQ(stats.viability[c], 0.0) << c;
  EXPECT_EQ(stats.viabilitySum, 50.0);
  EXPECT_EQ(stats.bestIndex, 0);
}

TEST(FitnessTest, TiesGoToTheHighestIndex) {
  gep::EvaluationResults results = MakeResults();
  SetPerfectModel(results, 12);
  SetPerfectModel(results, 30);
  SetPerfectModel(results, 40);
  SetGeneValue(results, 40, 0, 0, 0.0);  // 40 misses case 0 by far: one case short of the best
  const gep::GenerationStats stats = gep::ComputeFitness(std::move(results));
  EXPECT_EQ(stats.fitnesses[40], 180.0);
  EXPECT_EQ(stats.bestIndex, 30);
  EXPECT_EQ(stats.bestFitness, 200.0);
}

TEST(FitnessTest, AllInvalidGivesZeroesAndBestIndex49) {
  gep::EvaluationResults results = MakeResults();
  for (int c = 0; c < 50; ++c) SetPerfectModel(results, c);  // never read: every mark is "E"
  std::fill(results.marks.begin(), results.marks.end(), 'E');
  const gep::GenerationStats stats = gep::ComputeFitness(std::move(results));
  for (int c = 0; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0) << c;
  EXPECT_EQ(stats.bestIndex, 49);
  EXPECT_EQ(stats.bestFitness, 0.0);
  EXPECT_EQ(stats.averageFitness, 0.0);
}

// A mark set in any case, or by an overflowing sum of gene values, zeroes the fitness; a
// negative infinite sum is no overflow and only scores 0 in its own case.
TEST(FitnessTest, InvalidChromosomesAndOverflowingSumsScoreZero) {
  gep::EvaluationResults results = MakeResults();
  for (int c : {1, 2, 3, 4, 5}) SetPerfectModel(results, c);
  results.marks[1] = 'E';
  SetGeneValue(results, 2, 5, 9, 1e308);
  SetGeneValue(results, 2, 6, 9, 1e308);  // the sum of case 9 overflows at the last gene
  SetGeneValue(results, 3, 5, 4, kInf);
  SetGeneValue(results, 3, 6, 4, -kInf);  // +inf is caught before -inf could make it NaN
  SetGeneValue(results, 4, 6, 0, -kInf);
  SetGeneValue(results, 5, 6, 3, 1e308);  // large but finite: the case scores 0, nothing more
  const gep::GenerationStats stats = gep::ComputeFitness(std::move(results));
  EXPECT_EQ(stats.fitnesses[1], 0.0);
  EXPECT_EQ(stats.fitnesses[2], 0.0);
  EXPECT_EQ(stats.fitnesses[3], 0.0);
  EXPECT_EQ(stats.fitnesses[4], 180.0);
  EXPECT_EQ(stats.fitnesses[5], 180.0);
  EXPECT_EQ(stats.bestIndex, 5);
}

TEST(FitnessTest, RecordHistoryStoresRowKOnly) {
  std::vector<char> symbolic(50 * 91);
  for (std::size_t i = 0; i < symbolic.size(); ++i) symbolic[i] = "*+-/a"[(i * 7 + i / 91) % 5];
  gep::GenerationStats stats;
  stats.bestIndex = 17;
  stats.bestFitness = 123.5;
  stats.averageFitness = 45.25;

  gep::RunHistory history{gep::Allocate<double>("pArrayMelhorFitness", 100),
                          gep::Allocate<double>("pArrayAverageFitness", 100),
                          gep::Allocate<char>("pArrayMelhorPrograma", 100 * 91)};
  std::fill(history.bestFitness.begin(), history.bestFitness.end(), -1.0);
  std::fill(history.averageFitness.begin(), history.averageFitness.end(), -1.0);
  std::fill(history.bestProgram.begin(), history.bestProgram.end(), '.');
  gep::RecordHistory(3, stats, symbolic, history);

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
