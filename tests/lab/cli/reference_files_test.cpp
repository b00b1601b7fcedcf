// gep-lab's runs that must come out the same to the last byte in every build (g++ and
// clang, optimised or with sanitizers): a least-squares run, whose Levenberg-Marquardt
// steps are floating-point heavy, and the rows `sample` draws for a problem file, whose
// values come from GiNaC. Each build's test run compares them with the same files, so
// two builds that pass agree byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

const std::filesystem::path Data = GEP_TEST_DATA_DIR;

TEST(ReferenceFilesTest, LeastSquaresRunGivesTheReferenceReport) {
  const TempDir dir;
  const auto run = RunLab({"run", "--seed", "3", "--report", "ls.report", "--settings",
                           (Data / "least-squares.toml").string(), "--quiet"},
                          dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(dir / "ls.report") == ReadFile(Data / "least-squares-seed-3.report"))
      << "the report differs from tests/data/least-squares-seed-3.report";
}

TEST(ReferenceFilesTest, SampledProblemGivesTheReferenceRows) {
  const TempDir dir;
  const auto run = RunLab({"sample", (Data / "sampled-problem.toml").string(), "--out", "train.csv", "--test-out",
                           "test.csv"},
                          dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(dir / "train.csv") == ReadFile(Data / "sampled-problem-train.csv"))
      << "the training rows differ from tests/data/sampled-problem-train.csv";
  EXPECT_TRUE(ReadFile(dir / "test.csv") == ReadFile(Data / "sampled-problem-test.csv"))
      << "the held-out rows differ from tests/data/sampled-problem-test.csv";
}

}  // namespace
