// A run counts its chromosome evaluations: the whole population each time one is
// evaluated (a generation 0 drawn again included), plus the model outputs least squares
// computes.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_driver.h"
#include "fitting/least_squares.h"
#include "genome/data_set.h"
#include "genome/settings.h"

namespace {

// The progress lines of a reference run's console: one for each population evaluated,
// a generation 0 drawn again shown again.
std::int64_t ProgressLines(const std::string& consoleFile) {
  std::string path = GEP_TEST_DATA_DIR;
  path += '/';
  path += consoleFile;
  std::ifstream in(path);
  EXPECT_TRUE(in.is_open()) << consoleFile;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string console = text.str();
  std::int64_t lines = 0;
  for (std::size_t at = console.find("Gen. N: "); at != std::string::npos; at = console.find("Gen. N: ", at + 1)) ++lines;
  return lines;
}

TEST(EvaluationCountTest, GepsReferenceRunsCountFiftyForEachPopulationShown) {
  for (const std::uint32_t seed : {1u, 15u, 42u, 225u}) {
    const gep::RunOutcome outcome = gep::RunQuietly(gep::Settings{}, gep::GepFitnessCases(), seed);
    std::string console = "seed-";  // appended, not concatenated: GCC 12 warns falsely (-Wrestrict) on the latter
    console += std::to_string(seed);
    console += ".console";
    const std::int64_t populations = ProgressLines(console);
    EXPECT_GE(populations, outcome.generationsListed) << seed;
    EXPECT_EQ(outcome.evaluations, 50 * populations) << seed;
  }
}

// Ten chromosomes over "+" and a alone, whose every program k a scores something
// against the targets -a under a selection range of 10^9 per cent: no generation 0 is
// drawn again and no run reaches the maximum, so a run evaluates 10 x 7 chromosomes.
gep::Settings SmallRun() {
  gep::Settings settings;
  settings.populationSize = 10;
  settings.generationLimit = 7;
  settings.geneCount = 2;
  settings.headLength = 3;
  settings.functions.assign(1, '+');  // GCC 12 warns (-Wrestrict) on assigning a one-character literal
  settings.selectionRange = 1e9;
  settings.isElementLengths = {1};
  settings.risElementLengths = {1};
  return settings;
}

gep::DataSet NegatedRows() { return gep::OneVariableData("a", {1, 2, 3, 4}, "y", {-1, -2, -3, -4}); }

TEST(EvaluationCountTest, APlainRunCountsThePopulationEachGeneration) {
  struct Case {
    const char* name;
    std::int32_t constants;
  };
  for (const Case& c : {Case{"without constants", 0}, Case{"with constants, not fitted", 2}}) {
    gep::Settings settings = SmallRun();
    settings.constants = c.constants;
    for (const std::uint32_t seed : {3u, 4u}) {
      const gep::RunOutcome outcome = gep::RunQuietly(settings, NegatedRows(), seed);
      EXPECT_EQ(outcome.generationsListed, 7) << c.name;
      EXPECT_EQ(outcome.evaluations, 70) << c.name << ", seed " << seed;
    }
  }
}

// Least squares adds its model outputs: some in every run, at most its bound's for each
// refined chromosome (2 genes of 2 constants: at most 4 constants read, so at most
// 20 x (4 + 2) model outputs and the final score each).
TEST(EvaluationCountTest, LeastSquaresAddsItsModelOutputsWithinTheBound) {
  for (const std::int32_t fitted : {1, 3}) {
    gep::Settings settings = SmallRun();
    settings.constants = 2;
    settings.constantFitting = "least-squares";
    settings.fittedChromosomes = fitted;
    const std::int64_t mostEach = gep::MostFittingIterations * (4 + 2) + 1;
    for (const std::uint32_t seed : {3u, 4u}) {
      const gep::RunOutcome outcome = gep::RunQuietly(settings, NegatedRows(), seed);
      const std::int64_t plain = 10 * outcome.generationsListed;
      EXPECT_GT(outcome.evaluations, plain) << fitted << ", seed " << seed;
      EXPECT_LE(outcome.evaluations, plain + fitted * outcome.generationsListed * mostEach) << fitted << ", seed " << seed;
    }
  }
}

}  // namespace
