#pragma once
// A random population that keeps the head and tail rule: heads of codes 1 ... 5 drawn
// by the test's own engine, tails of the terminal only.

#include <cstdint>
#include <random>
#include <vector>

#include "genome/run_constants.h"

namespace gep::testing {

inline constexpr std::int32_t TerminalCodeOfA = 5;

inline std::vector<std::int32_t> RandomValidPopulation(unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_int_distribution<std::int32_t> code(1, 5);
  std::vector<std::int32_t> numeric(PopulationCodes, TerminalCodeOfA);
  for (std::int32_t i = 0; i < PopulationCodes; ++i) {
    if (i % GeneLength < HeadLength) numeric[i] = code(engine);
  }
  return numeric;
}

}  // namespace gep::testing
