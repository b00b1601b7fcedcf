// The shipping gep, as the user starts it: its seed is the clock, so the test finds the
// second it started in and requires exactly the output of the seeded program for that
// second. Arguments and the environment are given to show that gep reads neither.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "child_process.h"
#include "reference_output.h"
#include "test_files.h"

namespace {

using namespace gep::system_test;

TEST(SystemShippingProgramTest, IsTheSeededProgramWithTheClockAsSeedAndIgnoresArgumentsAndEnvironment) {
  const gep::testing::TempDir dir;
  ::setenv("GEP_FAIL_ALLOCATION", "pCromossomaNumerico", 1);

  const std::time_t before = std::time(nullptr);
  const auto shipped = RunChild({GEP_PROGRAM_PATH, "--fail-allocation", "pCromossomaNumerico", "42"},
                                ChildOptions{.input = "shipped.txt\n", .workingDirectory = dir.path()});
  const std::time_t after = std::time(nullptr);
  ::unsetenv("GEP_FAIL_ALLOCATION");

  ASSERT_EQ(shipped.status, 0) << shipped.out;
  EXPECT_EQ(shipped.err, "");
  const std::string shippedReport = gep::testing::ReadFile(dir / "shipped.txt");
  EXPECT_EQ(FirstLines(shippedReport, HeaderLines), FirstLines(ReferenceReport(1), HeaderLines));

  bool matched = false;
  for (std::time_t second = before; second <= after && !matched; ++second) {
    const std::string name = "seeded-" + std::to_string(second) + ".txt";
    const auto seeded = RunChild({GEP_SEEDED_PATH, std::to_string(static_cast<std::uint32_t>(second))},
                                 ChildOptions{.input = name + "\n", .workingDirectory = dir.path()});
    matched = seeded.status == 0 && seeded.out == shipped.out && gep::testing::ReadFile(dir / name) == shippedReport;
  }
  EXPECT_TRUE(matched) << "no second in " << before << " … " << after << " reproduces the shipped run";
}

}  // namespace
