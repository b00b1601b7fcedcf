// A run's budget: the evaluation budget ends it after the generation in which it is
// spent, least squares' model outputs counted; the time limit and a stop request end it
// inside a generation's least squares, so a long fitting never holds it up.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <thread>
#include <vector>

#include "app/run_driver.h"
#include "genome/data_set.h"
#include "genome/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// A curve no program of the function set matches exactly: a run goes to its generation limit.
gep::DataSet CurveRows(std::int32_t rows) {
  std::vector<double> x, y;
  for (std::int32_t i = 0; i < rows; ++i) {
    const double a = 0.5 + 4.0 * i / rows;
    x.push_back(a);
    y.push_back(3.7 * std::sin(a) + a * a / 5.1 + 2.3);
  }
  return gep::OneVariableData("a", x, "y", y);
}

// Least squares on the best few of a small population.
gep::Settings FittedRun() {
  gep::Settings settings;
  settings.populationSize = 20;
  settings.generationLimit = 30;
  settings.geneCount = 3;
  settings.headLength = 5;
  settings.functions = "+-*/";
  settings.selectionRange = 1000;
  settings.constants = 3;
  settings.constantFitting = "least-squares";
  settings.fittedChromosomes = 4;
  settings.generator = gep::GeneratorKind::LongPeriod;
  return settings;
}

// Every generation's figures of the run without a budget.
std::vector<gep::GenerationFigures> Course(const gep::Settings& settings, const gep::DataSet& data, std::uint32_t seed) {
  std::vector<gep::GenerationFigures> course;
  gep::RandomSource random(settings.generator, seed);
  gep::ReportWriter writer(settings, nullptr, nullptr);
  gep::PopulationEvaluator evaluator(settings, data);
  gep::PerformRun(settings, data, random, writer, evaluator, nullptr, [&](const gep::GenerationFigures& figures) {
    course.push_back(figures);
    return true;
  });
  return course;
}

TEST(SearchBudgetTest, TheEvaluationBudgetEndsTheRunAfterTheGenerationThatSpendsIt) {
  const gep::Settings unlimited = FittedRun();
  const gep::DataSet data = CurveRows(12);
  ASSERT_TRUE(gep::ValidateSettings(unlimited, data).empty());
  const std::uint32_t seed = 4;
  const std::vector<gep::GenerationFigures> course = Course(unlimited, data, seed);
  ASSERT_EQ(course.size(), 30u) << "the run goes to its generation limit";
  const auto spentBy = [&](std::size_t g) { return course[g].evaluations; };
  // Generation 5's least squares made model outputs of its own: a budget just above
  // generation 5's population evaluations is spent only by them.
  const std::int64_t population = unlimited.populationSize;
  ASSERT_GT(spentBy(5) - spentBy(4), population + 1) << "least squares fitted in generation 5";

  struct Case {
    const char* name;
    std::int64_t budget;
    std::size_t endingGeneration;
  };
  const Case cases[] = {
      {"one evaluation", 1, 0},
      {"exactly generation 2's count", spentBy(2), 2},
      {"one more than generation 2's count", spentBy(2) + 1, 3},
      {"spent by least squares alone", spentBy(4) + population + 1, 5},
      {"spent in the last generation but one", spentBy(28), 28},
  };
  for (const Case& c : cases) {
    gep::Settings settings = unlimited;
    settings.maxEvaluations = static_cast<std::int32_t>(c.budget);
    const gep::RunOutcome outcome = gep::RunQuietly(settings, data, seed);
    EXPECT_EQ(outcome.ending, gep::RunEnding::EvaluationBudget) << c.name;
    EXPECT_EQ(outcome.generationsListed, static_cast<std::int32_t>(c.endingGeneration + 1)) << c.name;
    EXPECT_EQ(outcome.evaluations, spentBy(c.endingGeneration)) << c.name;
    EXPECT_EQ(outcome.bestFitness, course[c.endingGeneration].bestFitness) << c.name << ": the same run up to there";
  }
  // A budget spent only in the last generation leaves the run its own ending.
  gep::Settings settings = unlimited;
  settings.maxEvaluations = static_cast<std::int32_t>(spentBy(29));
  EXPECT_EQ(gep::RunQuietly(settings, data, seed).ending, gep::RunEnding::GenerationLimit);
}

// Without a budget's end the report is the run's own, with the count before its
// best-of-run block; a budget's end says so there.
TEST(SearchBudgetTest, TheReportOfARunWithABudgetSaysWhyItEndedAndItsCount) {
  const gep::DataSet data = CurveRows(12);
  struct Case {
    const char* name;
    std::int32_t maxEvaluations;
    std::string expectedLine;
  };
  gep::Settings unlimited = FittedRun();
  const std::int64_t all = Course(unlimited, data, 4).back().evaluations;
  for (const Case& c : {Case{"spent", 300, "\nEvaluation budget spent: "},
                        Case{"not spent", static_cast<std::int32_t>(all + 1), "\nWithin budget: " + std::to_string(all) +
                                                                                  " evaluations\nBest of run: \n"}}) {
    gep::Settings settings = unlimited;
    settings.maxEvaluations = c.maxEvaluations;
    std::ostringstream report;
    gep::RandomSource random(settings.generator, 4);
    gep::ReportWriter writer(settings, &report, nullptr);
    writer.WriteReportHeader(data);
    const gep::RunOutcome outcome = gep::PerformRun(settings, data, random, writer);
    EXPECT_NE(report.str().find("Evaluation budget: " + std::to_string(c.maxEvaluations) + "\n"), std::string::npos)
        << c.name;
    EXPECT_NE(report.str().find(c.expectedLine), std::string::npos) << c.name;
    EXPECT_NE(report.str().find(std::to_string(outcome.evaluations) + " evaluations\nBest of run: \n"), std::string::npos)
        << c.name;
  }
}

// Least squares on every chromosome of a large population over many rows: a generation
// takes seconds, so only a stop inside its fitting ends the run within the second.
gep::Settings LongFitting() {
  gep::Settings settings = FittedRun();
  settings.populationSize = 200;
  settings.fittedChromosomes = 200;
  settings.generationLimit = 1000000;
  settings.geneCount = 4;
  settings.headLength = 8;
  settings.constants = 8;
  return settings;
}

TEST(SearchBudgetTest, TheTimeLimitEndsTheRunInsideItsLeastSquares) {
  gep::Settings settings = LongFitting();
  settings.timeLimit = 0.3;
  const gep::DataSet data = CurveRows(2000);
  ASSERT_TRUE(gep::ValidateSettings(settings, data).empty());
  const auto start = Clock::now();
  const gep::RunOutcome outcome = gep::RunQuietly(settings, data, 2);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(outcome.ending, gep::RunEnding::TimeLimit);
  EXPECT_GE(outcome.generationsListed, 1);
  EXPECT_GE(seconds, 0.3);
  EXPECT_LT(seconds, 1.3) << "within a second of the limit";
}

TEST(SearchBudgetTest, AStopRequestEndsTheRunInsideItsLeastSquaresWithinASecond) {
  const gep::Settings settings = LongFitting();
  const gep::DataSet data = CurveRows(2000);
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> requestedAt{0};
  std::jthread requester([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    requestedAt = Clock::now().time_since_epoch().count();
    stop = true;
  });
  gep::RandomSource random(settings.generator, 2);
  gep::ReportWriter writer(settings, nullptr, nullptr);
  gep::PopulationEvaluator evaluator(settings, data);
  const gep::RunOutcome outcome =
      gep::PerformRun(settings, data, random, writer, evaluator, nullptr, {}, [&] { return stop.load(); });
  const auto returned = Clock::now().time_since_epoch().count();
  requester.join();
  EXPECT_EQ(outcome.ending, gep::RunEnding::Stopped);
  const double seconds = std::chrono::duration<double>(Clock::duration(returned - requestedAt.load())).count();
  EXPECT_LT(seconds, 1.0) << "the run ended within a second of the request";
}

}  // namespace
