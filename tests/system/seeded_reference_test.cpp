// The seeded program as a process, given each reference seed and a report name at its
// prompt, writes the reference console and report byte for byte. Every build runs this,
// so builds by different compilers, optimisations and sanitizers that pass agree.

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "test_files.h"

namespace {

using namespace gep::system_test;
using gep::testing::ReadFile;
using gep::testing::ReadTestData;

class SeededReferenceTest : public ::testing::TestWithParam<int> {};

TEST_P(SeededReferenceTest, WritesTheReferenceConsoleAndReport) {
  const int seed = GetParam();
  const gep::testing::TempDir dir;
  const auto run = RunChild({GEP_SEEDED_PATH, std::to_string(seed)},
                            ChildOptions{.input = "run.report\n", .workingDirectory = dir.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == ReadTestData("seed-" + std::to_string(seed) + ".console"))
      << "the console differs from tests/data/seed-" << seed << ".console";
  EXPECT_TRUE(ReadFile(dir / "run.report") == ReadTestData("seed-" + std::to_string(seed) + ".report"))
      << "the report differs from tests/data/seed-" << seed << ".report";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededReferenceTest, ::testing::Values(1, 15, 42, 225),
                         [](const ::testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
