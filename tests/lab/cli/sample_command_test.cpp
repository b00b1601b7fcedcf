// gep-lab sample: a problem file's drawn rows as CSV that reads back to the very data a
// run of the file fits, split as a run splits them with --test-out; bad input is told
// with status 2 and nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lab/inputs/fitness_cases_csv.h"
#include "lab/inputs/settings_file.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Three variables in an order that is not their names' order, noise, and a named target.
constexpr const char* NoisyProblem =
    "truth = \"m*v^2/2 + h\"\n"
    "target = \"energy\"\n"
    "[sample]\n"
    "rows = 300\n"
    "seed = 21\n"
    "noise = 0.05\n"
    "[sample.variables]\n"
    "v = [0.1, 1e3]\n"
    "m = [-5, 5]\n"
    "h = [1e-9, 2e-9]\n";

// Writes in binary so the text lands byte for byte with no newline translation; the bad-input test
// later compares the file against this same string.
void Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
}

// Everything before the first newline; with no newline, find returns npos and substr keeps the
// whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A successful sample prints nothing on either stream, and the header keeps the variables in the
// order the problem file lists them (v, m, h), not sorted, followed by the target's name.
TEST(SampleCommandTest, WritesEveryRowSoThatItReadsBackAsTheSameData) {
  const TempDir dir;
  Write(dir, "p.toml", NoisyProblem);
  const auto result = RunLab({"sample", "p.toml", "--out", "all.csv"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::string csv = ReadFile(dir / "all.csv");
  EXPECT_EQ(FirstLine(csv), "v,m,h,energy");
  // The expected rows come from reading the problem file as a run reads it, so the CSV must hold
  // exactly the data a run would fit.
  const gep::DataSet expected = gep::lab::ReadWrittenSettingsFile(dir / "p.toml").setup.data;
  ASSERT_EQ(expected.RowCount(), 300u);
  // Read back as the target column of a settings file, and as the last column.
  EXPECT_EQ(gep::lab::ReadFitnessCasesCsv(dir / "all.csv", "energy", true), expected);
  // With no target name given, the target is taken from the last column, and energy is last in the
  // header, so both reads must match.
  EXPECT_EQ(gep::lab::ReadFitnessCasesCsv(dir / "all.csv", {}, true), expected);
}

// With holdout = 0.3 on 300 rows, 90 rows are held out and 210 are left for training, which is
// what the two row-count checks below expect.
TEST(SampleCommandTest, SplitsTheRowsAsARunOfTheProblemDoes) {
  const TempDir dir;
  Write(dir, "p.toml", std::string("holdout = 0.3\nsplit_seed = 9\n") + NoisyProblem);
  const auto result = RunLab({"sample", "p.toml", "--out", "train.csv", "--test-out", "test.csv"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  const gep::RunSetup run = gep::lab::ReadSettingsFile(dir / "p.toml");
  ASSERT_EQ(run.data.RowCount(), 210u);
  ASSERT_EQ(run.heldOut.RowCount(), 90u);
  EXPECT_EQ(gep::lab::ReadFitnessCasesCsv(dir / "train.csv", "energy", true), run.data);
  EXPECT_EQ(gep::lab::ReadFitnessCasesCsv(dir / "test.csv", "energy", true), run.heldOut);
  // Without --test-out, every row: the training rows and the held-out ones together.
  ASSERT_EQ(RunLab({"sample", "p.toml", "--out", "all.csv"}, dir).status, 0);
  EXPECT_EQ(gep::lab::ReadFitnessCasesCsv(dir / "all.csv", "energy", true).RowCount(), 300u);
}

// One rejected invocation: the problem file's text, the options that follow "sample p.toml", and
// the exact standard error expected.
struct BadSample {
  const char* what;
  std::string problem;              // p.toml
  std::vector<std::string> options;  // after "sample p.toml"
  std::string message;              // standard error, whole
};

TEST(SampleCommandTest, BadInputIsToldWithStatus2AndNothingWritten) {
  // Adds held-out rows so that the --test-out cases get past the check that the problem holds rows
  // out and reach the file-name checks.
  const std::string split = std::string("holdout = 0.25\n") + NoisyProblem;
  const std::vector<BadSample> cases = {
      {"an output that is the problem file", NoisyProblem, {"--out", "p.toml"},
       "gep-lab: cannot write --out file 'p.toml': it is the file being read ('p.toml'), which it would overwrite\n"},
      {"a test output that is the problem file", split, {"--out", "a.csv", "--test-out", "p.toml"},
       "gep-lab: cannot write --test-out file 'p.toml': it is the file being read ('p.toml'), which it would "
       "overwrite\n"},
      {"one file for both outputs", split, {"--out", "a.csv", "--test-out", "a.csv"},
       "gep-lab: cannot write --test-out file 'a.csv': it is also the --out file ('a.csv'), which it would "
       "overwrite\n"},
      {"a test output without held-out rows", NoisyProblem, {"--out", "a.csv", "--test-out", "b.csv"},
       "gep-lab: --test-out: p.toml holds out no rows; holdout = FRACTION (e.g. 0.25) holds out that part of them\n"},
      {"a settings file without [sample]", "truth = \"a^2\"\n", {"--out", "a.csv"},
       "gep-lab: p.toml: no [sample] table: gep-lab sample writes the rows that a problem file's [sample] draws from "
       "its truth\n"},
      {"a bad problem file", "truth = \"x\"\n[sample]\nrows = 0\nseed = 1\n[sample.variables]\nx = [0, 1]\n",
       {"--out", "a.csv"}, "p.toml:3: sample.rows = 0: a whole number from 1 to 10000000\n"},
      {"no --out", NoisyProblem, {}, "--out is required\nRun with --help for more information.\n"},
      {"an empty --out", NoisyProblem, {"--out", ""}, "gep-lab: invalid --out file '': the name is empty\n"},
  };
  // Each case gets a fresh directory, so no output file from one case can affect the existence
  // checks of another.
  for (const BadSample& c : cases) {
    const TempDir dir;
    Write(dir, "p.toml", c.problem);
    std::vector<std::string> arguments = {"sample", "p.toml"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = RunLab(arguments, dir);
    // Every case exits with status 2, including the missing --out case, whose message comes with
    // the --help hint.
    EXPECT_EQ(result.status, 2) << c.what;
    EXPECT_EQ(result.err, c.message) << c.what;
    // The problem file must be left unchanged even when an output option names it, and neither
    // a.csv nor b.csv may exist afterwards.
    EXPECT_EQ(ReadFile(dir / "p.toml"), c.problem) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.csv")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "b.csv")) << c.what;
  }
}

}  // namespace
