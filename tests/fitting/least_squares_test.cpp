// Least squares on a chromosome's numeric constants: which constants are its parameters,
// that Levenberg-Marquardt recovers planted constants from a nearby start, the rule that
// keeps refined constants only when they score better, and the model outputs it counts.

#include "fitting/least_squares.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fitting/fitted_generation.h"
#include "genome/gene_constants.h"
#include "genome/settings.h"

namespace {

using gep::ConstantPlace;

// One gene of head 6 over "+-*/", the variable a and the constant terminal, with
// `constants` constants a gene, on the rows a = 1 ... 10 of the given targets.
struct OneGeneRun {
  gep::Settings settings;
  gep::DataSet data;
  std::vector<std::int32_t> codes;
  gep::GeneConstants constants;

  OneGeneRun(std::string_view gene, std::vector<double> targets, std::int32_t constantCount = 2) {
    settings.populationSize = 1;
    settings.geneCount = 1;
    settings.headLength = 6;
    settings.functions = "+-*/";
    settings.constants = constantCount;
    settings.constantFitting = "least-squares";
    data = gep::OneVariableData("a", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "y", std::move(targets));
    const std::string table(gep::SymbolsOf(settings, data).Table());
    EXPECT_EQ(table, "+-*/a?");
    for (const char symbol : gene) codes.push_back(static_cast<std::int32_t>(table.find(symbol)) + 1);
    constants = gep::GeneConstants(settings);
  }

  void SetDomain(std::vector<std::int32_t> domain) { std::copy(domain.begin(), domain.end(), constants.Domain(0, 0).begin()); }
  void SetConstants(std::vector<double> values) {
    std::copy(values.begin(), values.end(), constants.Constants(0, 0).begin());
  }
  gep::CodeTable Table() const { return gep::CodeTable(gep::SymbolsOf(settings, data)); }
};

// c1 a + (a a) c2 as a K-expression of head 6: "+**?a*" then the tail "?aa" and unread
// "aaaa"; its first constant leaf reads domain place 0, its second place 1.
constexpr std::string_view PlantedGene = "+**?a*?aaaaaa";

std::vector<double> PlantedTargets(double c1, double c2) {
  std::vector<double> targets;
  for (double a = 1; a <= 10; ++a) targets.push_back(c1 * a + (a * a) * c2);
  return targets;
}

TEST(ReadConstantPlacesTest, OnlyTheConstantsTheExpressionReadsEachOnce) {
  struct Case {
    const char* name;
    std::string_view gene;
    std::vector<std::int32_t> domain;  // 7 places, a tail's length
    std::vector<ConstantPlace> places;
  };
  const Case cases[] = {
      {"two leaves two constants", PlantedGene, {0, 1, 2, 2, 2, 2, 2}, {{0, 0}, {0, 1}}},
      {"two leaves one constant, read once", PlantedGene, {2, 2, 0, 1, 1, 1, 1}, {{0, 2}}},
      {"in the order first read", PlantedGene, {1, 0, 2, 2, 2, 2, 2}, {{0, 1}, {0, 0}}},
      {"no leaf reads a constant", "+aaaaaaaaaaaa", {0, 1, 2, 0, 1, 2, 0}, {}},
      // '?' beyond the expression's end (a root 'a' ends it at once) is read by no one.
      {"constant leaves outside the expression", "a+??????????", {0, 1, 2, 0, 1, 2, 0}, {}},
      // "-??" reads places 0 and 1 of the domain; the other places name constants no leaf reads.
      {"the domain's later places unread", "-??aaaaaaaaaa", {2, 2, 0, 1, 0, 1, 0}, {{0, 2}}},
  };
  for (const Case& c : cases) {
    OneGeneRun run(c.gene, PlantedTargets(1, 1), 3);
    run.SetDomain(c.domain);
    EXPECT_EQ(gep::ReadConstantPlaces(run.codes, run.Table(), run.settings, run.constants, 0), c.places) << c.name;
  }
}

TEST(ReadConstantPlacesTest, EachGeneItsOwnConstants) {
  OneGeneRun run("?", PlantedTargets(1, 1), 2);
  run.settings.geneCount = 2;
  const std::string gene(PlantedGene);
  run.codes.clear();
  const std::string table(gep::SymbolsOf(run.settings, run.data).Table());
  for (const char symbol : gene + gene) run.codes.push_back(static_cast<std::int32_t>(table.find(symbol)) + 1);
  run.constants = gep::GeneConstants(run.settings);
  const std::vector<std::int32_t> first = {1, 1, 0, 0, 0, 0, 0}, second = {0, 1, 0, 0, 0, 0, 0};
  std::copy(first.begin(), first.end(), run.constants.Domain(0, 0).begin());
  std::copy(second.begin(), second.end(), run.constants.Domain(0, 1).begin());
  EXPECT_EQ(gep::ReadConstantPlaces(run.codes, run.Table(), run.settings, run.constants, 0),
            (std::vector<ConstantPlace>{{0, 1}, {1, 0}, {1, 1}}));
}

TEST(LeastSquaresTest, RecoversPlantedConstantsFromANearbyStart) {
  struct Case {
    const char* name;
    double c1, c2;          // planted
    double start1, start2;  // the chromosome's own constants
  };
  const Case cases[] = {
      {"near", 2.5, -1.75, 2.0, -1.0},
      {"signs off", 0.3, 4.2, -1.0, 3.0},
      {"far scale", -7.25, 0.125, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    OneGeneRun run(PlantedGene, PlantedTargets(c.c1, c.c2));
    run.SetDomain({0, 1, 0, 0, 0, 0, 0});
    run.SetConstants({c.start1, c.start2});
    gep::PopulationEvaluator evaluator(run.settings, run.data);
    const double before = evaluator.Evaluate(run.codes, &run.constants).fitnesses[0];
    const gep::LeastSquaresFitter fitter(run.settings, run.data);
    const gep::Refinement refinement = fitter.Refine(evaluator, run.codes, run.constants, 0, before);
    EXPECT_TRUE(refinement.kept) << c.name;
    EXPECT_NEAR(run.constants.Constants(0, 0)[0], c.c1, 1e-9) << c.name;
    EXPECT_NEAR(run.constants.Constants(0, 0)[1], c.c2, 1e-9) << c.name;
    // Every row within a hair of its target: ten times nearly the whole selection range.
    EXPECT_GT(refinement.fitness, 200.0 - 1e-6) << c.name;
    EXPECT_GT(refinement.fitness, before) << c.name;
    // The fitness is the one the evaluator gives the chromosome with its new constants.
    EXPECT_EQ(refinement.fitness, evaluator.Evaluate(run.codes, &run.constants).fitnesses[0]) << c.name;
    // At most the bound's model outputs: an initial one, then per iteration a Jacobian's
    // n + 1 and the trial steps, all within (n + 2) x 20, and the final score.
    EXPECT_GT(refinement.evaluations, 3) << c.name;
    EXPECT_LE(refinement.evaluations, gep::MostFittingIterations * 4 + 4) << c.name;
  }
}

TEST(LeastSquaresTest, ConstantsRoundedToWholeNumbersInAWholeConstantsRun) {
  OneGeneRun run(PlantedGene, PlantedTargets(3.0, -2.0));
  run.settings.wholeConstants = true;
  run.SetDomain({0, 1, 0, 0, 0, 0, 0});
  run.SetConstants({1.0, -1.0});
  gep::PopulationEvaluator evaluator(run.settings, run.data);
  const double before = evaluator.Evaluate(run.codes, &run.constants).fitnesses[0];
  const gep::Refinement refinement = gep::LeastSquaresFitter(run.settings, run.data).Refine(evaluator, run.codes, run.constants, 0, before);
  EXPECT_TRUE(refinement.kept);
  EXPECT_EQ(run.constants.Constants(0, 0)[0], 3.0);
  EXPECT_EQ(run.constants.Constants(0, 0)[1], -2.0);
  EXPECT_EQ(refinement.fitness, 200.0);
}

// c a on the rows a = 1, 2 (targets 1, 2) and a = 100 (target 1000): c = 1 hits the first
// two rows (40 of relative-error fitness); the least-squares c, near 10, hits the third
// alone (about 20). Smaller squares but a lower fitness: the old constant stays.
TEST(LeastSquaresTest, KeepsTheOldConstantsWhenTheRefinedOnesScoreNoBetter) {
  gep::Settings settings;
  settings.populationSize = 1;
  settings.geneCount = 1;
  settings.headLength = 1;
  settings.functions.assign(1, '*');  // GCC 12 warns (-Wrestrict) on assigning a one-character literal
  settings.constants = 1;
  settings.constantFitting = "least-squares";
  const gep::DataSet data = gep::OneVariableData("a", {1, 2, 100}, "y", {1, 2, 1000});
  ASSERT_EQ(gep::SymbolsOf(settings, data).Table(), "*a?");
  const std::vector<std::int32_t> codes = {1, 3, 2};  // "*?a"
  gep::GeneConstants constants(settings);
  constants.Constants(0, 0)[0] = 1.0;
  gep::PopulationEvaluator evaluator(settings, data);
  const double before = evaluator.Evaluate(codes, &constants).fitnesses[0];
  ASSERT_EQ(before, 40.0);
  const gep::Refinement refinement = gep::LeastSquaresFitter(settings, data).Refine(evaluator, codes, constants, 0, before);
  EXPECT_FALSE(refinement.kept);
  EXPECT_EQ(refinement.fitness, before);
  EXPECT_EQ(constants.Constants(0, 0)[0], 1.0);
  EXPECT_GT(refinement.evaluations, 0);
}

// Constants that already fit exactly: the residuals are 0 at the start, so
// Levenberg-Marquardt stops after its first Jacobian. By hand: 1 model output at the
// start, n + 1 = 3 for the forward-difference Jacobian, 1 for the final score; the
// same fitness is no improvement, so the constants stay.
TEST(LeastSquaresTest, CountsEveryModelOutputOfAnExactFit) {
  OneGeneRun run(PlantedGene, PlantedTargets(2.5, -1.75));
  run.SetDomain({0, 1, 0, 0, 0, 0, 0});
  run.SetConstants({2.5, -1.75});
  gep::PopulationEvaluator evaluator(run.settings, run.data);
  const double before = evaluator.Evaluate(run.codes, &run.constants).fitnesses[0];
  ASSERT_EQ(before, 200.0);
  const gep::Refinement refinement = gep::LeastSquaresFitter(run.settings, run.data).Refine(evaluator, run.codes, run.constants, 0, before);
  EXPECT_EQ(refinement.evaluations, 5);
  EXPECT_FALSE(refinement.kept);
}

TEST(LeastSquaresTest, NothingToFitLeavesTheChromosomeAsItIs) {
  struct Case {
    const char* name;
    std::string_view gene;
    std::int64_t evaluations;
  };
  const Case cases[] = {
      {"no constant read: none", "+aaaaaaaaaaaa", 0},
      {"more constants than rows: none", "+??aaaaaaaaaa", 0},
      {"invalid with its own constants: the one that shows it", "/a-??aaaaaaaa", 1},  // a / (c - c)
  };
  for (const Case& c : cases) {
    OneGeneRun run(c.gene, PlantedTargets(1, 1));
    run.SetDomain({0, 0, 0, 0, 0, 0, 0});
    if (c.gene[1] == '?') {  // two constants read, on one row
      run.SetDomain({0, 1, 0, 0, 0, 0, 0});
      run.data = gep::OneVariableData("a", {1}, "y", {2});
    }
    run.SetConstants({1.5, 2.5});
    const gep::GeneConstants old = run.constants;
    gep::PopulationEvaluator evaluator(run.settings, run.data);
    const gep::Refinement refinement = gep::LeastSquaresFitter(run.settings, run.data).Refine(evaluator, run.codes, run.constants, 0, 0.0);
    EXPECT_EQ(refinement.evaluations, c.evaluations) << c.name;
    EXPECT_FALSE(refinement.kept) << c.name;
    EXPECT_EQ(run.constants, old) << c.name;
  }
}

TEST(BestChromosomesTest, HighestFitnessFirstTheLaterOneOnATie) {
  struct Case {
    const char* name;
    std::vector<double> fitnesses;
    std::int32_t count;
    std::vector<std::int32_t> best;
  };
  const Case cases[] = {
      {"one", {3, 9, 1, 7}, 1, {1}},
      {"three in order", {3, 9, 1, 7}, 3, {1, 3, 0}},
      {"tie: later first", {5, 2, 5, 5}, 2, {3, 2}},
      {"the whole population", {0, 0, 1}, 3, {2, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(gep::BestChromosomes(c.fitnesses, c.count), c.best) << c.name;
}

}  // namespace
