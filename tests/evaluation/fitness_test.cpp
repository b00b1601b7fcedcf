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

// The model outputs of a generation of the default settings, every chromosome viable and
// every output 0 (which scores 0), scored and summed up as the evaluator does it.
struct Generation {
  std::vector<std::vector<double>> outputs = std::vector<std::vector<double>>(50, std::vector<double>(10, 0.0));
  std::vector<char> marks = std::vector<char>(50, 'T');

  // Genes 0 ... 4 of chromosome c as the terms 5a^4, 4a^3, 3a^2, 2a, 1: its output is every target.
  void SetPerfectModel(int c) {
    std::vector<double>& output = outputs[static_cast<std::size_t>(c)];
    gep::GeneLinker<> linker(output);
    for (int g = 0; g < 5; ++g) {
      std::vector<double> gene;
      for (int i = 0; i < 10; ++i) {
        const double a = i + 1;
        const double terms[5] = {5 * a * a * a * a, 4 * a * a * a, 3 * a * a, 2 * a, 1};
        gene.push_back(terms[g]);
      }
      linker.Add(gene);
    }
    linker.Finish();
  }
  gep::GenerationStats Compute() const {
    const gep::Settings settings;
    const gep::DataSet data = gep::GepFitnessCases();
    gep::GenerationStats stats;
    stats.fitnesses = gep::Allocate<double>(gep::BufferName::pArrayFitnesses, 50);
    for (std::size_t c = 0; c < 50; ++c) {
      stats.fitnesses[c] = marks[c] == 'T' ? gep::ChromosomeFitness(settings, data.targets, outputs[c]) : 0.0;
    }
    gep::ComputeStatistics(stats);
    return stats;
  }
};

// One perfect chromosome among 49 whose model is 0 everywhere (viable, but every case adds 0).
TEST(FitnessTest, OnePerfectChromosomeGivesAverage4AndViability50) {
  Generation generation;
  generation.SetPerfectModel(0);
  const gep::GenerationStats stats = generation.Compute();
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
  Generation generation;
  generation.SetPerfectModel(12);
  generation.SetPerfectModel(30);
  generation.SetPerfectModel(40);
  generation.outputs[40][0] = 0.0;  // 40 misses case 0: one case short of the best
  const gep::GenerationStats stats = generation.Compute();
  EXPECT_EQ(stats.fitnesses[40], 180.0);
  EXPECT_EQ(stats.bestIndex, 30);
  EXPECT_EQ(stats.bestFitness, 200.0);
}

TEST(FitnessTest, AllInvalidGivesZeroesAndBestIndex49) {
  Generation generation;
  for (int c = 0; c < 50; ++c) generation.SetPerfectModel(c);  // not scored: every mark is "E"
  std::fill(generation.marks.begin(), generation.marks.end(), 'E');
  const gep::GenerationStats stats = generation.Compute();
  for (int c = 0; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0) << c;
  EXPECT_EQ(stats.bestIndex, 49);
  EXPECT_EQ(stats.bestFitness, 0.0);
  EXPECT_EQ(stats.averageFitness, 0.0);
}

// The average is the total times 1/50, which differs from the total divided by 50 in the
// last bit for this total (as it does for some generations of seeds 63, 225 and 988).
TEST(FitnessTest, AverageIsTheTotalTimesTheReciprocal) {
  Generation generation;
  generation.outputs[7] = {15.04, 129, 547, 1593, 3711, 7465, 13539, 22737, 35983, 54321};
  const gep::GenerationStats stats = generation.Compute();
  const double total = stats.fitnesses[7];
  ASSERT_NE(total * 0.02, total / 50) << "a total for which the two differ";
  EXPECT_EQ(stats.averageFitness, total * 0.02);
}

// The output of linking the genes, each given by three values repeated over the cases.
template <std::size_t Cases>
std::vector<double> LinkedOutput(const std::vector<std::vector<double>>& genes, std::size_t cases) {
  std::vector<double> output(cases, 7.0);  // whatever the output held before
  gep::GeneLinker<Cases> linker(output);
  for (const std::vector<double>& gene : genes) {
    std::vector<double> values;
    for (std::size_t i = 0; i < cases; ++i) values.push_back(gene[i % 3]);
    linker.Add(values);
  }
  linker.Finish();
  return output;
}

// Linking adds each gene in gene order onto 0.0, in both of its forms: sums held apart
// for gep's ten cases, and in the output itself for any other count. A sum that equals
// HugeValue or is NaN overflows, a negative infinite one does not (it only scores 0 in
// its case).
TEST(FitnessTest, GenesAreLinkedInOrderAndOverflowingSumsAreFound) {
  const std::vector<std::vector<double>> genes = {{1e16, -0.0, 1e308}, {1, -0.0, 1e308}, {1, -0.0, 0}};
  for (const std::vector<double>& output :
       {LinkedOutput<gep::AnyCaseCount>(genes, 3), LinkedOutput<gep::AnyCaseCount>(genes, 10),
        LinkedOutput<gep::UnrolledCaseCount>(genes, 10)}) {
    for (std::size_t i = 0; i < output.size(); ++i) {
      SCOPED_TRACE("case " + std::to_string(i) + " of " + std::to_string(output.size()));
      const double expected[] = {1e16, 0.0, kInf};  // 1e16 + 1 + 1 loses both ones in that order
      EXPECT_EQ(output[i], expected[i % 3]);
      EXPECT_FALSE(std::signbit(output[i]));  // 0.0 + -0.0 is 0.0
    }
    EXPECT_TRUE(gep::Overflows(output));  // 1e308 + 1e308
  }
  EXPECT_TRUE(gep::Overflows(std::vector<double>{1, kNaN}));
  EXPECT_TRUE(gep::Overflows(std::vector<double>{kInf, 2}));
  EXPECT_FALSE(gep::Overflows(std::vector<double>{-kInf, 1e308}));

  Generation generation;
  generation.SetPerfectModel(4);
  generation.outputs[4][0] = -kInf;
  EXPECT_EQ(generation.Compute().fitnesses[4], 180.0);
}

}  // namespace
