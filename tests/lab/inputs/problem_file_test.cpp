// Problem files: `truth` states the law of the data, [sample] draws the data from it in
// the file's column order, the same on every read, within the ranges, with undefined
// points drawn again and noise of the stated size; every bad key is told with its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <pcg_random.hpp>
#include <string>
#include <vector>

#include "case_name.h"
#include "file_problems.h"
#include "genome/held_out_rows.h"
#include "lab/inputs/problem_sample.h"
#include "lab/inputs/settings_file.h"
#include "test_files.h"

namespace {

using gep::lab::Problem;
using gep::lab::ReadProblemFile;
using gep::lab::SettingsFileProblem;
using gep::testing::TempDir;

// A folder with a problem file p.toml and a CSV file of cases it may name.
class ProblemFolder {
 public:
  // Writes p.toml and two.csv into a new temporary folder. Binary mode keeps every \n as written,
  // so the line numbers in expected messages hold on any platform.
  explicit ProblemFolder(const std::string& toml) {
    std::ofstream(dir_ / "p.toml", std::ios::binary) << toml;
    std::ofstream(dir_ / "two.csv", std::ios::binary) << "a,y\n1,3\n2,-5.5\n";
  }
  std::filesystem::path File() const { return dir_ / "p.toml"; }
  std::string Folder() const { return dir_.path().string(); }

 private:
  TempDir dir_;
};

// The folder is a temporary that lives to the end of the full expression, so the file is read
// before the folder object is destroyed.
Problem ReadProblemText(const std::string& toml) { return ReadProblemFile(ProblemFolder(toml).File()); }

// A problem of `rows` rows over x on [LOW, HIGH] with the truth `truth`.
std::string OneVariableProblem(const std::string& truth, const std::string& range, int rows,
                               const std::string& more = "") {
  return "truth = \"" + truth + "\"\n" + more + "[sample]\nrows = " + std::to_string(rows) +
         "\nseed = 7\n[sample.variables]\nx = " + range + "\n";
}

// A uniform number on [0, 1) as the sampling rule states it: the top 27 and 26 bits of
// two of the generator's values as one 53-bit fraction.
double RuleUniform(pcg32& generator) {
  // pcg32 yields 32 bits: a shift by 5 keeps the top 27 and a shift by 6 keeps the top 26. high *
  // 2^26 + low is a 53-bit whole number, and dividing it by 2^53 gives a fraction on [0, 1) that
  // is exact in a double. Each call takes two values from the generator.
  const double high = static_cast<double>(generator() >> 5);
  const double low = static_cast<double>(generator() >> 6);
  return (high * 67108864.0 + low) / 9007199254740992.0;
}

TEST(ProblemFileTest, DrawsEachRowsVariablesInTheFilesColumnOrderAndComputesTheTruth) {
  // x comes first in the file though theta comes first by name.
  const Problem problem = ReadProblemText(
      "truth = \"x*sin(theta)\"\ntarget = \"f\"\n[sample]\nrows = 50\nseed = 12345\n"
      "[sample.variables]\nx = [-2, 5]\ntheta = [1.0, 3.0]\n");
  const gep::DataSet& data = problem.setup.data;
  EXPECT_EQ(problem.truth, "x*sin(theta)");
  ASSERT_EQ(data.variableNames, (std::vector<std::string>{"x", "theta"}));
  EXPECT_EQ(data.targetName, "f");
  ASSERT_EQ(data.RowCount(), 50u);
  pcg32 generator(12345);
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    const double x = -2.0 + 7.0 * RuleUniform(generator);
    const double theta = 1.0 + 2.0 * RuleUniform(generator);
    EXPECT_EQ(data.variables[0][row], x) << "row " << row;
    EXPECT_EQ(data.variables[1][row], theta) << "row " << row;
    // The target is compared with a tolerance since the truth is evaluated by GiNaC rather than by
    // std::sin.
    EXPECT_NEAR(data.targets[row], x * std::sin(theta), 1e-14 * std::max(1.0, std::abs(x))) << "row " << row;
  }
}

// GiNaC's reader takes Pi, I, Euler and Catalan as its constants: a variable so named is
// the variable in the truth, else every row would get the constant's value.
TEST(ProblemFileTest, AVariableNamedAsAConstantOfTheFormulasIsTheVariable) {
  // exp stands for a function name, which must also read as the variable.
  for (const std::string name : {"Pi", "I", "Euler", "Catalan", "exp"}) {
    const Problem problem = ReadProblemText("truth = \"2*" + name + " + x\"\n[sample]\nrows = 20\nseed = 5\n" +
                                            "[sample.variables]\n" + name + " = [1, 2]\nx = [0, 1]\n");
    const gep::DataSet& data = problem.setup.data;
    ASSERT_EQ(data.RowCount(), 20u) << name;
    for (std::size_t row = 0; row < data.RowCount(); ++row) {
      // The named variable is listed first, so it is variables[0] and x is variables[1]; the
      // expected target is 2 times the first plus the second.
      EXPECT_NEAR(data.targets[row], 2 * data.variables[0][row] + data.variables[1][row], 1e-14) << name;
    }
  }
}

// A truth nested deeper than a formula may be is told at its line, not a crash.
TEST(ProblemFileTest, ATruthNestedTooDeepIsToldAtItsLine) {
  for (const std::string& open : {std::string("sin("), std::string("(")}) {
    std::string truth;
    for (int k = 0; k < 100000; ++k) truth += open;
    truth += "x" + std::string(100000, ')');
    try {
      ReadProblemText(OneVariableProblem(truth, "[0, 1]", 10));
      FAIL() << open << " x 100000 was taken";
    } catch (const gep::lab::SettingsFileError& error) {
      ASSERT_EQ(error.Problems().size(), 1u);
      EXPECT_EQ(error.Problems()[0].line, 1);
      EXPECT_TRUE(error.Problems()[0].text.ends_with(
          ": nests 100000 deep; a formula nests brackets, calls and signs at most 1000 deep"))
          << error.Problems()[0].text;
    }
  }
}

TEST(ProblemFileTest, GivesTheSameRowsOnEveryReadAndOtherRowsForAnotherSeed) {
  const std::string toml = OneVariableProblem("exp(-x^2/2)/sqrt(2*Pi)", "[-3, 3]", 200);
  const Problem first = ReadProblemText(toml);
  // Reading the same text twice gives equal setups. Writing seed = 8 over seed = 7, both 8
  // characters, gives other points.
  EXPECT_EQ(ReadProblemText(toml).setup, first.setup);
  std::string otherSeed = toml;
  otherSeed.replace(otherSeed.find("seed = 7"), 8, "seed = 8");
  EXPECT_NE(ReadProblemText(otherSeed).setup.data.variables, first.setup.data.variables);
}

TEST(ProblemFileTest, KeepsEveryVariableWithinItsRangeAndSpansIt) {
  struct Range {
    double low, high;
  };
  for (const Range range : {Range{-1, 1}, Range{0.5, 2}, Range{1e3, 1e3 + 1}, Range{-7.25, -7.25}}) {
    // std::to_string writes six decimals, -7.250000 for instance. The range -7.25 to -7.25 has
    // width 0, so every draw is that one number and the 1 % checks become equalities.
    const std::string text =
        std::string("[").append(std::to_string(range.low)).append(", ").append(std::to_string(range.high)).append("]");
    const gep::DataSet data = ReadProblemText(OneVariableProblem("x", text, 2000)).setup.data;
    const auto [lowest, highest] = std::minmax_element(data.variables[0].begin(), data.variables[0].end());
    EXPECT_GE(*lowest, range.low) << text;
    EXPECT_LE(*highest, range.high) << text;
    // 2000 uniform draws come within 1 % of either end (a miss has odds below 1e-8).
    const double width = range.high - range.low;
    EXPECT_LE(*lowest, range.low + 0.01 * width) << text;
    EXPECT_GE(*highest, range.high - 0.01 * width) << text;
    // With the truth x, each target equals its row's x.
    EXPECT_EQ(data.targets, data.variables[0]) << text;
  }
}

TEST(ProblemFileTest, DrawsAgainWhereTheTruthHasNoValue) {
  struct Case {
    const char* truth;
    const char* range;
    bool (*allowed)(double x);
  };
  // Each truth is undefined somewhere in its range; 1/x on [0, 0.001] is undefined only at the
  // single point 0.
  const Case cases[] = {
      {"sqrt(x)", "[-1, 1]", [](double x) { return x >= 0; }},
      {"log(x)", "[-1, 1]", [](double x) { return x > 0; }},
      {"1/log(x)", "[0.5, 2]", [](double x) { return x != 1; }},
      {"1/x", "[0, 0.001]", [](double x) { return x != 0; }},
  };
  for (const Case& c : cases) {
    const gep::DataSet data = ReadProblemText(OneVariableProblem(c.truth, c.range, 1000)).setup.data;
    ASSERT_EQ(data.RowCount(), 1000u) << c.truth;
    for (std::size_t row = 0; row < data.RowCount(); ++row) {
      EXPECT_TRUE(c.allowed(data.variables[0][row])) << c.truth << " at " << data.variables[0][row];
      EXPECT_TRUE(std::isfinite(data.targets[row])) << c.truth << " at " << data.variables[0][row];
    }
  }
  // About half the draws of sqrt(x) on [-1, 1] are negative: the rows drawn again are
  // new draws, not copies of the last row kept.
  const gep::DataSet roots = ReadProblemText(OneVariableProblem("sqrt(x)", "[-1, 1]", 1000)).setup.data;
  // After sorting, adjacent_find finds no equal neighbours only if all 1000 values of x differ.
  std::vector<double> xs = roots.variables[0];
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(std::adjacent_find(xs.begin(), xs.end()), xs.end());
}

// The root of the mean of the squares.
double Rms(const std::vector<double>& values) {
  const double squares = std::inner_product(values.begin(), values.end(), values.begin(), 0.0);
  return std::sqrt(squares / static_cast<double>(values.size()));
}

TEST(ProblemFileTest, AddsNoiseOfTheStatedShareOfTheTargetsRms) {
  const std::string variables = "[sample.variables]\nx = [1, 3]\nv = [-1, 1]\n";
  // std::to_string writes the noise with six decimals, such as 0.100000.
  const auto problem = [&](double noise) {
    return "truth = \"x^2 + v\"\n[sample]\nrows = 20000\nseed = 3\nnoise = " + std::to_string(noise) + "\n" + variables;
  };
  const gep::DataSet clean = ReadProblemText(problem(0.0)).setup.data;
  for (const double noise : {0.1, 0.02}) {
    const gep::DataSet noisy = ReadProblemText(problem(noise)).setup.data;
    // The noise comes after every row is drawn: the same points, other targets.
    ASSERT_EQ(noisy.variables, clean.variables);
    std::vector<double> differences(clean.RowCount());
    // Subtracting the clean targets from the noisy ones at the same points leaves the noise alone.
    for (std::size_t row = 0; row < clean.RowCount(); ++row) differences[row] = noisy.targets[row] - clean.targets[row];
    const double mean = std::accumulate(differences.begin(), differences.end(), 0.0) /
                        static_cast<double>(differences.size());
    double squares = 0.0;
    for (const double difference : differences) squares += (difference - mean) * (difference - mean);
    // The sample standard deviation, dividing by n - 1.
    const double deviation = std::sqrt(squares / static_cast<double>(differences.size() - 1));
    // Noise is stated as a share of the clean targets' RMS, so noise 0.1 asks for a standard
    // deviation of one tenth of that RMS. The check allows 3 % of that figure.
    const double expected = noise * Rms(clean.targets);
    EXPECT_NEAR(deviation, expected, 0.03 * expected) << "noise " << noise;
    // The mean of 20,000 draws lies within 4 standard errors of 0.
    EXPECT_NEAR(mean, 0.0, 4 * expected / std::sqrt(20000.0)) << "noise " << noise;
  }
}

TEST(ProblemFileTest, DrawsStandardNormalNumbers) {
  // A fixed seed makes the draws the same on every run.
  pcg32 generator(99);
  constexpr int Draws = 100000;
  double sum = 0.0;
  double squares = 0.0;
  int withinOne = 0;
  for (int i = 0; i < Draws; ++i) {
    const double z = gep::lab::StandardNormal(generator);
    ASSERT_TRUE(std::isfinite(z));
    sum += z;
    squares += z * z;
    if (std::abs(z) < 1.0) ++withinOne;
  }
  // Each bound spans several standard errors. The errors are about 0.0032 for the mean
  // (1/sqrt(100000)), 0.0045 for the mean square (sqrt(2/100000)), and 0.0015 for the share within
  // one (sqrt(0.6827*0.3173/100000)).
  EXPECT_NEAR(sum / Draws, 0.0, 0.015);
  EXPECT_NEAR(squares / Draws, 1.0, 0.015);
  // 68.27 % of a standard normal distribution lies within one standard deviation.
  EXPECT_NEAR(withinOne / static_cast<double>(Draws), 0.6827, 0.005);
}

TEST(ProblemFileTest, HoldsOutRowsOfTheSampleAsARunDoes) {
  // Both files draw the same 100 rows with seed 7. holdout 0.25 moves 25 rows to heldOut and keeps
  // 75. The split must be the one HeldOutRowIndices gives for 100 rows, 0.25 and split_seed 4.
  const Problem problem = ReadProblemText(OneVariableProblem("x^3", "[0, 1]", 100, "holdout = 0.25\nsplit_seed = 4\n"));
  const Problem whole = ReadProblemText(OneVariableProblem("x^3", "[0, 1]", 100));
  EXPECT_EQ(problem.setup.data.RowCount(), 75u);
  EXPECT_EQ(problem.setup.heldOut.RowCount(), 25u);
  const auto indices = gep::HeldOutRowIndices(100, 0.25, 4);
  EXPECT_EQ(problem.setup.heldOut, gep::RowsOf(whole.setup.data, indices));
  EXPECT_EQ(problem.setup.data, gep::RowsBesides(whole.setup.data, indices));
}

TEST(ProblemFileTest, ReadsATruthBesideCasesAndNoneInAPlainSettingsFile) {
  struct Case {
    const char* toml;
    const char* truth;
    std::vector<std::string> variables;
  };
  // The first case names the cases file beside a truth over its column a. The next two have
  // neither cases nor [sample] and still give the one variable a; the third has no truth at all.
  // The last samples w and u in file order.
  const Case cases[] = {
      {"cases = \"two.csv\"\ntruth = \"2*a^2 + 1\"\n", "2*a^2 + 1", {"a"}},
      {"truth = \"5*a^4 + 4*a^3 + 3*a^2 + 2*a + 1\"\n", "5*a^4 + 4*a^3 + 3*a^2 + 2*a + 1", {"a"}},
      {"population = 60\n", "", {"a"}},
      {"truth = \"u - w\"\ntarget = \"dv\"\n[sample]\nrows = 3\nseed = 0\n[sample.variables]\nw = [0, 1]\nu = [2, 2]\n",
       "u - w",
       {"w", "u"}},
  };
  for (const Case& c : cases) {
    const ProblemFolder folder(c.toml);
    try {
      const Problem problem = ReadProblemFile(folder.File());
      EXPECT_EQ(problem.truth, c.truth) << c.toml;
      EXPECT_EQ(problem.setup.data.variableNames, c.variables) << c.toml;
      // The written-settings reader gives the same truth, and the plain settings reader gives the
      // same setup, sampled data included.
      EXPECT_EQ(gep::lab::ReadWrittenSettingsFile(folder.File()).truth, c.truth) << c.toml;
      EXPECT_EQ(gep::lab::ReadSettingsFile(folder.File()), problem.setup) << c.toml;
    } catch (const gep::lab::SettingsFileError& error) {
      // ADD_FAILURE reports the case and the message and goes on, so one bad case does not hide
      // the others.
      ADD_FAILURE() << c.toml << "\n" << error.what();
    }
  }
}

// A problem file that must fail, with every problem its reader reports, each given as a line and a
// text.
struct BadProblem {
  const char* what;
  std::string toml;
  std::vector<SettingsFileProblem> problems;
};

void PrintTo(const BadProblem& bad, std::ostream* out) { *out << bad.what; }

class BadProblemTest : public ::testing::TestWithParam<BadProblem> {};

TEST_P(BadProblemTest, TellsEveryProblemWithItsLine) {
  const BadProblem& bad = GetParam();
  const ProblemFolder folder(bad.toml);
  // The lambda drops the Problem it reads; only the problems reported for the file count.
  gep::testing::ExpectFileProblems([](const auto& file) { ReadProblemFile(file); }, folder.File(), folder.Folder(),
                                   bad.problems, bad.what);
}

// Texts of the allowed values, shared by several messages below.
const std::string Rows = "a whole number from 1 to 10000000";
const std::string Seeds = "a whole number from 0 to 4294967295";
const std::string RangeAllowed = "two finite numbers [LOW, HIGH] with LOW <= HIGH, e.g. [1.0, 3.0]";
const std::string TruthAllowed =
    "a formula in GiNaC notation over the variables, e.g. \"x*sin(theta)\", \"exp(-theta^2/2)/sqrt(2*Pi)\"";
const std::string NoiseAllowed = "a number >= 0, the noise's standard deviation over the targets' RMS";
const std::string VariablesAllowed = "a table [sample.variables] of one or more NAME = [LOW, HIGH]";

// A problem over x on [0, 1] whose [sample] table (line 2) holds `keys` from line 3 on.
std::string SampleWith(const std::string& keys) { return "truth = \"x\"\n[sample]\n" + keys + "[sample.variables]\nx = [0, 1]\n"; }

INSTANTIATE_TEST_SUITE_P(
    Problems, BadProblemTest,
    ::testing::Values(
        BadProblem{"a truth that does not parse",
                   OneVariableProblem("x+", "[0, 1]", 10),
                   {{1, "truth = \"x+\": does not parse: GiNaC: parse error at line 0, column 0: unexpected token, "
                        "got: EOF"}}},
        BadProblem{"a truth naming no variable",
                   OneVariableProblem("x*q", "[0, 1]", 10),
                   {{1, "truth = \"x*q\": names q, which is no variable; the variables are x"}}},
        BadProblem{"a truth naming the target column of the cases",
                   "cases = \"two.csv\"\ntruth = \"y + a\"\n",
                   {{2, "truth = \"y + a\": names y, which is no variable; the variables are a"}}},
        BadProblem{"a truth that is no string", "truth = 3\n", {{1, "truth = 3: " + TruthAllowed}}},
        BadProblem{"an empty truth", "truth = \"\"\n", {{1, "truth = \"\": " + TruthAllowed}}},
        BadProblem{"a truth undefined at every point",
                   OneVariableProblem("log(x)", "[-2, -1]", 10),
                   {{1, "truth = \"log(x)\": the truth is undefined at most sampled points: 0 of 10 rows had a "
                        "value after 1000 draws; narrow the variables' ranges to where it is defined"}}},
        BadProblem{"a truth that overflows a double",
                   OneVariableProblem("x^1000000000", "[2, 3]", 10),
                   {{1, "truth = \"x^1000000000\": the truth overflows at most sampled points, beyond the largest "
                        "double (about 1.8e308): 0 of 10 rows had a value after 1000 draws; narrow the variables' "
                        "ranges or rescale the truth"}}},
        BadProblem{"a truth scaled beyond a double",
                   OneVariableProblem("10^400*x", "[1, 2]", 10),
                   {{1, "truth = \"10^400*x\": the truth overflows at most sampled points, beyond the largest "
                        "double (about 1.8e308): 0 of 10 rows had a value after 1000 draws; narrow the variables' "
                        "ranges or rescale the truth"}}},
        BadProblem{"noise that draws targets beyond a double",
                   "truth = \"10\"\n[sample]\nrows = 5\nseed = 1\nnoise = 1e308\n[sample.variables]\nx = [0, 1]\n",
                   {{5, "sample.noise = 1e+308: noise of 1e+308 x the targets' RMS 10 draws targets beyond the largest "
                        "double (about 1.8e308); a smaller noise"}}},
        BadProblem{"a range whose low end is above its high end",
                   OneVariableProblem("x", "[1, 0]", 10),
                   {{6, "sample.variables.x = [1, 0]: " + RangeAllowed}}},
        BadProblem{"a range of one number", OneVariableProblem("x", "[1]", 10),
                   {{6, "sample.variables.x = [1]: " + RangeAllowed}}},
        BadProblem{"a range of three numbers", OneVariableProblem("x", "[1, 2, 3]", 10),
                   {{6, "sample.variables.x = [1, 2, 3]: " + RangeAllowed}}},
        BadProblem{"a range with a string", OneVariableProblem("x", "[1, \"2\"]", 10),
                   {{6, "sample.variables.x = [1, \"2\"]: " + RangeAllowed}}},
        BadProblem{"a range as a number", OneVariableProblem("x", "1", 10),
                   {{6, "sample.variables.x = 1: " + RangeAllowed}}},
        BadProblem{"a range to infinity", OneVariableProblem("x", "[0, inf]", 10),
                   {{6, "sample.variables.x = [0, inf]: " + RangeAllowed}}},
        BadProblem{"a range wider than a double", OneVariableProblem("x", "[-1e308, 1e308]", 10),
                   {{6, "sample.variables.x = [-1e+308, 1e+308]: " + RangeAllowed}}},
        BadProblem{"no rows", SampleWith("rows = 0\nseed = 1\n"), {{3, "sample.rows = 0: " + Rows}}},
        BadProblem{"too many rows", SampleWith("rows = 10000001\nseed = 1\n"), {{3, "sample.rows = 10000001: " + Rows}}},
        BadProblem{"rows as a float", SampleWith("rows = 10.0\nseed = 1\n"), {{3, "sample.rows = 10.0: " + Rows}}},
        BadProblem{"rows as a string", SampleWith("rows = \"10\"\nseed = 1\n"), {{3, "sample.rows = \"10\": " + Rows}}},
        BadProblem{"a negative seed", SampleWith("rows = 1\nseed = -1\n"), {{4, "sample.seed = -1: " + Seeds}}},
        BadProblem{"a seed beyond 32 bits", SampleWith("rows = 1\nseed = 4294967296\n"),
                   {{4, "sample.seed = 4294967296: " + Seeds}}},
        BadProblem{"a seed as a float", SampleWith("rows = 1\nseed = 1.5\n"), {{4, "sample.seed = 1.5: " + Seeds}}},
        BadProblem{"negative noise", SampleWith("rows = 1\nseed = 1\nnoise = -0.1\n"),
                   {{5, "sample.noise = -0.1: " + NoiseAllowed}}},
        BadProblem{"noise that is not a number", SampleWith("rows = 1\nseed = 1\nnoise = nan\n"),
                   {{5, "sample.noise = nan: " + NoiseAllowed}}},
        BadProblem{"noise as a string", SampleWith("rows = 1\nseed = 1\nnoise = \"0.1\"\n"),
                   {{5, "sample.noise = \"0.1\": " + NoiseAllowed}}},
        BadProblem{"an unknown key in [sample]", SampleWith("rows = 1\nseed = 1\ncolumns = 2\n"),
                   {{5, "sample.columns = 2: not a key of [sample]; its keys are rows, seed, noise, variables"}}},
        BadProblem{"no rows and no seed",
                   SampleWith(""),
                   {{2, "[sample] has no rows: the number of rows to draw, " + Rows},
                    {2, "[sample] has no seed: the seed of the draws, " + Seeds}}},
        BadProblem{"[sample] beside cases",
                   "cases = \"two.csv\"\n" + SampleWith("rows = 1\nseed = 1\n"),
                   {{3, "[sample] draws the cases, and cases names a file of them: a problem file gives one or the "
                        "other"}}},
        BadProblem{"[sample] without truth",
                   "[sample]\nrows = 1\nseed = 1\n[sample.variables]\nx = [0, 1]\n",
                   {{1, "[sample] without truth: truth = \"FORMULA\" gives each drawn row's target, " + TruthAllowed}}},
        BadProblem{"no variables",
                   "truth = \"1\"\n[sample]\nrows = 1\nseed = 1\n",
                   {{2, "[sample] has no variables: " + VariablesAllowed + ", e.g. x = [-1.0, 1.0]"}}},
        BadProblem{"an empty table of variables",
                   "truth = \"1\"\n[sample]\nrows = 1\nseed = 1\n[sample.variables]\n",
                   {{2, "[sample] has no variables: " + VariablesAllowed + ", e.g. x = [-1.0, 1.0]"}}},
        BadProblem{"variables that are no table",
                   "truth = \"1\"\n[sample]\nrows = 1\nseed = 1\nvariables = 3\n",
                   {{5, "sample.variables = 3: " + VariablesAllowed}}},
        BadProblem{"a sample that is no table",
                   "truth = \"1\"\nsample = 3\n",
                   {{2, "sample = 3: a table [sample] of rows, seed, noise and [sample.variables]"}}},
        BadProblem{"a variable named as the default target",
                   "truth = \"y\"\n[sample]\nrows = 1\nseed = 1\n[sample.variables]\ny = [0, 1]\n",
                   {{6, "sample.variables.y = [0, 1]: y names the target column; name the variable otherwise, or the "
                        "target with target = \"NAME\""}}},
        BadProblem{"a variable named as the stated target",
                   OneVariableProblem("x", "[0, 1]", 10, "target = \"x\"\n"),
                   {{7, "sample.variables.x = [0, 1]: x names the target column; name the variable otherwise, or the "
                        "target with target = \"NAME\""}}},
        BadProblem{"a variable whose name is no column name",
                   "truth = \"1\"\n[sample]\nrows = 1\nseed = 1\n[sample.variables]\n\"2x\" = [0, 1]\n",
                   {{6, "sample.variables.2x = [0, 1]: a variable's name is letters, digits and _, starting with a "
                        "letter or _"}}},
        BadProblem{"a sampled target whose name is no column name",
                   OneVariableProblem("x", "[0, 1]", 10, "target = \"f(x)\"\n"),
                   {{2, "target = \"f(x)\": the name of the sampled target column, letters, digits and _ starting "
                        "with a letter or _, e.g. \"f\""}}},
        BadProblem{"a target of 0 drawn for the relative error",
                   OneVariableProblem("x", "[0, 0]", 3, "fitness = \"relative\"\n"),
                   {{3, "[sample] draws row 1, column y: a target other than 0 (a relative error does not exist "
                        "there)"}}}),
    [](const auto& info) { return gep::testing::JoinedWords(info.param.what); });

}  // namespace
