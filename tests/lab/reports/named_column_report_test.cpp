// Reports of runs on data of one variable whose file names its columns: the header
// names them as it does for several variables, show, every --format and predict use the
// names, while a file without a header, and gep's own data, keep gep's header.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "lab/reports/report_parser.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

constexpr const char* Rows = "1,2\n2,6\n3,12\n4,20\n5,30\n6,42\n";

// A run of seed 3 on `csv` (x^2 + x, which it finds), its report r.txt.
class OneVariableRun {
 public:
  explicit OneVariableRun(const std::string& csv) {
    std::ofstream(dir_ / "data.csv") << csv;
    std::ofstream(dir_ / "s.toml") << "cases = \"data.csv\"\nfunctions = \"*+\"\ngenes = 2\nfitness = \"r2\"\npopulation = 20\n"
                                 "generations = 5\n";
    const auto result = RunLab({"run", "--seed", "3", "--report", "r.txt", "--settings", "s.toml", "--quiet"}, dir_);
    EXPECT_EQ(result.status, 0) << result.err;
  }
  const TempDir& Dir() const { return dir_; }
  std::string Report() const { return ReadFile(dir_ / "r.txt"); }

 private:
  TempDir dir_;
};

TEST(NamedColumnReportTest, TheHeaderNamesTheColumnsOfANamedFileOnly) {
  struct Case {
    std::string csv;
    std::string header;  // the lines after the terminal's
    std::string variable;
    std::string target;
  };
  const Case cases[] = {
      {std::string("x,y\n") + Rows, "column a: x\ntarget: y\n      1\t  2\n", "x", "y"},
      {std::string("\xEF\xBB\xBF\"dist\",\"time\"\r\n") + Rows, "column a: dist\ntarget: time\n      1\t  2\n", "dist",
       "time"},
      {std::string("a,speed\n") + Rows, "column a: a\ntarget: speed\n      1\t  2\n", "a", "speed"},
      // Unnamed: gep's header, the variable named by its terminal.
      {Rows, "      1\t  2\n", "a", "y"},
      {std::string("a,y\n") + Rows, "      1\t  2\n", "a", "y"},
  };
  for (const Case& c : cases) {
    const OneVariableRun run(c.csv);
    const std::string report = run.Report();
    EXPECT_NE(report.find("terminal a     f(a)\n" + c.header), std::string::npos) << c.csv << report.substr(0, 300);
    const gep::lab::ReportContents contents = gep::lab::ReadReportFile(run.Dir() / "r.txt");
    ASSERT_EQ(contents.runs.size(), 1u) << c.csv;
    ASSERT_FALSE(contents.runs[0].damage) << c.csv << contents.runs[0].damage->reason;
    EXPECT_EQ(contents.runs[0].data.variableNames, std::vector<std::string>{c.variable}) << c.csv;
    EXPECT_EQ(contents.runs[0].data.targetName, c.target) << c.csv;
  }
}

TEST(NamedColumnReportTest, ShowEveryFormatAndPredictUseTheColumnsName) {
  const OneVariableRun run(std::string("x,y\n") + Rows);
  const auto shown = RunLab({"show", "r.txt"}, run.Dir());
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("  Sum of the genes: "), std::string::npos) << shown.out;
  const std::string sum = shown.out.substr(shown.out.find("  Sum of the genes: "));
  const std::string sumLine = sum.substr(0, sum.find('\n'));
  EXPECT_NE(sumLine.find('x'), std::string::npos) << sumLine;
  EXPECT_EQ(sumLine.find('a', sumLine.find(": ")), std::string::npos) << sumLine;
  for (const std::string format : {"c", "python", "latex"}) {
    const auto formula = RunLab({"show", "r.txt", "--format", format}, run.Dir());
    ASSERT_EQ(formula.status, 0) << format << ": " << formula.err;
    EXPECT_TRUE(std::regex_search(formula.out, std::regex(R"(\bx\b)"))) << format << ": " << formula.out;
    EXPECT_FALSE(std::regex_search(formula.out, std::regex(R"(\ba\b)"))) << format << ": " << formula.out;
  }
  // Fresh rows with the same header, and with the only other column named otherwise.
  std::ofstream(run.Dir() / "same.csv") << "x,y\n1,0\n2,0\n";
  std::ofstream(run.Dir() / "other.csv") << "t\n1\n2\n";
  std::ofstream(run.Dir() / "two.csv") << "t,u\n1,1\n2,2\n";
  const auto same = RunLab({"predict", "r.txt", "--data", "same.csv"}, run.Dir());
  EXPECT_EQ(same.status, 0) << same.err;
  const auto other = RunLab({"predict", "r.txt", "--data", "other.csv"}, run.Dir());
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.out, same.out);
  EXPECT_EQ(same.out.rfind("prediction\n", 0), 0u) << same.out;
  const auto two = RunLab({"predict", "r.txt", "--data", "two.csv"}, run.Dir());
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("no column x: the run of r.txt reads the columns x"), std::string::npos) << two.err;
}

// gep's own report names its variable a; fresh rows whose only column other than the
// target y is x are read as a.
TEST(NamedColumnReportTest, AReportWithoutColumnLinesPredictsFromTheOnlyOtherColumn) {
  const TempDir dir;
  std::ofstream(dir / "rows.csv") << "x,y\n1,0\n2,0\n0.5,0\n";
  const auto result = RunLab({"predict", std::string(GEP_TEST_DATA_DIR) + "/seed-42.report", "--data", "rows.csv"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "prediction\n15\n129\n3.5625\n");
}

}  // namespace
