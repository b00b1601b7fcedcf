// The whole program, seeded with a fixed value, must write the reference console
// output and report byte for byte.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/run_driver.h"
#include "test_files.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::ReadTestData;

class ReferenceRunTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ReferenceRunTest, WritesTheReferenceConsoleAndReport) {
  const unsigned seed = GetParam();
  const gep::testing::TempDir dir;
  const auto report = dir / "report.txt";

  std::istringstream input(report.string() + "\n");
  std::ostringstream console, errors;
  const int status = gep::RunProgram(input, console, seed, errors);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(console.str(), ReadTestData("seed-" + std::to_string(seed) + ".console"));
  const std::string expected = ReadTestData("seed-" + std::to_string(seed) + ".report");
  const std::string actual = ReadFile(report);
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected) << "first difference at byte "
                                  << std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin();
}

// Seed 225 tells the average fitness taken as the total times 0.02 from the total
// divided by 50: the two differ in the last bit in one of its generations, and with it
// the course of the run.
INSTANTIATE_TEST_SUITE_P(Seeds, ReferenceRunTest, ::testing::Values(1u, 15u, 42u, 225u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
