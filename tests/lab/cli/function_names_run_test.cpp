// A run whose function set names sin and pi: replayed by its seed it gives the same
// report, its header states the set so that it reads back, and show scores its best
// program as the run did (batch, replaying the seed without a report, says the same).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lab/inputs/settings_file.h"
#include "lab/inputs/settings_text.h"
#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab/text/number_text.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// y = a + pi sin(a), to the 6 digits a report's header keeps.
void WriteSinePiFiles(const TempDir& dir) {
  std::ofstream(dir / "sine.csv") << "a,y\n0.3,1.2284\n0.6,2.37388\n0.9,3.36089\n1.2,4.12809\n1.5,4.63372\n"
                                     "1.8,4.85943\n2.1,4.81185\n2.4,4.52203\n2.7,4.04265\n3,3.44334\n";
  std::ofstream(dir / "sine.toml") << "functions = [\"+\", \"-\", \"*\", \"/\", \"sin\", \"pi\"]\n"
                                      "generations = 200\ncases = \"sine.csv\"\n";
}

// The value of a line "  LABEL VALUE" of show's output.
std::string ShownValue(const std::string& shown, const std::string& label) {
  const std::size_t at = shown.find(label);
  if (at == std::string::npos) return "(no " + label + ")";
  const std::size_t start = at + label.size();
  return shown.substr(start, shown.find('\n', start) - start);
}

TEST(FunctionNamesRunTest, SinAndPiRunReplaysAndReadsBackWithItsFitness) {
  const TempDir dir;
  WriteSinePiFiles(dir);
  for (const char* report : {"first.txt", "again.txt"}) {
    const auto result = RunLab({"run", "--seed", "21", "--report", report, "--settings", "sine.toml", "--quiet"}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  const std::string report = ReadFile(dir / "first.txt");
  EXPECT_EQ(report, ReadFile(dir / "again.txt"));
  // pi is listed after the terminal, in code order
  EXPECT_NE(report.find("\nFunction and terminal set: \n+  -  *  /  S  a  @  \n"), std::string::npos);

  const gep::lab::ReportContents contents = gep::lab::ReadReportFile(dir / "first.txt");
  ASSERT_EQ(contents.runs.size(), 1u);
  const gep::lab::ReportRun& run = contents.runs.front();
  ASSERT_FALSE(run.damage) << run.damage->reason;
  EXPECT_EQ(run.settings.functions, "+-*/S@");
  EXPECT_EQ(run.settings.generationLimit, 200);
  ASSERT_NE(run.bestProgram.find('@'), std::string::npos) << run.bestProgram;

  // batch replays seed 21 without a report: its exact final best fitness is the one show gives
  const auto batch = RunLab({"batch", "--seeds", "21..21", "--jobs", "1", "--settings", "sine.toml", "--csv", "b.csv"}, dir);
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::istringstream rows(ReadFile(dir / "b.csv"));
  std::string header, row;
  std::getline(rows, header);
  std::getline(rows, row);
  std::istringstream fields(row);
  std::string seed, generations, fitness;
  std::getline(fields, seed, ',');
  std::getline(fields, generations, ',');
  std::getline(fields, fitness, ',');
  ASSERT_EQ(seed, "21");
  const double runFitness = std::stod(fitness);
  EXPECT_DOUBLE_EQ(gep::lab::ProgramFitness(run.settings, run.data, run.bestProgram), runFitness);

  const auto shown = RunLab({"show", "first.txt"}, dir);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(ShownValue(shown.out, "  Final best fitness: "), gep::lab::ListingFigure(runFitness));
  EXPECT_EQ(ShownValue(shown.out, ", functions "), "+-*/S@, 10 fitness cases, selection range 20%, precision 0%, "
                                                   "maximum fitness 200, generator pcg32");
  // the law the data follow, found in the run, its terms in their own fixed order
  EXPECT_EQ(ShownValue(shown.out, "  Simplified (GiNaC): "), "a+Pi*sin(a)");

  // the code that computes the program calls NumPy's sine with NumPy's pi
  const auto python = RunLab({"show", "first.txt", "--format", "python"}, dir);
  EXPECT_EQ(python.status, 0) << python.err;
  EXPECT_NE(python.out.find("def model(a):\n"), std::string::npos) << python.out;
  EXPECT_NE(python.out.find("np.sin(x)"), std::string::npos) << python.out;
  EXPECT_NE(python.out.find("np.pi"), std::string::npos) << python.out;
}

TEST(FunctionNamesRunTest, SettingsTextStatesPiSoThatItReadsBack) {
  const TempDir dir;
  WriteSinePiFiles(dir);
  const gep::RunSetup setup = gep::lab::ReadSettingsFile(dir / "sine.toml");
  const std::string text = gep::lab::SettingsText(setup);
  EXPECT_NE(text.find("functions = \"+-*/S@\"\n"), std::string::npos) << text;
  std::ofstream(dir / "back.toml") << "functions = \"+-*/S@\"\ngenerations = 200\ncases = \"sine.csv\"\n";
  EXPECT_EQ(gep::lab::ReadSettingsFile(dir / "back.toml").settings, setup.settings);
}

TEST(FunctionNamesRunTest, AnUnknownFormatIsRefusedBeforeAnyWork) {
  const TempDir dir;
  const auto result = RunLab({"show", "none.txt", "--format", "fortran"}, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("invalid --format 'fortran': expected latex, c or python"), std::string::npos) << result.err;
}

TEST(FunctionNamesRunTest, AnUnknownNameIsStatusTwoWithFileAndLine) {
  const TempDir dir;
  std::ofstream(dir / "bad.toml") << "generations = 5\nfunctions = [\"+\", \"sinh\"]\n";
  const auto result = RunLab({"run", "--seed", "1", "--report", "r.txt", "--settings", "bad.toml"}, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.err.starts_with("bad.toml:2: functions = [\"+\", \"sinh\"]: \"sinh\" is no function name; the "
                                     "names are \"sqrt\", "))
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));
}

}  // namespace

namespace {

// The example of the README reads as it says: names for the set, ten cases.
TEST(FunctionNamesRunTest, TheSineExampleNamesItsFunctions) {
  const gep::RunSetup setup =
      gep::lab::ReadSettingsFile(std::filesystem::path(GEP_EXAMPLES_DIR) / "sine" / "sine.toml");
  EXPECT_EQ(setup.settings.functions, "+-*/S@");
  EXPECT_EQ(setup.settings.geneCount, 3);
  EXPECT_EQ(setup.data.RowCount(), 10u);
  EXPECT_EQ(setup.data.targets.front(), 1.2284);
}

}  // namespace
