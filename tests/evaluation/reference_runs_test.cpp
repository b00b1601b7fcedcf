// The evaluation of real populations: every population that the reference reports in
// tests/data list, and the population that seed 15 generates first and discards.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "genome/allocation.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "test_files.h"

namespace {

// One "Generation N: k" block of a report: 50 lines "<91 symbols>-[ c] = fitness".
struct Listing {
  int generation = -1;
  std::vector<std::string> chromosomes;
  std::vector<std::string> fitnesses;  // as printed, seven significant digits
};

std::vector<Listing> ReadListings(const std::string& report) {
  std::vector<Listing> listings;
  std::istringstream in(report);
  const std::string heading = "Generation N: ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(heading, 0) != 0) continue;
    Listing listing;
    listing.generation = std::stoi(line.substr(heading.size()));
    for (int c = 0; c < 50 && std::getline(in, line); ++c) {
      const auto equals = line.find(" = ");
      if (line.size() < 91 || equals == std::string::npos) break;
      listing.chromosomes.push_back(line.substr(0, 91));
      listing.fitnesses.push_back(line.substr(equals + 3));
    }
    listings.push_back(std::move(listing));
  }
  return listings;
}

std::vector<std::int32_t> CodesOf(const std::vector<std::string>& chromosomes) {
  const gep::SymbolSet symbols = gep::SymbolsOf(gep::Settings{}, gep::GepFitnessCases());
  std::vector<std::int32_t> codes;
  for (const std::string& chromosome : chromosomes) {
    for (char s : chromosome) codes.push_back(symbols.CodeOf(s));
  }
  return codes;
}

// The printed figure is the fitness rounded to seven significant digits; a printed 0 is exact.
void ExpectMatchesPrinted(double actual, const std::string& printed, int c) {
  const double value = std::stod(printed);
  if (value == 0.0) {
    EXPECT_EQ(actual, 0.0) << "chromosome " << c;
    return;
  }
  const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(value))) - 6);
  EXPECT_NEAR(actual, value, halfUnit * 1.000001) << "chromosome " << c << ", printed " << printed;
}

// The chromosome with the highest printed fitness, the last one on a tie.
int PrintedBestIndex(const Listing& listing) {
  int best = 0;
  for (int c = 0; c < 50; ++c) {
    if (std::stod(listing.fitnesses[c]) >= std::stod(listing.fitnesses[best])) best = c;
  }
  return best;
}

struct ReferenceRun {
  unsigned seed;
  int generationsListed;  // 0 ... generationsListed - 1
  bool reachesMaximum;    // the last listed generation has a chromosome of fitness 200
};

void PrintTo(const ReferenceRun& run, std::ostream* out) { *out << "seed " << run.seed; }

const ReferenceRun kReferenceRuns[] = {{1, 100, false}, {15, 50, true}, {42, 91, true}};

class ReferenceListingsTest : public ::testing::TestWithParam<ReferenceRun> {};

// Every listed population, evaluated in order by one evaluator as the run does (genes come
// back from earlier generations), scores its printed fitnesses; the best index is the printed
// one, and a best fitness of exactly 200 (the run's stop) comes up in the last listed
// generation only. The average is the total times 0.02, which for some totals differs from
// the total divided by 50; viabilities are the fitnesses over the average.
TEST_P(ReferenceListingsTest, EveryListedPopulationScoresItsPrintedFitnesses) {
  const ReferenceRun& run = GetParam();
  const std::vector<Listing> listings =
      ReadListings(gep::testing::ReadTestData("seed-" + std::to_string(run.seed) + ".report"));
  ASSERT_EQ(static_cast<int>(listings.size()), run.generationsListed);

  const gep::Settings settings;
  gep::PopulationEvaluator evaluator(settings, gep::GepFitnessCases());
  int averagesUnlikeDivision = 0;
  for (int k = 0; k < run.generationsListed; ++k) {
    const Listing& listed = listings[static_cast<std::size_t>(k)];
    SCOPED_TRACE("generation " + std::to_string(k));
    ASSERT_EQ(listed.generation, k);
    ASSERT_EQ(listed.chromosomes.size(), 50u);
    const gep::GenerationStats stats = evaluator.Evaluate(CodesOf(listed.chromosomes));
    for (int c = 0; c < 50; ++c) ExpectMatchesPrinted(stats.fitnesses[c], listed.fitnesses[c], c);
    EXPECT_EQ(stats.bestIndex, PrintedBestIndex(listed));
    EXPECT_EQ(stats.bestFitness, stats.fitnesses[static_cast<std::size_t>(stats.bestIndex)]);
    if (run.reachesMaximum && k == run.generationsListed - 1) {
      EXPECT_EQ(stats.bestFitness, 200.0);
    } else {
      EXPECT_LT(stats.bestFitness, 200.0);
    }

    double total = 0.0;
    for (double fitness : stats.fitnesses) total += fitness;
    EXPECT_EQ(stats.averageFitness, total * 0.02);
    averagesUnlikeDivision += total * 0.02 != total / 50 ? 1 : 0;
    double viabilitySum = 0.0;
    for (int c = 0; c < 50; ++c) {
      EXPECT_EQ(stats.viability[c], stats.fitnesses[c] / stats.averageFitness) << c;
      viabilitySum += stats.viability[c];
    }
    EXPECT_EQ(stats.viabilitySum, viabilitySum);
  }
  // The average check above can tell the product from the division.
  EXPECT_GT(averagesUnlikeDivision, 0);
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, ReferenceListingsTest, ::testing::ValuesIn(kReferenceRuns),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

// Seed 15 first generates this population, whose average fitness is 0, so the run
// discards it and generates another (the one its report lists).
const std::vector<std::string> kDiscardedPopulationOfSeed15 = {
    "*a*--aaaaaaaa+/-*-+aaaaaaa////*+aaaaaaa/*++*+aaaaaaa*/--*-aaaaaaa*aaaa/aaaaaaa++//*-aaaaaaa",
    "*a*aaaaaaaaaa+**aa-aaaaaaa-/++--aaaaaaa/a*a**aaaaaaa+-a*++aaaaaaa/+*/-aaaaaaaa**+a++aaaaaaa",
    "-/+a+*aaaaaaa-//a*aaaaaaaa//*---aaaaaaa+--*+*aaaaaaa+/a--+aaaaaaa-+a+-+aaaaaaa++//-/aaaaaaa",
    "--***/aaaaaaa-a++-/aaaaaaa-+++*aaaaaaaa++a+*/aaaaaaa/-a*+/aaaaaaa+aa-+*aaaaaaa++-/a*aaaaaaa",
    "---+//aaaaaaa+*//-+aaaaaaa*+-*/*aaaaaaa/-+-/-aaaaaaa/-++a*aaaaaaa*--/**aaaaaaa*--/*-aaaaaaa",
    "-*---+aaaaaaa/a/-/-aaaaaaa*-a//+aaaaaaa*/aaa*aaaaaaa/+a++/aaaaaaa*+*a//aaaaaaa-+/-a/aaaaaaa",
    "/a-*--aaaaaaa/aaa+/aaaaaaa+/**--aaaaaaa/-**+-aaaaaaa++*/+aaaaaaaa+-//--aaaaaaa*+*+a*aaaaaaa",
    "-*/-*+aaaaaaa-a//+aaaaaaaa/+-*++aaaaaaa++/--*aaaaaaa++a-+-aaaaaaa-*a/*/aaaaaaa/-+aa*aaaaaaa",
    "-**+*-aaaaaaa++/-++aaaaaaa+/+/+/aaaaaaa//**//aaaaaaa*-/*/-aaaaaaa-a**++aaaaaaa/-a*a+aaaaaaa",
    "-a+*//aaaaaaa-/-++-aaaaaaa*++-/-aaaaaaa*-a/*+aaaaaaa*/-*++aaaaaaa*+a-aaaaaaaaa+/-+/+aaaaaaa",
    "*//*++aaaaaaa/*a+*-aaaaaaa+*-*+-aaaaaaa+a+a*aaaaaaaa-/aaaaaaaaaaa-a+a+/aaaaaaa+//-a+aaaaaaa",
    "*a--a/aaaaaaa+//a+-aaaaaaa//a-+aaaaaaaa**-*a/aaaaaaa--+--/aaaaaaa*++a//aaaaaaa-a/+-/aaaaaaa",
    "+-aaaaaaaaaaa-*++-+aaaaaaa-/-+a*aaaaaaa/*+***aaaaaaa+///+*aaaaaaa/*---aaaaaaaa*/*a--aaaaaaa",
    "*/++*/aaaaaaa-*//+aaaaaaaa/*+a+aaaaaaaa/*a+a-aaaaaaa-*/*a-aaaaaaa**-/*/aaaaaaa/--aa-aaaaaaa",
    "++/*++aaaaaaa*/+*-aaaaaaaa*/a/+aaaaaaaa/-///+aaaaaaa*++-+/aaaaaaa/+/+-aaaaaaaa*+a/a-aaaaaaa",
    "+/***-aaaaaaa*a+/--aaaaaaa/-*-+aaaaaaaa*+*/a*aaaaaaa+a+**/aaaaaaa//**++aaaaaaa**/+/+aaaaaaa",
    "//++//aaaaaaa*++-*/aaaaaaa----a/aaaaaaa*++-/+aaaaaaa/a++/aaaaaaaa*+a-a-aaaaaaa*-/++-aaaaaaa",
    "/*+--*aaaaaaa+/*a+*aaaaaaa+*a/--aaaaaaa*+aa-aaaaaaaa++/*aaaaaaaaa+--+-*aaaaaaa**-*+/aaaaaaa",
    "+/-a/+aaaaaaa-//*+/aaaaaaa/-+/aaaaaaaaa--a--aaaaaaaa/+--*-aaaaaaa-/a-+-aaaaaaa-//a*-aaaaaaa",
    "+***-+aaaaaaa+***-+aaaaaaa/-/+/*aaaaaaa*+a+a+aaaaaaa*+++-aaaaaaaa+a*aa*aaaaaaa-+-/+-aaaaaaa",
    "*a+a-aaaaaaaa*-+*-+aaaaaaa/+/**-aaaaaaa//a++*aaaaaaa*/a/*aaaaaaaa*+*+//aaaaaaa/*+*/aaaaaaaa",
    "*---*/aaaaaaa-/a/--aaaaaaa+*-/a*aaaaaaa+-aa-+aaaaaaa+a*aa/aaaaaaa/--aaaaaaaaaa+*a---aaaaaaa",
    "/aa///aaaaaaa/-a*-/aaaaaaa-*//*/aaaaaaa+-*a/*aaaaaaa/***a/aaaaaaa-*++a+aaaaaaa+++-a-aaaaaaa",
    "++-/-+aaaaaaa/*aaa+aaaaaaa+a-+aaaaaaaaa**+-a/aaaaaaa-**a/+aaaaaaa///*+-aaaaaaa-*a*-*aaaaaaa",
    "*-+/-+aaaaaaa+/+-/aaaaaaaa-a**/-aaaaaaa/a-//+aaaaaaa-+---+aaaaaaa/*a+-*aaaaaaa/aa*a-aaaaaaa",
    "/-*-/+aaaaaaa+a//*+aaaaaaa+-aa/+aaaaaaa*+//+/aaaaaaa-/-/*+aaaaaaa/*a*+*aaaaaaa-+-a-aaaaaaaa",
    "--**a+aaaaaaa*a*a-aaaaaaaa*/a***aaaaaaa+////*aaaaaaa-//a*-aaaaaaa/+*/a/aaaaaaa-+*-a/aaaaaaa",
    "+a+a*/aaaaaaa-*//*+aaaaaaa+--/aaaaaaaaa-*a-+aaaaaaaa/**-*/aaaaaaa/a///-aaaaaaa+**-/+aaaaaaa",
    "/*/*a-aaaaaaa+/+aa/aaaaaaa+//+/aaaaaaaa*-+a--aaaaaaa-a**+aaaaaaaa+aa--aaaaaaaa*+aa-+aaaaaaa",
    "+/*--aaaaaaaa-*-+*/aaaaaaa+a//aaaaaaaaa-/--a/aaaaaaa++-*a/aaaaaaa+a-/*-aaaaaaa+*a*/aaaaaaaa",
    "-a*a/+aaaaaaa/*+--*aaaaaaa/a-+aaaaaaaaa*/**--aaaaaaa/+-*+aaaaaaaa*+-+/+aaaaaaa-***/aaaaaaaa",
    "-*++-+aaaaaaa+**a-*aaaaaaa---//aaaaaaaa*+//++aaaaaaa//+a++aaaaaaa*/-*/*aaaaaaa//a-+-aaaaaaa",
    "*-+/a*aaaaaaa/*/-/*aaaaaaa/+-+++aaaaaaa-+---/aaaaaaa*a+/--aaaaaaa---/-+aaaaaaa/**a/aaaaaaaa",
    "-+//*-aaaaaaa+-*+/*aaaaaaa/a/-+*aaaaaaa/-**a+aaaaaaa*-a+--aaaaaaa-//+*/aaaaaaa-***a*aaaaaaa",
    "+-a-a/aaaaaaa+-+aa-aaaaaaa---/-+aaaaaaa/***--aaaaaaa+a**-/aaaaaaa-+/a+/aaaaaaa-*+*+-aaaaaaa",
    "-/++*aaaaaaaa+/--aaaaaaaaa**+/*-aaaaaaa/*/a-aaaaaaaa+--a/aaaaaaaa-+a-*/aaaaaaa-+*-*aaaaaaaa",
    "-+-+*/aaaaaaa-aa*//aaaaaaa-a-a*aaaaaaaa*-+*-*aaaaaaa-a--++aaaaaaa/+/+*/aaaaaaa/a/*a*aaaaaaa",
    "+//+--aaaaaaa/a----aaaaaaa**//a*aaaaaaa*-/a**aaaaaaa///+*+aaaaaaa++**aaaaaaaaa+a-aa-aaaaaaa",
    "*///-+aaaaaaa*a*/-+aaaaaaa**/+-+aaaaaaa-/++/-aaaaaaa-//-a/aaaaaaa-aaaa/aaaaaaa-*-*a-aaaaaaa",
    "/+-/a-aaaaaaa-a*-+/aaaaaaa*a*+--aaaaaaa++//-+aaaaaaa/--a/*aaaaaaa*+/--+aaaaaaa*/+-/*aaaaaaa",
    "--*-+-aaaaaaa+*/+a*aaaaaaa-a-*-+aaaaaaa/a/a-/aaaaaaa+a/+a*aaaaaaa/-/*+-aaaaaaa--aaa*aaaaaaa",
    "*a-a+/aaaaaaa+/--aaaaaaaaa-+a**/aaaaaaa/a++--aaaaaaa-+a+*+aaaaaaa-*/--aaaaaaaa*/+*+*aaaaaaa",
    "-a/+**aaaaaaa-*-aa*aaaaaaa*--/-*aaaaaaa/a-/-aaaaaaaa*//+//aaaaaaa+a///aaaaaaaa-aa/a-aaaaaaa",
    "-*a/a*aaaaaaa/--a+*aaaaaaa+//a+aaaaaaaa/a/-/-aaaaaaa-a**+aaaaaaaa-a+*+*aaaaaaa*--a+*aaaaaaa",
    "++-+/+aaaaaaa*a+*/-aaaaaaa/*/-+aaaaaaaa+**+-/aaaaaaa/a---/aaaaaaa++-a*aaaaaaaa-+/a+/aaaaaaa",
    "//a*a-aaaaaaa//+aa/aaaaaaa**/a*+aaaaaaa*//aa+aaaaaaa--/a*aaaaaaaa/*a*+aaaaaaaa/a-a*-aaaaaaa",
    "+*---aaaaaaaa-*a++-aaaaaaa//a-/*aaaaaaa+a++**aaaaaaa/*a*aaaaaaaaa*+aa+aaaaaaaa-///aaaaaaaaa",
    "-*aa++aaaaaaa//-+a/aaaaaaa++-+/*aaaaaaa---/a*aaaaaaa--a*-/aaaaaaa+a/a/aaaaaaaa-/***+aaaaaaa",
    "--*aaaaaaaaaa*-+a*aaaaaaaa-//**-aaaaaaa-+++a*aaaaaaa+a-*+-aaaaaaa+a+aa+aaaaaaa/aa+/-aaaaaaa",
    "+*/a*/aaaaaaa*-*a-*aaaaaaa///*+/aaaaaaa/*/a/+aaaaaaa-a///-aaaaaaa+*//-/aaaaaaa**///aaaaaaaa",
};

TEST(DiscardedPopulationTest, ScoresZeroEverywhere) {
  ASSERT_EQ(kDiscardedPopulationOfSeed15.size(), 50u);
  gep::PopulationEvaluator evaluator{gep::Settings{}, gep::GepFitnessCases()};
  const gep::GenerationStats stats = evaluator.Evaluate(CodesOf(kDiscardedPopulationOfSeed15));
  for (int c = 0; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0) << c;
  EXPECT_EQ(stats.averageFitness, 0.0);
  EXPECT_EQ(stats.bestFitness, 0.0);
  EXPECT_EQ(stats.bestIndex, 49);
  EXPECT_TRUE(std::isnan(stats.viabilitySum));
}

// Each of the six buffers of a generation is requested in every generation under its own
// name: when its request fails, the evaluation stops with that name; once requests succeed
// again, the same evaluator goes on.
TEST(EvaluationBuffersTest, EachGenerationRequestsItsSixNamedBuffers) {
  const gep::Settings settings;
  const std::vector<Listing> listings = ReadListings(gep::testing::ReadTestData("seed-42.report"));
  ASSERT_FALSE(listings.empty());
  const std::vector<std::int32_t> codes = CodesOf(listings.front().chromosomes);
  EXPECT_EQ(gep::LevelGridCells(settings), 17150u);  // the grid's size, as it always was
  gep::PopulationEvaluator evaluator(settings, gep::GepFitnessCases());
  const double expectedBest = evaluator.Evaluate(codes).bestFitness;
  for (const char* name : {"pParseTreeNumerica", "pResultadosModelo", "pResultadosSimbolicos", "pArrayFitnesses",
                           "pResultadosMultigene", "pViability"}) {
    gep::FailAllocationsOf(name);
    try {
      evaluator.Evaluate(codes);
      ADD_FAILURE() << name << " was not requested";
    } catch (const gep::AllocationFailure& failure) {
      EXPECT_STREQ(failure.bufferName(), name);
    }
    gep::FailAllocationsOf("");
    EXPECT_EQ(evaluator.Evaluate(codes).bestFitness, expectedBest) << "after " << name;
  }
}

}  // namespace
