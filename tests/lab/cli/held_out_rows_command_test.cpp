// Rows held out of the runs, through gep-lab as a user runs it: the held-out keys of a
// settings file, the same split for every run seed, no held-out row reaching a run, the
// figures of show and batch --csv against ones worked out by hand, and every bad key
// refused with its file, line and key and status 2 before any run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genome/held_out_rows.h"
#include "lab_process.h"
#include "test_files.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

void Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
}

// The training rows y = 2a but the last (4, 9), and two held-out rows off the line. The
// function set "+" with one gene of head 1 gives the programs a (aaa) and a + a (+aa); a + a
// scores, a never does (50 % off everywhere), so every run's best program is a + a.
// By hand: on the training rows the outputs 2, 4, 6, 8 miss only 9, by 1: RMSE sqrt(1/4)
// = 0.5; the targets' mean is 5.25, SStot 3.25^2 + 1.25^2 + 0.75^2 + 3.75^2 = 26.75, R^2
// 1 - 1/26.75 = 103/107. On the held-out rows (1, 3) and (2, 4) the outputs 2, 4 miss by 1
// and 0: RMSE sqrt(1/2); mean 3.5, SStot 0.5, R^2 1 - 1/0.5 = -1.
const std::string TrainingRows = "a,y\n1,2\n2,4\n3,6\n4,9\n";
const std::string HeldOutRows = "a,y\n1,3\n2,4\n";
const std::string PlusSettings =
    "cases = \"train.csv\"\nfunctions = \"+\"\nhead = 1\ngenes = 1\ngenerations = 3\npopulation = 10\n"
    "is_transposition_rate = 0\nris_transposition_rate = 0\ngene_transposition_rate = 0\n";
constexpr double TrainingRmse = 0.5;
constexpr double TrainingRSquared = 103.0 / 107.0;
const double HeldOutRmse = std::sqrt(0.5);
constexpr double HeldOutRSquared = -1.0;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HeldOutRowsCommandTest, BatchCsvGivesTheFiguresWorkedOutByHand) {
  TempDir dir;
  Write(dir, "train.csv", TrainingRows);
  Write(dir, "test.csv", HeldOutRows);
  Write(dir, "plus.toml", PlusSettings + "test_cases = \"test.csv\"\n");
  const auto result = RunLab({"batch", "--seeds", "1..6", "--jobs", "2", "--settings", "plus.toml", "--csv", "b.csv"},
                             dir);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(ReadFile(dir / "b.csv"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0],
            "seed,generations,final_best_fitness,success,success_generation,best_program,evaluations,"
            "training_rmse,training_r2,heldout_rmse,heldout_r2");
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string> fields = Fields(lines[row]);
    ASSERT_EQ(fields.size(), 11u) << lines[row];
    EXPECT_EQ(fields[5], "+aa") << lines[row];
    EXPECT_DOUBLE_EQ(std::stod(fields[7]), TrainingRmse) << lines[row];
    EXPECT_DOUBLE_EQ(std::stod(fields[8]), TrainingRSquared) << lines[row];
    EXPECT_DOUBLE_EQ(std::stod(fields[9]), HeldOutRmse) << lines[row];
    EXPECT_DOUBLE_EQ(std::stod(fields[10]), HeldOutRSquared) << lines[row];
  }
}

TEST(HeldOutRowsCommandTest, BatchCsvLeavesTheHeldOutFieldsEmptyWithoutHeldOutRows) {
  TempDir dir;
  Write(dir, "train.csv", TrainingRows);
  Write(dir, "plus.toml", PlusSettings);
  const auto result = RunLab({"batch", "--seeds", "1..2", "--settings", "plus.toml", "--csv", "b.csv"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(ReadFile(dir / "b.csv"));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> fields = Fields(lines[1]);
  ASSERT_EQ(fields.size(), 11u) << lines[1];
  EXPECT_DOUBLE_EQ(std::stod(fields[7]), TrainingRmse);
  EXPECT_EQ(fields[9], "");
  EXPECT_EQ(fields[10], "");
}

TEST(HeldOutRowsCommandTest, ShowGivesTheFiguresWorkedOutByHand) {
  TempDir dir;
  Write(dir, "train.csv", TrainingRows);
  Write(dir, "test.csv", HeldOutRows);
  Write(dir, "plus.toml", PlusSettings + "test_cases = \"test.csv\"\n");
  ASSERT_EQ(RunLab({"run", "--seed", "3", "--quiet", "--settings", "plus.toml", "--report", "r.txt"}, dir).status, 0);
  const std::string report = ReadFile(dir / "r.txt");
  EXPECT_NE(report.find("\nHeld-out cases: \n      1\t  3\n      2\t  4\n\n"), std::string::npos) << report;
  const auto shown = RunLab({"show", "r.txt"}, dir);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("  Fit: RMSE 0.5, R^2 0.9626168 on the 4 training rows\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("  Fit: RMSE 0.7071068, R^2 -1 on the 2 held-out rows\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("  Held-out rows (never seen by the run):\n"), std::string::npos) << shown.out;
}

// Twelve rows of a, b and y = a b + 1.
std::string TwelveRows(const std::vector<std::size_t>& poisoned = {}) {
  std::string csv = "a,b,y\n";
  for (std::size_t row = 0; row < 12; ++row) {
    const double a = 1.0 + static_cast<double>(row), b = 0.5 * static_cast<double>(row % 4) + 1.0;
    const bool poison = std::find(poisoned.begin(), poisoned.end(), row) != poisoned.end();
    std::ostringstream line;
    line << a << ',' << b << ',' << (poison ? 1e300 : a * b + 1.0) << '\n';
    csv += line.str();
  }
  return csv;
}

std::string RowsOf(const std::string& csv, const std::vector<std::size_t>& rows, bool kept) {
  const std::vector<std::string> lines = Lines(csv);
  std::string out = lines[0] + '\n';
  for (std::size_t row = 0; row + 1 < lines.size(); ++row) {
    const bool listed = std::find(rows.begin(), rows.end(), row) != rows.end();
    if (listed == kept) out += lines[row + 1] + '\n';
  }
  return out;
}

// The report after its header: the run itself.
std::string RunPart(const std::string& report) { return report.substr(report.find("\nGeneration N: ")); }

// The lines of the held-out rows in a report's header.
std::string HeldOutPart(const std::string& report) {
  const auto start = report.find("Held-out cases: \n");
  if (start == std::string::npos) return {};
  return report.substr(start, report.find("\n\n", start) - start);
}

TEST(HeldOutRowsCommandTest, EverySeedHoldsOutTheSameRowsAsTheSplitSeedPicks) {
  TempDir dir;
  Write(dir, "rows.csv", TwelveRows());
  Write(dir, "h.toml", "cases = \"rows.csv\"\nholdout = 0.25\nsplit_seed = 11\ngenerations = 5\n");
  for (const char* seed : {"1", "2", "77"}) {
    ASSERT_EQ(RunLab({"run", "--seed", seed, "--quiet", "--settings", "h.toml", "--report", "r.txt"}, dir).status, 0);
  }
  const std::string reports = ReadFile(dir / "r.txt");
  std::vector<std::string> parts;
  for (std::size_t at = reports.find("Held-out cases: "); at != std::string::npos;
       at = reports.find("Held-out cases: ", at + 1)) {
    parts.push_back(HeldOutPart(reports.substr(at)));
  }
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], parts[0]);
  EXPECT_EQ(parts[2], parts[0]);
  // floor(0.25 x 12 + 1/2) = 3 rows, those the split of seed 11 picks.
  const std::vector<std::size_t> picked = gep::HeldOutRowIndices(12, 0.25, 11);
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(Lines(parts[0]).size(), 4u) << parts[0];
  for (std::size_t k = 0; k < picked.size(); ++k) {
    std::ostringstream a;
    a << std::setw(7) << 1.0 + static_cast<double>(picked[k]) << '\t';
    EXPECT_TRUE(Lines(parts[0])[k + 1].starts_with(a.str())) << parts[0];
  }
  const auto shown = RunLab({"show", "r.txt"}, dir);
  EXPECT_EQ(shown.status, 0) << shown.err;
}

// A row that a run would notice at once (a target of 1e300 and one row more change every
// fitness) is held out: the run is the run on the other rows alone, byte for byte.
TEST(HeldOutRowsCommandTest, NoHeldOutRowReachesTheRun) {
  TempDir dir;
  const std::vector<std::size_t> picked = gep::HeldOutRowIndices(12, 0.25, 4);
  const std::string poisoned = TwelveRows({picked[1]});
  Write(dir, "all.csv", poisoned);
  Write(dir, "train.csv", RowsOf(poisoned, picked, false));
  Write(dir, "test.csv", RowsOf(poisoned, picked, true));
  const std::string common = "generator = \"pcg32\"\ngenerations = 30\nfunctions = \"+-*\"\n";
  Write(dir, "holdout.toml", common + "cases = \"all.csv\"\nholdout = 0.25\nsplit_seed = 4\n");
  Write(dir, "test.toml", common + "cases = \"train.csv\"\ntest_cases = \"test.csv\"\n");
  Write(dir, "alone.toml", common + "cases = \"train.csv\"\n");
  for (const char* name : {"holdout", "test", "alone"}) {
    const auto result = RunLab({"run", "--seed", "9", "--quiet", "--settings", std::string(name) + ".toml", "--report",
                                std::string(name) + ".txt"},
                               dir);
    ASSERT_EQ(result.status, 0) << name << ": " << result.err;
  }
  const std::string alone = ReadFile(dir / "alone.txt");
  const std::string holdout = ReadFile(dir / "holdout.txt");
  const std::string test = ReadFile(dir / "test.txt");
  EXPECT_EQ(RunPart(holdout), RunPart(alone));
  EXPECT_EQ(RunPart(test), RunPart(alone));
  EXPECT_EQ(holdout, test) << "the same rows held out either way";
  EXPECT_NE(HeldOutPart(holdout).find("1e+300"), std::string::npos) << holdout;
  EXPECT_EQ(HeldOutPart(alone), "");
  // The header is the training-only header with the held-out block added.
  const auto block = holdout.find("Held-out cases: ");
  const auto blockEnd = holdout.find("\n\n", block) + 2;
  EXPECT_EQ(holdout.substr(0, block) + holdout.substr(blockEnd), alone);

  const auto batchWith = RunLab({"batch", "--seeds", "1..8", "--settings", "holdout.toml", "--csv", "with.csv"}, dir);
  const auto batchAlone = RunLab({"batch", "--seeds", "1..8", "--settings", "alone.toml", "--csv", "alone.csv"}, dir);
  ASSERT_EQ(batchWith.status, 0) << batchWith.err;
  ASSERT_EQ(batchAlone.status, 0) << batchAlone.err;
  EXPECT_EQ(batchWith.out, batchAlone.out) << "the same runs, the same summary";
}

TEST(HeldOutRowsCommandTest, BadHeldOutKeysAreRefusedBeforeAnyRun) {
  struct Case {
    std::string name;
    std::string keys;  // after the line cases = "train.csv" (line 1)
    std::string message;
  };
  const Case cases[] = {
      {"both", "holdout = 0.25\ntest_cases = \"test.csv\"\n", "b.toml:2: holdout = 0.25: either holdout"},
      {"all rows", "holdout = 1.0\n", "b.toml:2: holdout = 1: a fraction of the cases from 0 up to, not including, 1"},
      {"negative", "holdout = -0.1\n", "b.toml:2: holdout = -0.1: a fraction"},
      {"no row held out", "holdout = 0.05\n", "b.toml:2: holdout = 0.05: holds out no row of the 4 cases"},
      {"no row left", "holdout = 0.9\n", "b.toml:2: holdout = 0.9: holds out all 4 cases"},
      {"not a number", "holdout = \"a quarter\"\n", "b.toml:2: holdout = \"a quarter\": a number"},
      {"a seed alone", "split_seed = 5\n", "b.toml:2: split_seed = 5: the seed of the rows a holdout draws"},
      {"other columns", "test_cases = \"other.csv\"\n",
       "b.toml:2: test_cases = \"other.csv\": other.csv: variable column 1 is x where the cases have a"},
      {"other target", "test_cases = \"target.csv\"\n",
       "b.toml:2: test_cases = \"target.csv\": target.csv has no column y, the target of the cases"},
      {"missing file", "test_cases = \"missing.csv\"\n", "b.toml:2: test_cases = \"missing.csv\": "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Write(dir, "train.csv", TrainingRows);
    Write(dir, "test.csv", HeldOutRows);
    Write(dir, "other.csv", "x,y\n1,3\n");
    Write(dir, "target.csv", "a,z\n1,3\n");
    Write(dir, "b.toml", "cases = \"train.csv\"\n" + c.keys);
    const auto result = RunLab({"run", "--seed", "1", "--settings", "b.toml", "--report", "r.txt"}, dir);
    EXPECT_EQ(result.status, 2) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.txt")) << c.name << ": nothing is run";
  }
}

}  // namespace
