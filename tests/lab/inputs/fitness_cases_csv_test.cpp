// Fitness cases from CSV: what a good file gives, and the line and reason of a bad one.

#include "lab/inputs/fitness_cases_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "case_name.h"
#include "test_files.h"

namespace {

using gep::lab::FitnessCasesError;
using gep::lab::ParseFitnessCasesCsv;
using gep::lab::ReadFitnessCasesCsv;
using gep::testing::TempDir;

// One row of the data: the variable's value and the target.
struct FitnessCase {
  double input;
  double target;
  bool operator==(const FitnessCase&) const = default;
};

std::vector<FitnessCase> RowsOf(const gep::DataSet& data) {
  EXPECT_EQ(data.VariableCount(), 1u);
  std::vector<FitnessCase> rows;
  for (std::size_t row = 0; row < data.RowCount(); ++row) rows.push_back({data.variables[0][row], data.targets[row]});
  return rows;
}

std::vector<FitnessCase> Parse(const std::string& text) {
  std::istringstream csv(text);
  return RowsOf(ParseFitnessCasesCsv(csv, "cases.csv"));
}

struct GoodCsv {
  const char* what;
  std::string text;
  std::vector<FitnessCase> cases;
};

void PrintTo(const GoodCsv& csv, std::ostream* out) { *out << csv.what; }

class GoodCsvTest : public ::testing::TestWithParam<GoodCsv> {};

TEST_P(GoodCsvTest, GivesTheCasesInFileOrder) {
  EXPECT_EQ(Parse(GetParam().text), GetParam().cases) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GoodCsvTest,
    ::testing::Values(
        GoodCsv{"plain rows", "1,15\n2,129\n", {{1, 15}, {2, 129}}},
        GoodCsv{"no line end after the last row", "1,15\n2,129", {{1, 15}, {2, 129}}},
        GoodCsv{"a header line", "a,y\n0.387,0.241\n", {{0.387, 0.241}}},
        GoodCsv{"a header after comments and blank lines", "# planets\n\n  distance , period \n1,1\n", {{1, 1}}},
        GoodCsv{"blanks, tabs and CR line ends around fields", " 1.5 ,\t-2e3 \r\n\t-0.25,7\r\n",
                {{1.5, -2000}, {-0.25, 7}}},
        GoodCsv{"comments and blank lines between rows", "1,2\n# a comment\n   # indented comment\n\n \t\n3,4\n",
                {{1, 2}, {3, 4}}},
        GoodCsv{"an input of 0 (only a target of 0 has no relative error)", "0,5\n", {{0, 5}}},
        GoodCsv{"numbers exactly as written", "0.1,1e-300\n", {{0.1, 1e-300}}}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

struct BadCsv {
  const char* what;
  std::string text;
  std::int64_t line;
  std::string message;
};

void PrintTo(const BadCsv& csv, std::ostream* out) { *out << csv.what; }

class BadCsvTest : public ::testing::TestWithParam<BadCsv> {};

TEST_P(BadCsvTest, NamesTheFirstBadLineAndWhatIsWrong) {
  const BadCsv& bad = GetParam();
  try {
    Parse(bad.text);
    FAIL() << bad.what << ": no error";
  } catch (const FitnessCasesError& error) {
    EXPECT_EQ(error.File(), "cases.csv") << bad.what;
    EXPECT_EQ(error.Line(), bad.line) << bad.what;
    EXPECT_EQ(std::string(error.what()), bad.message) << bad.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadCsvTest,
    ::testing::Values(
        BadCsv{"empty", "", 0, "cases.csv: no fitness case: at least one line a,y"},
        BadCsv{"a header, comments and blanks only", "a,y\n# none\n\n", 0,
               "cases.csv: no fitness case: at least one line a,y"},
        BadCsv{"one column", "1,2\n# x\n3\n", 3, "cases.csv:3: \"3\": two numbers a,y separated by a comma"},
        BadCsv{"three columns", "1,2,3\n", 1, "cases.csv:1: \"1,2,3\": two numbers a,y separated by a comma"},
        BadCsv{"an empty field", "1,2\n4,\n", 2, "cases.csv:2: \"4,\": two numbers a,y separated by a comma"},
        BadCsv{"a second header", "a,y\n1,2\na,y\n", 3, "cases.csv:3: \"a,y\": two numbers a,y separated by a comma"},
        BadCsv{"a header after the first row", "1,2\nx,y\n", 2,
               "cases.csv:2: \"x,y\": two numbers a,y separated by a comma"},
        BadCsv{"a half-numeric first line is no header", "a,1\n2,3\n", 1,
               "cases.csv:1: \"a,1\": two numbers a,y separated by a comma"},
        BadCsv{"trailing characters", "1,2\n3,4x\n", 2, "cases.csv:2: \"3,4x\": two numbers a,y separated by a comma"},
        BadCsv{"a blank inside a number", "1 0,2\n", 1, "cases.csv:1: \"1 0,2\": two numbers a,y separated by a comma"},
        BadCsv{"semicolons", "1;2\n", 1, "cases.csv:1: \"1;2\": two numbers a,y separated by a comma"},
        BadCsv{"a header of one field is no header", "a;y\n1;2\n", 1,
               "cases.csv:1: \"a;y\": two numbers a,y separated by a comma"},
        BadCsv{"a trailing comment", "1,2 # two\n", 1,
               "cases.csv:1: \"1,2 # two\": two numbers a,y separated by a comma"},
        BadCsv{"infinity", "1,2\ninf,3\n", 2, "cases.csv:2: \"inf,3\": finite numbers within the range of a double"},
        BadCsv{"NaN target", "1,nan\n", 1, "cases.csv:1: \"1,nan\": finite numbers within the range of a double"},
        BadCsv{"too large for a double", "1,1e400\n", 1,
               "cases.csv:1: \"1,1e400\": finite numbers within the range of a double"},
        BadCsv{"a target of 0", "a,y\n1,2\n3,0\n", 3,
               "cases.csv:3: \"3,0\": a target other than 0 (a relative error does not exist there)"},
        BadCsv{"a target of -0", "1,-0.0\n", 1,
               "cases.csv:1: \"1,-0.0\": a target other than 0 (a relative error does not exist there)"}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// The header names the variable's column and the target's; without one they are a and y.
TEST(FitnessCasesCsvTest, TheHeaderNamesTheColumns) {
  std::istringstream named("# planets\n  distance , period \n1,1\n");
  const gep::DataSet planets = ParseFitnessCasesCsv(named, "planets.csv");
  EXPECT_EQ(planets.variableNames, std::vector<std::string>{"distance"});
  EXPECT_EQ(planets.targetName, "period");
  std::istringstream plain("1,15\n");
  const gep::DataSet unnamed = ParseFitnessCasesCsv(plain, "plain.csv");
  EXPECT_EQ(unnamed.variableNames, std::vector<std::string>{"a"});
  EXPECT_EQ(unnamed.targetName, "y");
}

TEST(FitnessCasesCsvFileTest, ReadsAFileAndNamesOneThatCannotBeOpened) {
  const TempDir dir;
  std::ofstream(dir / "cases.csv") << "a,y\n1,15\n2,129\n";
  EXPECT_EQ(RowsOf(ReadFitnessCasesCsv(dir / "cases.csv")), (std::vector<FitnessCase>{{1, 15}, {2, 129}}));

  for (const auto& [path, reason] : {std::pair<std::filesystem::path, std::string>{dir / "missing.csv", "No such file or directory"},
                                      std::pair<std::filesystem::path, std::string>{dir.path(), "Is a directory"}}) {
    try {
      ReadFitnessCasesCsv(path);
      FAIL() << path << ": no error";
    } catch (const FitnessCasesError& error) {
      EXPECT_EQ(error.Line(), 0);
      EXPECT_EQ(std::string(error.what()), path.string() + ": cannot be opened for reading: " + reason);
    }
  }
}

}  // namespace
