// The search for the generator states that generate a population: the facts about the
// generator's states it relies on, the quick filter, the threaded search over ranges
// (the ends of the state range included) and the window of steps one population takes.

#include "lab/seeds/state_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "lab/seeds/first_roots_filter.h"
#include "lab/seeds/generator_states.h"
#include "lab/seeds/seed_finder.h"

namespace {

using gep::RandomSource;
using gep::Settings;
using gep::lab::SeedRange;

constexpr std::uint32_t EdgeStates[] = {0u, 1u, 42u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

std::vector<std::int32_t> PopulationOf(const Settings& settings, std::uint32_t state) {
  RandomSource random(state);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
  gep::GeneratePopulation(settings, gep::lab::ListedRunSymbols(settings), random, codes);
  return codes;
}

TEST(GeneratorStatesTest, TwinStatesDrawTheSameValuesForEver) {
  for (const std::uint32_t state : EdgeStates) {
    RandomSource random(state);
    RandomSource twin(gep::lab::TwinState(state));
    EXPECT_NE(random.State(), twin.State());
    for (int step = 0; step < 100000; ++step) ASSERT_EQ(random.Rand(), twin.Rand()) << state << ", step " << step;
    EXPECT_EQ(random.State() ^ twin.State(), 0x80000000u);
  }
}

TEST(GeneratorStatesTest, StepsBackToTheStateThatStepsForwardToIt) {
  for (const std::uint32_t state : EdgeStates) {
    RandomSource random(gep::lab::PreviousState(state));
    random.Rand();
    EXPECT_EQ(random.State(), state);
    for (const std::uint64_t steps : {0ull, 1ull, 2ull, 4375ull, 65537ull, 4294967296ull, 4294967297ull}) {
      std::uint32_t expected = state;
      for (std::uint64_t s = 0; s < steps % 4294967296ull; ++s) expected = gep::lab::PreviousState(expected);
      EXPECT_EQ(gep::lab::StateBefore(state, steps), expected) << state << ", " << steps << " steps";
    }
  }
}

// The filter against its definition: the roots of the first batch drawn by a
// generator that generates a whole population from each state.
TEST(FirstRootsFilterTest, PassesExactlyTheStatesThatDrawTheListedFirstRoots) {
  const Settings settings;
  const std::uint32_t generating = 1000003;
  const auto listed = PopulationOf(settings, generating);
  const gep::lab::FirstRootsFilter filter(settings, listed);
  EXPECT_TRUE(filter.Passes(generating));
  int passed = 0;
  for (std::uint32_t state = generating - 2000; state <= generating + 2000; ++state) {
    const auto population = PopulationOf(settings, state);
    bool sameRoots = true;
    for (std::int32_t m = 0; m < settings.populationSize; ++m) {
      sameRoots = sameRoots && population[m * settings.GeneLength()] == listed[m * settings.GeneLength()];
    }
    ASSERT_EQ(filter.Passes(state), sameRoots) << "state " << state;
    passed += sameRoots;
  }
  EXPECT_EQ(passed, 1);
}

// A population of other settings: more functions, a longer head, fewer chromosomes.
TEST(FirstRootsFilterTest, FollowsTheDrawOrderOfOtherSettings) {
  Settings settings;
  settings.functions = "*+-/QE";
  settings.populationSize = 12;
  settings.geneCount = 3;
  settings.headLength = 8;
  const auto listed = PopulationOf(settings, 77);
  const gep::lab::FirstRootsFilter filter(settings, listed);
  EXPECT_TRUE(filter.Passes(77));
  EXPECT_EQ(gep::lab::FindGeneratingStates(settings, listed, SeedRange{0, 300000}, 2),
            std::vector<std::uint32_t>{77});
}

struct SearchCase {
  std::uint32_t generating;
  SeedRange states;
  unsigned jobs;
};

// Ranges at both ends of the states, a range of a single state, and ranges that span
// several chunks shared by more threads than there are cores.
TEST(StateSearchTest, FindsTheGeneratingStateInAnyRangeWithAnyNumberOfThreads) {
  const Settings settings;
  const SearchCase cases[] = {
      {0u, {0u, 5000u}, 1},
      {0xFFFFFFFFu, {0xFFFFF000u, 0xFFFFFFFFu}, 2},
      {0xFFFFFFFFu, {0xFFFFFFFFu, 0xFFFFFFFFu}, 1},
      {123456789u, {123456789u - (1u << 20), 123456789u + 1000u}, 3},
      {(1u << 20) * 2u, {0u, (1u << 20) * 2u}, 4},
  };
  for (const auto& [generating, states, jobs] : cases) {
    const auto population = PopulationOf(settings, generating);
    EXPECT_EQ(gep::lab::FindGeneratingStates(settings, population, states, jobs),
              std::vector<std::uint32_t>{generating})
        << generating << " in " << states.first << " ... " << states.last;
  }
}

TEST(StateSearchTest, FindsNothingOutsideTheRangeAndReportsProgressToTheEnd) {
  const Settings settings;
  const auto population = PopulationOf(settings, 5000);
  std::uint64_t lastDone = 0, lastTotal = 0;
  const auto found = gep::lab::FindGeneratingStates(settings, population, SeedRange{0, 4999}, 2,
                                                    [&](std::uint64_t done, std::uint64_t total) {
                                                      EXPECT_GE(done, lastDone);
                                                      lastDone = done;
                                                      lastTotal = total;
                                                    });
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(lastDone, 5000u);
  EXPECT_EQ(lastTotal, 5000u);
}

// Twin states generate the same population: a search finds the twin of the state that
// generated it in the other half of the states.
TEST(StateSearchTest, FindsTheTwinOfTheGeneratingState) {
  const Settings settings;
  const auto population = PopulationOf(settings, 0xFFFu);
  EXPECT_EQ(gep::lab::FindGeneratingStates(settings, population, SeedRange{0x80000000u, 0x80001FFFu}, 2),
            std::vector<std::uint32_t>{0x80000FFFu});
}

// The chain of discarded populations is followed back over this window: every
// population of many seeds takes a number of steps inside it, and the window is centred
// on their mean (a wrong mean would put its narrow ends where populations lie).
TEST(PopulationStepWindowTest, HoldsTheStepsOfEveryPopulationOfManySeeds) {
  const Settings settings;
  const auto window = gep::lab::PopulationStepWindow(settings);
  EXPECT_GE(window.fewest, 2100u) << "at least one step for each of the 2100 draws";
  std::uint64_t fewest = UINT64_MAX, most = 0, total = 0;
  constexpr std::uint32_t Seeds = 3000;
  for (std::uint32_t seed = 0; seed < Seeds; ++seed) {
    RandomSource random(seed * 2654435761u);
    const std::uint32_t start = random.State();
    std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
    gep::GeneratePopulation(settings, gep::lab::ListedRunSymbols(settings), random, codes);
    std::uint64_t steps = 0;
    for (std::uint32_t state = random.State(); state != start; state = gep::lab::PreviousState(state)) ++steps;
    fewest = std::min(fewest, steps);
    most = std::max(most, steps);
    total += steps;
  }
  EXPECT_GE(fewest, window.fewest);
  EXPECT_LE(most, window.most);
  const double centre = (window.fewest + window.most) / 2.0;
  EXPECT_NEAR(static_cast<double>(total) / Seeds, centre, 10.0);
  EXPECT_LT(window.most - window.fewest, 3000u) << "narrow enough to step back over quickly";
}

}  // namespace
