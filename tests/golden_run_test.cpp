// The whole program, seeded with a fixed value, must write the reference console
// output and report byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_driver.h"

namespace {

// The file is read in binary mode, so the bytes are compared exactly as stored, with no newline
// translation.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class ReferenceRunTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ReferenceRunTest, WritesTheReferenceConsoleAndReport) {
  const unsigned seed = GetParam();
  // The seed and the process id go into the directory name, so concurrent runs with different
  // seeds or processes use separate folders.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("gep-golden-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path report = dir / "report.txt";

  // The program reads the report path as one line from its input.
  std::istringstream input(report.string() + "\n");
  std::ostringstream console, errors;
  const int status = gep::RunProgram(input, console, seed, errors);

  const std::string data = GEP_TEST_DATA_DIR;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(console.str(), ReadFile(data + "/seed-" + std::to_string(seed) + ".console"));
  const std::string expected = ReadFile(data + "/seed-" + std::to_string(seed) + ".report");
  const std::string actual = ReadFile(report);
  // The sizes are checked first because std::mismatch with three iterators walks the second range
  // for as long as the first. A size mismatch ends the test here.
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected) << "first difference at byte "
                                  << std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin();
  // This is only reached once the size check has passed, so a run stopped by the ASSERT leaves the
  // directory in place.
  std::filesystem::remove_all(dir);
}

// Each seed N is compared against seed-N.console and seed-N.report in the test data directory.
INSTANTIATE_TEST_SUITE_P(Seeds, ReferenceRunTest, ::testing::Values(1u, 15u, 42u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
