// Fitness cases from CSV: what a good file gives, and the line and reason of a bad one.

#include "lab/inputs/fitness_cases_csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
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
  // The defaulted equality compares both doubles exactly, so a parsed value must be the very
  // double of its literal, as with 0.1 or 1e-300.
  bool operator==(const FitnessCase&) const = default;
};

// Turns a data set of one variable into (input, target) pairs. Data is held by column, as
// variables[v][row], so each pair reads column 0 and the target at the same row. The EXPECT_EQ
// only records a failure, so a wider set still gives the pairs of its first column.
std::vector<FitnessCase> RowsOf(const gep::DataSet& data) {
  EXPECT_EQ(data.VariableCount(), 1u);
  std::vector<FitnessCase> rows;
  for (std::size_t row = 0; row < data.RowCount(); ++row) rows.push_back({data.variables[0][row], data.targets[row]});
  return rows;
}

// Reads the text as if from a file named cases.csv; every message expected below begins with that
// name.
std::vector<FitnessCase> Parse(const std::string& text) {
  std::istringstream csv(text);
  return RowsOf(ParseFitnessCasesCsv(csv, "cases.csv"));
}

// One well-formed input: a description, which also names the test case through CaseName, the CSV
// text, and the rows it must give.
struct GoodCsv {
  const char* what;
  std::string text;
  std::vector<FitnessCase> cases;
};

// Lets gtest print a case by its description rather than by its raw bytes.
void PrintTo(const GoodCsv& csv, std::ostream* out) { *out << csv.what; }

class GoodCsvTest : public ::testing::TestWithParam<GoodCsv> {};

TEST_P(GoodCsvTest, GivesTheCasesInFileOrder) {
  EXPECT_EQ(Parse(GetParam().text), GetParam().cases) << GetParam().what;
}

// A header is taken only as the first line with data, and only when it holds two names. A comment
// is a line whose first non-blank is #. The byte-order mark is written as its own string literal
// because a \x escape runs on through every hex digit; without the break, the 1 of "1,15" would
// join the escape.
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
        GoodCsv{"numbers exactly as written", "0.1,1e-300\n", {{0.1, 1e-300}}},
        GoodCsv{"a byte-order mark before the first row", "\xEF\xBB\xBF" "1,15\r\n2,129\r\n", {{1, 15}, {2, 129}}},
        GoodCsv{"quoted numbers", "\"1\", \"15\"\n", {{1, 15}}}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// One malformed input, with the line the error must name and the full message it must carry. The
// line is 0 where the fault lies with the whole file.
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
  // Parse must throw FitnessCasesError. FAIL() ends the test when nothing is thrown, and an
  // exception of another type escapes the catch and also fails the test.
  try {
    Parse(bad.text);
    FAIL() << bad.what << ": no error";
  } catch (const FitnessCasesError& error) {
    EXPECT_EQ(error.File(), "cases.csv") << bad.what;
    EXPECT_EQ(error.Line(), bad.line) << bad.what;
    EXPECT_EQ(std::string(error.what()), bad.message) << bad.what;
  }
}

// Messages read FILE:LINE: "the line": what is allowed, and drop :LINE when the line is 0. Two
// words are a header only on the first data line. A line with one number and one word, or with
// semicolons, is a bad row, and a comment must fill its whole line. Infinities, NaN, values past a
// double's range and a target of 0 or -0 are refused. A byte-order mark after the first line is
// kept and shown escaped in the message.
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
        BadCsv{"a header name no formula can hold", "speed (m/s),y\n1,2\n", 1,
               "cases.csv:1: \"speed (m/s),y\": column 1 is named \"speed (m/s)\": a name of letters, digits and _ "
               "that starts with a letter or _"},
        BadCsv{"a byte-order mark past the first line", "1,2\n\xEF\xBB\xBF" "3,4\n", 2,
               "cases.csv:2: \"\\xEF\\xBB\\xBF3,4\": two numbers a,y separated by a comma"},
        BadCsv{"a target of -0", "1,-0.0\n", 1,
               "cases.csv:1: \"1,-0.0\": a target other than 0 (a relative error does not exist there)"}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// The header names the variable's column and the target's; without one they are a and y.
TEST(FitnessCasesCsvTest, TheHeaderNamesTheColumns) {
  // The header may follow comments, and its names are trimmed of the blanks around them.
  std::istringstream named("# planets\n  distance , period \n1,1\n");
  const gep::DataSet planets = ParseFitnessCasesCsv(named, "planets.csv");
  EXPECT_EQ(planets.variableNames, std::vector<std::string>{"distance"});
  EXPECT_EQ(planets.targetName, "period");
  // A byte-order mark, CRLF line ends and quoted fields as RFC 4180 has them.
  for (const std::string text : {"\xEF\xBB\xBF" "distance,period\r\n1,1\r\n", "\"distance\" , \"period\"\n1,1\n",
                                 "\xEF\xBB\xBF" "\"distance\",period\n1,1\n"}) {
    std::istringstream csv(text);
    const gep::DataSet read = ParseFitnessCasesCsv(csv, "planets.csv");
    EXPECT_EQ(read.variableNames, std::vector<std::string>{"distance"}) << text;
    EXPECT_EQ(read.targetName, "period") << text;
  }
  // Quotes keep "x,1" as one field, so the header has three names. Because x,1 is no valid name,
  // reading fails rather than giving four columns.
  std::istringstream wide("\"x,1\",\"x2\",y\n1,2,3\n");
  EXPECT_THROW(ParseFitnessCasesCsv(wide, "wide.csv"), FitnessCasesError) << "a comma inside quotes is the name's";
  std::istringstream plain("1,15\n");
  // Without a header the columns take the default names a and y.
  const gep::DataSet unnamed = ParseFitnessCasesCsv(plain, "plain.csv");
  EXPECT_EQ(unnamed.variableNames, std::vector<std::string>{"a"});
  EXPECT_EQ(unnamed.targetName, "y");
}

TEST(FitnessCasesCsvFileTest, ReadsAFileAndNamesOneThatCannotBeOpened) {
  const TempDir dir;
  // Writing through a temporary ofstream closes the file at the end of the statement, before the
  // file is read.
  std::ofstream(dir / "cases.csv") << "a,y\n1,15\n2,129\n";
  EXPECT_EQ(RowsOf(ReadFitnessCasesCsv(dir / "cases.csv")), (std::vector<FitnessCase>{{1, 15}, {2, 129}}));

  // A missing path and a folder both fail at opening: Line() is 0, and the message ends with the C
  // library's text for the error. The strings are those glibc gives for ENOENT and EISDIR.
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

// A file of more columns: every column but the target is a variable, in file order,
// named by the header; the target is the last column or the one named.
TEST(FitnessCasesCsvTest, AHeaderOfMoreColumnsNamesEveryVariable) {
  const std::string text = "# two rows\nmass, speed ,radius,force\n1,2,3,4\n\n5,6.5,-7,8\n";
  std::istringstream last(text);
  // Without a named target, the last column is the target. The other columns stay variables in
  // file order, each holding one value per row, so mass is {1, 5}.
  const gep::DataSet byLast = ParseFitnessCasesCsv(last, "cases.csv");
  EXPECT_EQ(byLast.variableNames, (std::vector<std::string>{"mass", "speed", "radius"}));
  EXPECT_EQ(byLast.variables, (std::vector<std::vector<double>>{{1, 5}, {2, 6.5}, {3, -7}}));
  EXPECT_EQ(byLast.targetName, "force");
  EXPECT_EQ(byLast.targets, (std::vector<double>{4, 8}));

  std::istringstream named(text);
  // Naming the target takes that column out wherever it stands; force, the target before, is now
  // the last variable.
  const gep::DataSet bySpeed = ParseFitnessCasesCsv(named, "cases.csv", "speed");
  EXPECT_EQ(bySpeed.variableNames, (std::vector<std::string>{"mass", "radius", "force"}));
  EXPECT_EQ(bySpeed.variables, (std::vector<std::vector<double>>{{1, 5}, {3, -7}, {4, 8}}));
  EXPECT_EQ(bySpeed.targetName, "speed");
  EXPECT_EQ(bySpeed.targets, (std::vector<double>{2, 6.5}));

  // Two columns: the target may be the first one.
  std::istringstream two("a,y\n1,3\n2,5\n");
  // With target a, the two columns swap roles: y becomes the one variable {3, 5}, and a's values
  // {1, 2} become the targets.
  const gep::DataSet swapped = ParseFitnessCasesCsv(two, "cases.csv", "a");
  EXPECT_EQ(swapped.variableNames, std::vector<std::string>{"y"});
  EXPECT_EQ(swapped.variables, (std::vector<std::vector<double>>{{3, 5}}));
  EXPECT_EQ(swapped.targets, (std::vector<double>{1, 2}));
}

// The file reader takes as many variables as a header names; how many letters a run
// has for them is a matter of the settings (terminal ... z).
TEST(FitnessCasesCsvTest, TakesTwentySevenVariables) {
  std::string header, row;
  // Builds the header x0,...,x26,y and the row 0,...,26,100. That is 28 columns with the last as
  // the target, so there are 27 variables, and x26 holds 26.
  for (int v = 0; v < 27; ++v) {
    header.append("x").append(std::to_string(v)).append(",");
    row.append(std::to_string(v)).append(",");
  }
  std::istringstream csv(header + "y\n" + row + "100\n");
  const gep::DataSet data = ParseFitnessCasesCsv(csv, "wide.csv");
  ASSERT_EQ(data.VariableCount(), 27u);
  EXPECT_EQ(data.variableNames[26], "x26");
  EXPECT_EQ(data.variables[26], std::vector<double>{26});
  EXPECT_EQ(data.targets, std::vector<double>{100});
}

TEST(FitnessCasesCsvTest, ATargetThatNamesNoColumnIsToldWithTheColumns) {
  std::istringstream csv("mass,speed,force\n1,2,3\n");
  try {
    // Names are matched exactly, case included, so Force names no column when the column is force.
    // The error carries every column name in file order so that a message can list them.
    ParseFitnessCasesCsv(csv, "cases.csv", "Force");
    FAIL() << "no error";
  } catch (const gep::lab::UnknownTargetError& error) {
    EXPECT_EQ(error.Columns(), (std::vector<std::string>{"mass", "speed", "force"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ManyColumns, BadCsvTest,
    ::testing::Values(
        BadCsv{"a header with an empty name", "mass,,force\n1,2,3\n", 1,
               "cases.csv:1: \"mass,,force\": column 2 has no name: a header names every column"},
        BadCsv{"a repeated name", "# data\nmass,speed,mass\n1,2,3\n", 2,
               "cases.csv:2: \"mass,speed,mass\": column 3 repeats the name mass of column 1: every column a name "
               "of its own"},
        BadCsv{"a repeated name in two columns", "y,y\n1,2\n", 1,
               "cases.csv:1: \"y,y\": column 2 repeats the name y of column 1: every column a name of its own"},
        BadCsv{"an empty name in two columns", " ,y\n1,2\n", 1,
               "cases.csv:1: \",y\": column 1 has no name: a header names every column"},
        BadCsv{"a name that starts with a digit", "mass,2speed,force\n1,2,3\n", 1,
               "cases.csv:1: \"mass,2speed,force\": column 2 is named \"2speed\": a name of letters, digits and _ "
               "that starts with a letter or _"},
        BadCsv{"a name with a blank", "mass,top speed,force\n1,2,3\n", 1,
               "cases.csv:1: \"mass,top speed,force\": column 2 is named \"top speed\": a name of letters, digits "
               "and _ that starts with a letter or _"},
        BadCsv{"a number as a name", "mass,1,force\n1,2,3\n", 1,
               "cases.csv:1: \"mass,1,force\": column 2 is named \"1\": a name of letters, digits and _ that starts "
               "with a letter or _"},
        BadCsv{"a row of too few fields", "mass,speed,force\n1,2,3\n4,5\n", 3,
               "cases.csv:3: \"4,5\": row 2 has 2 fields: one number for each of the 3 columns mass, speed, force"},
        BadCsv{"a row of too many fields", "mass,speed,force\n1,2,3,4\n", 2,
               "cases.csv:2: \"1,2,3,4\": row 1 has 4 fields: one number for each of the 3 columns mass, speed, force"},
        BadCsv{"a row of one field", "mass,speed,force\n7\n", 2,
               "cases.csv:2: \"7\": row 1 has 1 field: one number for each of the 3 columns mass, speed, force"},
        BadCsv{"a word for a number", "mass,speed,force\n1,2,3\n# x\n4,fast,6\n", 4,
               "cases.csv:4: \"4,fast,6\": row 2, column speed: \"fast\" is not a number: a plain decimal such as "
               "0.387, -2 or 1e-3"},
        BadCsv{"an empty field", "mass,speed,force\n1,,3\n", 2,
               "cases.csv:2: \"1,,3\": row 1, column speed: \"\" is not a number: a plain decimal such as 0.387, -2 "
               "or 1e-3"},
        BadCsv{"infinity", "mass,speed,force\n1,2,3\ninf,2,3\n", 3,
               "cases.csv:3: \"inf,2,3\": row 2, column mass: \"inf\": a finite number within the range of a double"},
        BadCsv{"NaN", "mass,speed,force\n1,2,nan\n", 2,
               "cases.csv:2: \"1,2,nan\": row 1, column force: \"nan\": a finite number within the range of a double"},
        BadCsv{"beyond a double", "mass,speed,force\n1,-1e999,3\n", 2,
               "cases.csv:2: \"1,-1e999,3\": row 1, column speed: \"-1e999\": a finite number within the range of a "
               "double"},
        BadCsv{"a target of 0", "mass,speed,force\n1,2,3\n1,2,0\n", 3,
               "cases.csv:3: \"1,2,0\": row 2, column force: a target other than 0 (a relative error does not exist "
               "there)"},
        BadCsv{"a target of 0 after a 0 of another column", "mass,speed,force\n0,2,3\n# x\n1,0,4\n5,6,-0\n", 5,
               "cases.csv:5: \"5,6,-0\": row 3, column force: a target other than 0 (a relative error does not "
               "exist there)"},
        BadCsv{"a header and no row", "mass,speed,force\n# none\n", 0,
               "cases.csv: no fitness case: at least one row under the header"},
        // Without a header a file has the two columns a,y, as it always had.
        BadCsv{"three numbers without a header", "1,2,3\n", 1,
               "cases.csv:1: \"1,2,3\": two numbers a,y separated by a comma"}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// A data file larger than the memory available is refused before it is read; one within
// it, or with nothing known of the memory, is read.
TEST(FitnessCasesCsvFileTest, RefusesAFileLargerThanTheMemoryAvailable) {
  struct SizeCase {
    std::uintmax_t fileBytes;
    std::optional<std::uint64_t> availableBytes;
    bool refused;
  };
  for (const SizeCase& c : {SizeCase{100, 1000, false}, SizeCase{1000, 1000, false}, SizeCase{1001, 1000, true},
                            SizeCase{std::uintmax_t{1} << 40, std::nullopt, false}}) {
    // DataSizeProblem returns an empty string where the file may be read and a message otherwise.
    // A file as large as the memory, 1000 of 1000 bytes, is read, and one byte more is refused.
    // With no figure for the memory, even 2^40 bytes are read.
    const std::string problem = gep::lab::DataSizeProblem(c.fileBytes, c.availableBytes);
    EXPECT_EQ(!problem.empty(), c.refused) << c.fileBytes << " bytes: " << problem;
  }
  // The refusal names both sizes and where the figure for the available memory comes from.
  EXPECT_EQ(gep::lab::DataSizeProblem(5000, 4096),
            "a file of 5000 bytes, more than the 4096 bytes of memory available (MemAvailable of /proc/meminfo): its "
            "values could not be held; a data file must fit in the memory available");
}

// A generated file of 27 columns and 50,000 rows reads back every value as written, the
// target the column a settings file names; a 0 in that column on its last line is told
// with that line.
TEST(FitnessCasesCsvFileTest, ReadsALargeGeneratedFile) {
  constexpr int kRows = 50'000;
  constexpr int kColumns = 27;
  const TempDir dir;
  const std::filesystem::path path = dir.path() / "large.csv";
  {
    // The stream closes at the end of this block, so the file is complete before it is read.
    std::ofstream out(path);
    for (int column = 0; column < kColumns; ++column) out << (column == 0 ? "" : ",") << "x" << column;
    out << "\n";
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        // Row r, column c holds r*27 + c + 1 followed by .25, so row 2, column 5 is 60.25. Every
        // such value, up to 1350000.25, is exact in a double, so the values read back can be
        // compared with ==.
        out << (column == 0 ? "" : ",") << row * kColumns + column + 1 << ".25";
      }
      out << "\n";
    }
    out << "# the last row: a target of 0 in x3\n";
    // The last row is 0 in column x3 and 1 in every other column.
    for (int column = 0; column < kColumns; ++column) out << (column == 0 ? "" : ",") << (column == 3 ? 0 : 1);
    out << "\n";
  }
  // With x26, the last column, as the target, 26 variables remain, and the 0 of x3 is an ordinary
  // variable value.
  const gep::DataSet data = ReadFitnessCasesCsv(path, "x26");
  ASSERT_EQ(data.VariableCount(), 26u);
  ASSERT_EQ(data.RowCount(), kRows + 1u);
  EXPECT_EQ(data.variables[3][kRows], 0.0);
  // Checks every 997th row, 51 rows in all from row 0 to row 49850.
  for (int row = 0; row < kRows; row += 997) {
    // x5 stays variables[5] because the target is the last column. Row r gives r*27 + 6.25 for x5
    // and r*27 + 27.25 for the target x26.
    EXPECT_EQ(data.variables[5][static_cast<std::size_t>(row)], row * kColumns + 5 + 1.25);
    EXPECT_EQ(data.targets[static_cast<std::size_t>(row)], row * kColumns + 26 + 1.25);
  }
  try {
    ReadFitnessCasesCsv(path, "x3");
    FAIL() << "no error";
  } catch (const FitnessCasesError& error) {
    EXPECT_EQ(error.Line(), kRows + 3);
    EXPECT_NE(error.Text().find("row 50001, column x3: a target other than 0"), std::string::npos) << error.Text();
  }
}

}  // namespace
