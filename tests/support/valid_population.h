#pragma once
// Random populations that keep the head and tail rule of a settings value (heads of
// any code of the set, drawn by the test's own engine; tails of the terminal only),
// and the check of that rule on a population an operator has rewritten.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "genome/settings.h"

namespace gep::testing {

inline std::vector<std::int32_t> RandomValidPopulation(unsigned seed, const Settings& settings = Settings{}) {
  const std::int32_t symbolCount = SymbolsOf(settings, GepFitnessCases()).SymbolCount();
  const std::int32_t geneLength = settings.GeneLength();
  std::mt19937 engine(seed);
  std::uniform_int_distribution<std::int32_t> code(1, symbolCount);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), symbolCount);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (static_cast<std::int32_t>(i) % geneLength < settings.headLength) codes[i] = code(engine);
  }
  return codes;
}

// Every head position holds a code of the set and every tail position the terminal.
inline ::testing::AssertionResult FollowsHeadTailRule(const Settings& settings, std::span<const std::int32_t> codes) {
  const std::int32_t terminal = SymbolsOf(settings, GepFitnessCases()).SymbolCount();
  const std::int32_t geneLength = settings.GeneLength();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const bool head = static_cast<std::int32_t>(i) % geneLength < settings.headLength;
    if (head && (codes[i] < 1 || codes[i] > terminal)) {
      return ::testing::AssertionFailure() << "head position " << i << " holds " << codes[i];
    }
    if (!head && codes[i] != terminal) {
      return ::testing::AssertionFailure() << "tail position " << i << " holds " << codes[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace gep::testing
