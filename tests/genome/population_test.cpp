// The population's buffer: handed over whole at selection rather than copied.

#include "genome/population.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "genome/allocation.h"
#include "genome/settings.h"

namespace {

// TakeCodes swaps the buffers: the population's codes are then the other buffer's, in
// its memory, and the other holds the old buffer, which only a view kept by mistake
// would still read (in debug builds it reads 0, no code).
TEST(PopulationTest, TakeCodesHandsOverTheBuffersThemselves) {
  const gep::Settings settings;
  gep::Population population(settings);
  std::fill(population.Codes().begin(), population.Codes().end(), 5);
  const std::int32_t* before = population.Codes().data();
  gep::Buffer<std::int32_t> selected =
      gep::Allocate<std::int32_t>(gep::BufferName::pCromossomaSorteado, population.Codes().size());
  std::iota(selected.begin(), selected.end(), 1);
  const std::int32_t* selectedData = selected.data();

  population.TakeCodes(selected);
  EXPECT_EQ(population.Codes().data(), selectedData);
  EXPECT_EQ(selected.data(), before);
  const std::vector<std::int32_t> codes(population.Codes().begin(), population.Codes().end());
  std::vector<std::int32_t> expected(codes.size());
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(population.Size(), settings.populationSize);
#ifndef NDEBUG
  EXPECT_TRUE(std::all_of(selected.begin(), selected.end(), [](std::int32_t code) { return code == 0; }));
#endif
}

}  // namespace
