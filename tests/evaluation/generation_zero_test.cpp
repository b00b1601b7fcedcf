// The evaluation of real populations against the reference runs in tests/data: generation 0
// generated from each seed as the run driver does, and every population the reports list.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "evaluation/evaluate_population.h"
#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/run_constants.h"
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

std::int32_t CodeOf(char s) {
  const std::string symbols = "*+-/a";
  return static_cast<std::int32_t>(symbols.find(s)) + 1;
}

struct ReferenceRun {
  unsigned seed;
  int regenerations;      // populations discarded at generation 0 for an average of 0
  int generationsListed;  // 0 ... generationsListed - 1
  bool reachesMaximum;    // the last listed generation has a chromosome of fitness 200
};

std::string SeedName(const ::testing::TestParamInfo<ReferenceRun>& info) {
  return "Seed" + std::to_string(info.param.seed);
}

const ReferenceRun kReferenceRuns[] = {{1, 0, 100, false}, {15, 1, 50, true}, {42, 0, 91, true}};

class GenerationZeroTest : public ::testing::TestWithParam<ReferenceRun> {};

TEST_P(GenerationZeroTest, GeneratedPopulationScoresThePrintedFitnesses) {
  const ReferenceRun& run = GetParam();
  const std::vector<Listing> listings =
      ReadListings(gep::testing::ReadTestData("seed-" + std::to_string(run.seed) + ".report"));
  ASSERT_FALSE(listings.empty());
  const Listing& listed = listings.front();
  ASSERT_EQ(listed.generation, 0);
  ASSERT_EQ(listed.fitnesses.size(), 50u);

  const gep::testing::TempDir dir;
  std::vector<std::int32_t> numeric(gep::PopulationCodes);
  std::vector<char> symbolic(gep::PopulationCodes);
  std::vector<char> parseTree(50 * 343);
  gep::GeneValueCache known;
  std::ostringstream console;
  const auto generate = [&] {
    gep::GeneratePopulation((dir / "report.txt").string(), gep::PopulationSize, gep::GeneCount, gep::HeadLength,
                            gep::TailLength, gep::FunctionCount, gep::TerminalCount, gep::SymbolCodes,
                            std::span<const char>(gep::SymbolTable, gep::SymbolCount), numeric, symbolic, console);
  };

  gep::RandomSource::Seed(run.seed);
  generate();
  gep::GenerationStats stats = gep::EvaluatePopulation(numeric, symbolic, parseTree, known);
  int regenerations = 0;
  while (!(stats.averageFitness > 0.0)) {
    ASSERT_LT(regenerations, 10) << "no population with a positive average";
    for (int c = 0; c < 50; ++c) EXPECT_EQ(stats.fitnesses[c], 0.0);
    generate();
    stats = gep::EvaluatePopulation(numeric, symbolic, parseTree, known);
    ++regenerations;
  }
  EXPECT_EQ(regenerations, run.regenerations);
  EXPECT_EQ(console.str(), "");

  for (int c = 0; c < 50; ++c) {
    ASSERT_EQ(std::string(&symbolic[static_cast<std::size_t>(c) * 91], 91), listed.chromosomes[c]) << c;
    ExpectMatchesPrinted(stats.fitnesses[c], listed.fitnesses[c], c);
  }
  const int best = PrintedBestIndex(listed);
  EXPECT_EQ(stats.bestIndex, best);
  ExpectMatchesPrinted(stats.bestFitness, listed.fitnesses[best], best);
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, GenerationZeroTest, ::testing::ValuesIn(kReferenceRuns), SeedName);

// Every population that a reference report lists scores its printed fitnesses, and a best
// fitness of exactly 200 (the driver's stop) comes up in the last listed generation only.
class ReferenceListingsTest : public ::testing::TestWithParam<ReferenceRun> {};

TEST_P(ReferenceListingsTest, EveryListedPopulationScoresItsPrintedFitnesses) {
  const ReferenceRun& run = GetParam();
  const std::vector<Listing> listings =
      ReadListings(gep::testing::ReadTestData("seed-" + std::to_string(run.seed) + ".report"));
  ASSERT_EQ(static_cast<int>(listings.size()), run.generationsListed);

  std::vector<std::int32_t> numeric(gep::PopulationCodes);
  std::vector<char> symbolic(gep::PopulationCodes);
  std::vector<char> parseTree(50 * 343);
  // One cache for the whole run, as the run keeps it: genes come back from earlier generations.
  gep::GeneValueCache known;
  for (int k = 0; k < run.generationsListed; ++k) {
    const Listing& listed = listings[static_cast<std::size_t>(k)];
    SCOPED_TRACE("generation " + std::to_string(k));
    ASSERT_EQ(listed.generation, k);
    ASSERT_EQ(listed.chromosomes.size(), 50u);
    for (std::size_t p = 0; p < symbolic.size(); ++p) {
      symbolic[p] = listed.chromosomes[p / 91][p % 91];
      numeric[p] = CodeOf(symbolic[p]);
    }
    const gep::GenerationStats stats = gep::EvaluatePopulation(numeric, symbolic, parseTree, known);
    for (int c = 0; c < 50; ++c) ExpectMatchesPrinted(stats.fitnesses[c], listed.fitnesses[c], c);
    EXPECT_EQ(stats.bestIndex, PrintedBestIndex(listed));

    const bool stops = run.reachesMaximum && k == run.generationsListed - 1;
    if (stops) {
      EXPECT_EQ(stats.bestFitness, gep::MaximumFitness);
    } else {
      EXPECT_LT(stats.bestFitness, gep::MaximumFitness);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, ReferenceListingsTest, ::testing::ValuesIn(kReferenceRuns), SeedName);

}  // namespace
