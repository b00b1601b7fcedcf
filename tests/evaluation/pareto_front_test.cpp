// The hall of fame of a run: the best program at each size, none dominated by another,
// and the model each selection rule picks from it.

#include "evaluation/pareto_front.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "evaluation/model_selection.h"

namespace {

gep::FrontMember Member(std::int32_t size, double fitness, std::int32_t marker = 0) {
  return {size, fitness, {marker}, {}};
}

void Offer(gep::ParetoFront& front, std::int32_t size, double fitness, std::int32_t marker = 0) {
  if (front.Admits(size, fitness)) front.Enter(Member(size, fitness, marker));
}

// No member is at most as large and at least as fit as another.
void ExpectNoneDominated(const gep::ParetoFront& front, const std::string& when) {
  const auto members = front.Members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (std::size_t j = 0; j < members.size(); ++j) {
      if (i == j) continue;
      EXPECT_FALSE(members[i].size <= members[j].size && members[i].fitness >= members[j].fitness)
          << when << ": size " << members[j].size << " dominated by size " << members[i].size;
    }
  }
}

TEST(ParetoFrontTest, KeepsTheBestProgramOfEachSizeThatNoSmallerOneMatches) {
  gep::ParetoFront front;
  Offer(front, 7, 50.0, 1);
  Offer(front, 3, 20.0, 2);
  Offer(front, 5, 20.0, 3);   // no fitter than the smaller 3: left out
  Offer(front, 9, 45.0, 4);   // larger and less fit than 7: left out
  Offer(front, 7, 50.0, 5);   // as fit as the member of its size: the earlier stays
  Offer(front, 5, 60.0, 6);   // fitter than 7, and smaller: 7 leaves
  Offer(front, 11, 80.0, 7);
  Offer(front, 1, 5.0, 8);
  std::vector<std::pair<std::int32_t, std::int32_t>> kept;  // size, marker
  for (const gep::FrontMember& member : front.Members()) kept.emplace_back(member.size, member.codes.front());
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{1, 8}, {3, 2}, {5, 6}, {11, 7}};
  EXPECT_EQ(kept, expected);
}

TEST(ParetoFrontTest, NeverHoldsADominatedProgramWhateverIsOffered) {
  std::mt19937 draws(5);
  std::uniform_int_distribution<std::int32_t> size(1, 30);
  std::uniform_int_distribution<std::int32_t> fitness(0, 40);  // few values: many ties
  gep::ParetoFront front;
  for (int k = 0; k < 2000; ++k) {
    // Larger programs tend to be fitter, as in a run: the front holds many sizes.
    const std::int32_t drawnSize = size(draws);
    Offer(front, drawnSize, fitness(draws) + 3 * drawnSize);
    if (k % 100 == 0) ExpectNoneDominated(front, "after " + std::to_string(k + 1) + " offers");
  }
  ExpectNoneDominated(front, "at the end");
  EXPECT_GE(front.Members().size(), 5u);
}

TEST(ModelSelectionTest, EachRulePicksItsMemberOfAHandMadeFront) {
  using gep::FrontPoint;
  using gep::ModelSelection;
  struct Case {
    const char* name;
    std::vector<FrontPoint> front;
    std::size_t accuracy, best, parsimony;
  };
  const Case cases[] = {
      // Error 1 at size 3 is within 1.5 x the lowest (0.8): parsimony takes it; the largest
      // drop per node among sizes 3, 9 is 3's (ln 10 over 2 nodes against ln 1.25 over 6).
      {"a knee at size 3", {{1, 10.0}, {3, 1.0}, {9, 0.8}}, 2, 1, 1},
      // The exact law at size 5 drops the error to 0: the largest drop of all.
      {"an exact law", {{1, 4.0}, {3, 2.0}, {5, 0.0}, {12, 0.0}}, 2, 2, 2},
      {"one member", {{4, 0.5}}, 0, 0, 0},
      // Only the last two are within 1.5 x 0.1; the drop into the bar, from 5 to 0.14 over
      // one node (ln 35.7), beats the one from 0.14 to 0.1 (ln 1.4).
      {"the drop into the bar counts", {{2, 5.0}, {3, 0.14}, {4, 0.1}}, 2, 1, 1},
      // Both within the bar: the smallest scores 0, so any drop after it is taken.
      {"a small drop after the smallest", {{2, 1.2}, {10, 1.0}}, 1, 1, 0},
      // Only the most accurate is within the bar.
      {"halving at every node", {{1, 8.0}, {2, 4.0}, {3, 2.0}, {4, 1.0}}, 3, 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gep::SelectModel(c.front, ModelSelection::Accuracy), c.accuracy) << c.name;
    EXPECT_EQ(gep::SelectModel(c.front, ModelSelection::Best), c.best) << c.name;
    EXPECT_EQ(gep::SelectModel(c.front, ModelSelection::Parsimony), c.parsimony) << c.name;
  }
}

}  // namespace
