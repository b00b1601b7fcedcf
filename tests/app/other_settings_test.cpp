// Whole runs with settings other than gep's: other population sizes, gene counts, head
// lengths, function sets and fitness cases. Every listed chromosome keeps the head and
// tail rule, the run ends as the stop rules say, and a seed fixes every byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "genome/run_setup.h"
#include "genome/settings.h"

namespace {

// Names a whole-run case: a label plus the settings and data built by Make. PrintTo and the
// suite's name generator both show only the label.
struct OtherSettings {
  const char* name;
  gep::RunSetup setup;
};

// A row of data: the terminal's value and the target there.
struct Row {
  double a;
  double y;
};

void PrintTo(const OtherSettings& other, std::ostream* out) { *out << other.name; }

// Builds a one-variable setup over "a" and "y". Each row adds its a to the single column and its y
// to the targets, so both stay aligned row by row. A run gets 60 generations unless told
// otherwise. IS element lengths are 1, and RIS element lengths are 1 or 2.
gep::RunSetup Make(std::int32_t population, std::int32_t genes, std::int32_t head, std::string functions,
                   const std::vector<Row>& rows, std::int32_t generations = 60) {
  gep::RunSetup setup;
  gep::Settings& settings = setup.settings;
  settings.populationSize = population;
  settings.geneCount = genes;
  settings.headLength = head;
  settings.functions = std::move(functions);
  setup.data = gep::OneVariableData("a", {}, "y", {});
  for (const Row& row : rows) {
    setup.data.variables.front().push_back(row.a);
    setup.data.targets.push_back(row.y);
  }
  settings.generationLimit = generations;
  settings.isElementLengths = {1};
  settings.risElementLengths = {1, 2};
  if (genes == 1) settings.geneTranspositionRate = 0.0;  // a single gene has nowhere to move
  return setup;
}

// The Square targets are a times a. In the Kepler rows, y is close to a to the power 1.5, for
// example 0.387^1.5 ≈ 0.241 and 5.203^1.5 ≈ 11.87.
const std::vector<Row> Square = {{-2, 4}, {-1, 1}, {0.5, 0.25}, {1, 1}, {3, 9}};
const std::vector<Row> Kepler = {{0.387, 0.241}, {0.723, 0.615}, {1.0, 1.0},   {1.524, 1.881},
                                              {5.203, 11.86}, {9.537, 29.46},  {19.19, 84.01}, {30.07, 164.8}};

// Arguments in order: population, genes, head length, function symbols, rows. OneGeneLongHead goes
// through the single-gene branch of Make, so its gene transposition rate is zero.
const OtherSettings Cases[] = {
    {"SmallPopulationShortGenes", Make(20, 2, 3, "+-*/", Square)},
    {"EveryFunction", Make(30, 3, 8, "QFTEL*/%P+-", Square)},
    {"UnaryAndBinary", Make(40, 4, 5, "*Q+", Kepler)},
    {"OneGeneLongHead", Make(25, 1, 10, "-+/*", Square)},
};

struct ListedRun {
  std::vector<std::string> chromosomes;  // of every listed generation, in order
  std::int32_t generations = 0;
  bool bestOfRun = false;
};

// Collects the chromosome lines that come after the first "Generation N: " line and before "Best
// of run: ". Every generation heading must number its generation 0, 1, 2 … in order. Each one adds
// to the count that is checked against generationsListed.
ListedRun ReadListing(const std::string& report, std::int32_t chromosomeLength) {
  ListedRun run;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // rfind from position 0 equals 0 only when the line starts with the text, so this is a prefix
    // test.
    if (line.rfind("Generation N: ", 0) == 0) {
      EXPECT_EQ(line, "Generation N: " + std::to_string(run.generations));
      ++run.generations;
    } else if (line == "Best of run: ") {
      run.bestOfRun = true;
    } else if (run.generations > 0 && !run.bestOfRun && line.find("-[") == static_cast<std::size_t>(chromosomeLength)) {
      run.chromosomes.push_back(line.substr(0, static_cast<std::size_t>(chromosomeLength)));
    }
  }
  return run;
}

class OtherSettingsTest : public ::testing::TestWithParam<OtherSettings> {};

TEST_P(OtherSettingsTest, RunsKeepEveryChromosomeValidAndASeedFixesEveryByte) {
  const gep::Settings& settings = GetParam().setup.settings;
  const gep::DataSet& data = GetParam().setup.data;
  ASSERT_TRUE(gep::ValidateSettings(settings, data).empty()) << gep::ValidateSettings(settings, data)[0].Message();
  const std::string symbols = settings.functions + settings.terminal;
  for (std::uint32_t seed : {3u, 77u}) {
    std::string reports[2];
    gep::RunOutcome outcomes[2];
    // Both attempts use a fresh generator and writer on the same seed, and each writes the header
    // first. Equal bytes and equal outcomes show that the seed alone decides the run.
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::ostringstream report, console;
      gep::RandomSource random(seed);
      gep::ReportWriter writer(settings, &report, &console);
      writer.WriteReportHeader(data);
      outcomes[attempt] = gep::PerformRun(settings, data, random, writer);
      reports[attempt] = report.str();
    }
    EXPECT_TRUE(reports[0] == reports[1]) << "seed " << seed << " gave two different reports";
    EXPECT_EQ(outcomes[0], outcomes[1]);
    // The quiet run must reach the same outcome as the reported run with this seed.
    EXPECT_EQ(gep::RunQuietly(settings, data, seed), outcomes[0]);

    const ListedRun run = ReadListing(reports[0], settings.ChromosomeLength());
    EXPECT_EQ(run.generations, outcomes[0].generationsListed);
    EXPECT_TRUE(run.bestOfRun);
    // The run may end before the generation limit only when the best fitness equals the maximum
    // exactly.
    const bool reachedMaximum = outcomes[0].bestFitness == settings.MaximumFitness(data.RowCount());
    EXPECT_TRUE(reachedMaximum || run.generations == settings.generationLimit);
    // Every listed generation lists its whole population, so the count is generations times
    // population size.
    ASSERT_EQ(run.chromosomes.size(), static_cast<std::size_t>(run.generations) * settings.populationSize);
    for (const std::string& chromosome : run.chromosomes) {
      for (std::size_t p = 0; p < chromosome.size(); ++p) {
        // The position within its gene decides head or tail. With head length 3, positions 0 to 2
        // of each gene are head. Tails may hold only the terminal, while heads may hold any
        // function or the terminal.
        const bool tail = static_cast<std::int32_t>(p) % settings.GeneLength() >= settings.headLength;
        if (tail) {
          ASSERT_EQ(chromosome[p], settings.terminal) << chromosome << " position " << p;
        } else {
          ASSERT_NE(symbols.find(chromosome[p]), std::string::npos) << chromosome << " position " << p;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, OtherSettingsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Targets far beyond what a sum of a few a's can come near: no population ever scores.
TEST(OtherSettingsTest, ARunWhereNothingCanEverScoreEndsAsExtinctInsteadOfDrawingForEver) {
  // With targets of 1e300 and 2e300, no program over "+" and a scores, so every draw of generation
  // 0 scores nothing.
  gep::RunSetup setup = Make(10, 1, 3, "+", {{1.0, 1e300}, {2.0, 2e300}});
  setup.settings.risElementLengths = {1};
  ASSERT_EQ(gep::ValidateSettings(setup.settings, setup.data), std::vector<gep::SettingsProblem>{});
  const gep::RunOutcome outcome = gep::RunQuietly(setup.settings, setup.data, 7);
  EXPECT_EQ(outcome.ending, gep::RunEnding::Extinction);
  EXPECT_EQ(outcome.generationsListed, 0);
  EXPECT_EQ(outcome.bestProgram, "");
  EXPECT_EQ(outcome.evaluations, 10 * gep::MostInitialDraws(setup.settings, setup.data)) << "every draw, no more";
  // This is 10 chromosomes times 100'001 draws, where 100'001 is a million evaluations divided by
  // the population of 10, plus one.
  EXPECT_EQ(outcome.evaluations, 1'000'010);
}

// How often generation 0 may be drawn: gep's own run as gep always has, any other run
// while the draws cost at most a tenth of its budget or a million evaluations.
TEST(OtherSettingsTest, GenerationZeroIsDrawnAtMostATenthOfTheBudget) {
  gep::Settings settings;
  const gep::DataSet geps = gep::GepFitnessCases();
  EXPECT_EQ(gep::MostInitialDraws(settings, geps), gep::MaxInitialPopulations - 1);
  settings.generator = gep::GeneratorKind::LongPeriod;
  EXPECT_EQ(gep::MostInitialDraws(settings, geps), gep::MaxInitialPopulations - 1);
  struct Case {
    std::int32_t population;
    std::int32_t generations;
    std::int32_t draws;
  };
  // Each case matches the larger of a tenth of population times generations and a million, divided
  // by the population, plus one. For 1000 x 100'000, a tenth of the budget is 10^7; divided by
  // 1000 and plus one, that gives 10'001. For 1000 x 200, the million is larger, giving 1'001.
  for (const Case c : {Case{2, 1, 500'001}, Case{1000, 200, 1'001}, Case{1000, 100'000, 10'001},
                       Case{100'000, 1'000'000, 100'001}, Case{100'000, 1, 11}}) {
    gep::Settings other;
    other.populationSize = c.population;
    other.generationLimit = c.generations;
    EXPECT_EQ(gep::MostInitialDraws(other, geps), c.draws) << c.population << " x " << c.generations;
  }
  gep::DataSet otherData = geps;
  // Changing one target means this is no longer gep's own run. Its default population of 50 then
  // gets a million divided by 50, plus one.
  otherData.targets[0] += 1.0;
  EXPECT_EQ(gep::MostInitialDraws(gep::Settings{}, otherData), 20'001) << "gep's settings on other data";
}

// A watch hears of every draw of generation 0 that scored nothing and can stop the run
// there, as it can after a listed generation.
TEST(OtherSettingsTest, AWatchCanStopARunBetweenDrawsOfGenerationZero) {
  // The generation limit is raised so that the draw bound, not the limit, is what lets the watch
  // be called five times.
  gep::RunSetup setup = Make(10, 1, 3, "+", {{1.0, 1e300}, {2.0, 2e300}});
  setup.settings.risElementLengths = {1};
  setup.settings.generationLimit = 1000;
  gep::RandomSource random(setup.settings.generator, 7);
  gep::ReportWriter writer(setup.settings, nullptr, nullptr);
  gep::PopulationEvaluator evaluator(setup.settings, setup.data);
  int heard = 0;
  // The return value decides whether the run goes on. The fifth call gives false, so the run stops
  // after five draws.
  const gep::GenerationWatch watch = [&](const gep::GenerationFigures& figures) {
    EXPECT_TRUE(figures.nothingScored);
    EXPECT_EQ(figures.generation, 0);
    return ++heard < 5;
  };
  const gep::RunOutcome outcome = gep::PerformRun(setup.settings, setup.data, random, writer, evaluator, nullptr, watch);
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(outcome.ending, gep::RunEnding::Stopped);
  EXPECT_EQ(outcome.generationsListed, 0);
  EXPECT_EQ(outcome.evaluations, 10 * 5) << "the draw the watch heard of last is the last";
}
