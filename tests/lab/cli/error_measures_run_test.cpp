// Runs under each error measure, with and without linear scaling: every listed fitness is
// scored again equal by the lab's reader, show gives the run's best fitness, and the best
// program's a and b of linear scaling are read back (or worked out again for a report cut
// before them) and used by show and predict.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab/text/number_text.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

struct MeasureRun {
  std::string measure;
  std::string fitting;
  std::vector<std::string> headerLines;  // lines the header must hold
};

// y near 2.5 x^2 + 1 at x = 1 ... 10, off by up to 0.4, so that no measure is at its maximum at once.
void WriteFiles(const TempDir& dir, const MeasureRun& m) {
  std::ofstream(dir / "rows.csv") << "x,y\n1,3.4\n2,11.2\n3,23.3\n4,41.1\n5,63.8\n6,90.9\n7,123.7\n8,161.2\n9,203.4\n10,251.1\n";
  std::ofstream(dir / "s.toml") << "cases = \"rows.csv\"\nfunctions = \"+-*/\"\ngenes = 3\ngenerations = 25\nfitness = \""
                                << m.measure << "\"\nconstant_fitting = \"" << m.fitting << "\"\n";
}

// Every "CODES-[ i] = FITNESS" line of the listings, scored again.
std::size_t CheckListedFitnesses(const std::string& text, const gep::lab::ReportRun& run) {
  std::istringstream lines(text);
  std::size_t listed = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t mark = line.find("-[");
    if (mark == std::string::npos || line.find("] = ") == std::string::npos || line.find("  ") != std::string::npos) {
      continue;
    }
    const std::string fitness = line.substr(line.find("] = ") + 4);
    EXPECT_EQ(gep::lab::ListingFigure(gep::lab::ProgramFitness(run.settings, run.data, line.substr(0, mark))), fitness)
        << line;
    ++listed;
  }
  return listed;
}

const std::vector<MeasureRun> kRuns = {
    {"relative", "none", {"Error type: relative\n", "Selection range: 20%\n", "Precision: 0%\n"}},
    {"absolute", "none", {"Error type: absolute\n", "Selection range: 20\n", "Precision: 0\n"}},
    {"rmse", "none", {"Error type: rmse\n", "Selection range: 20\n", "Precision: 0\n"}},
    {"r2", "none", {"Error type: r2\n", "Selection range: 20\n", "Precision: 0%\n"}},
    {"relative", "linear-scaling", {"Error type: relative\n", "Constant fitting: linear-scaling\n"}},
    {"absolute", "linear-scaling", {"Error type: absolute\n", "Constant fitting: linear-scaling\n"}},
    {"rmse", "linear-scaling", {"Error type: rmse\n", "Constant fitting: linear-scaling\n"}},
    {"r2", "linear-scaling", {"Error type: r2\n", "Constant fitting: linear-scaling\n"}},
};

TEST(ErrorMeasuresRunTest, EveryListedFitnessScoresAgainAndShowGivesTheBestFitness) {
  for (const MeasureRun& m : kRuns) {
    SCOPED_TRACE(m.measure + " " + m.fitting);
    const TempDir dir;
    WriteFiles(dir, m);
    const auto run = RunLab({"run", "--seed", "7", "--report", "r.txt", "--settings", "s.toml", "--quiet"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFile(dir / "r.txt");
    for (const std::string& line : m.headerLines) EXPECT_NE(text.find(line), std::string::npos) << line;
    const bool scaled = m.fitting == "linear-scaling";
    EXPECT_EQ(text.find("Linear scaling: a = ") != std::string::npos, scaled);

    const gep::lab::ReportContents contents = gep::lab::ReadReportFile(dir / "r.txt");
    ASSERT_EQ(contents.runs.size(), 1u);
    const gep::lab::ReportRun& read = contents.runs[0];
    ASSERT_FALSE(read.damage) << read.damage->line << ": " << read.damage->reason;
    EXPECT_EQ(CheckListedFitnesses(text, read), 25u * 50u);
    EXPECT_EQ(read.linearScaling.has_value(), scaled);

    const auto shown = RunLab({"show", "r.txt"}, dir);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Final best fitness: " + gep::lab::ListingFigure(read.bestFitness)), std::string::npos);
    EXPECT_EQ(gep::lab::ListingFigure(gep::lab::ProgramFitness(read.settings, read.data, read.bestProgram)),
              gep::lab::ListingFigure(read.bestFitness));
    if (m.measure != "relative") {
      EXPECT_NE(shown.out.find("error measure " + m.measure), std::string::npos);
    }
    if (scaled) {
      EXPECT_NE(shown.out.find("constant fitting linear-scaling"), std::string::npos);
    }
  }
}

// The report's a and b are those of the best program on the rows (the header lists them
// exactly); cut off before them, the reader works them out again. show's values and
// predict's are a + b*(sum of the genes).
TEST(ErrorMeasuresRunTest, LinearScalingIsReadBackOrWorkedOutAndUsedByShowAndPredict) {
  const TempDir dir;
  WriteFiles(dir, {"rmse", "linear-scaling", {}});
  ASSERT_EQ(RunLab({"run", "--seed", "7", "--report", "r.txt", "--settings", "s.toml", "--quiet"}, dir).status, 0);
  const std::string text = ReadFile(dir / "r.txt");
  const gep::lab::ReportRun read = gep::lab::ReadReportFile(dir / "r.txt").runs.at(0);
  ASSERT_TRUE(read.linearScaling);
  const auto worked = gep::lab::ProgramScaling(read.settings, read.data, read.bestProgram);
  ASSERT_TRUE(worked);
  EXPECT_EQ(*worked, *read.linearScaling);
  EXPECT_NE(read.linearScaling->slope, 1.0);
  const std::string scalingLine = "Linear scaling: a = " + gep::lab::ExactNumber(read.linearScaling->intercept) +
                                  ", b = " + gep::lab::ExactNumber(read.linearScaling->slope);
  EXPECT_NE(text.find(scalingLine + "\n"), std::string::npos);

  std::ofstream(dir / "cut.txt") << text.substr(0, text.find("Linear scaling: a = "));
  const gep::lab::ReportRun cut = gep::lab::ReadReportFile(dir / "cut.txt").runs.at(0);
  EXPECT_EQ(cut.ending, read.ending);
  ASSERT_TRUE(cut.linearScaling);
  EXPECT_EQ(*cut.linearScaling, *read.linearScaling);
  EXPECT_NE(RunLab({"show", "cut.txt"}, dir).out.find(scalingLine), std::string::npos);

  const auto values = gep::lab::ProgramValues(read.settings, read.data, read.bestProgram, read.linearScaling);
  const auto sums = gep::lab::EvaluateProgram(read.settings, read.data, read.bestProgram);
  ASSERT_TRUE(values && sums);
  std::string expected = "prediction\n";
  for (std::size_t i = 0; i < values->size(); ++i) {
    EXPECT_EQ((*values)[i], read.linearScaling->intercept + read.linearScaling->slope * (*sums)[i]);
    expected += gep::lab::ExactNumber((*values)[i]) + "\n";
  }
  // A report of one variable names it by its terminal.
  std::ofstream(dir / "a.csv") << "a\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
  const auto predicted = RunLab({"predict", "r.txt", "--data", "a.csv"}, dir);
  EXPECT_EQ(predicted.status, 0) << predicted.err;
  EXPECT_EQ(predicted.out, expected);

  const auto shown = RunLab({"show", "r.txt"}, dir);
  EXPECT_NE(shown.out.find(scalingLine + " (the program is a + b*(sum of the genes))"), std::string::npos);
  EXPECT_NE(shown.out.find(gep::lab::ListingFigure(values->back()) + "\n"), std::string::npos) << shown.out;
}

// Rows of y = 3x + 2: a run that reaches the maximum has a program whose scaled form is
// the line, whatever the sum of its genes (here -a, scaled by b = -3 and a = 2), and the
// formats write that scaled form.
TEST(ErrorMeasuresRunTest, FormatsWriteTheScaledProgram) {
  const TempDir dir;
  std::ofstream(dir / "line.csv") << "x,y\n1,5\n2,8\n3,11\n4,14\n5,17\n6,20\n7,23\n8,26\n";
  std::ofstream(dir / "s.toml") << "cases = \"line.csv\"\nfitness = \"r2\"\nconstant_fitting = \"linear-scaling\"\n"
                                   "genes = 2\nhead = 3\nis_element_lengths = [1]\nris_element_lengths = [1]\n"
                                   "generations = 50\n";
  ASSERT_EQ(RunLab({"run", "--seed", "3", "--report", "r.txt", "--settings", "s.toml", "--quiet"}, dir).status, 0);
  const gep::lab::ReportRun read = gep::lab::ReadReportFile(dir / "r.txt").runs.at(0);
  ASSERT_EQ(read.ending, gep::lab::ReportEnding::MaximumFitness);
  ASSERT_TRUE(read.linearScaling);
  EXPECT_NE(read.linearScaling->slope, 1.0) << "the genes alone are not the line";
  // The file names the variable x.
  EXPECT_EQ(RunLab({"show", "r.txt", "--format", "latex"}, dir).out, "3 x + 2\n");
  EXPECT_NE(RunLab({"show", "r.txt"}, dir).out.find("Simplified (GiNaC): 3*x+2\n"), std::string::npos);
  // The code computes a + b*(sum of the genes) as predict does: 3*10 + 2 at 10.
  const std::string code = RunLab({"show", "r.txt", "--format", "python"}, dir).out;
  EXPECT_NE(code.find(" * gep_program("), std::string::npos) << code;
  std::ofstream(dir / "line.py") << code << "print(float(model(10.0)))\n";
  const std::string run = "/usr/bin/python3 '" + (dir / "line.py").string() + "' > '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(run.c_str()), 0) << code;
  EXPECT_EQ(ReadFile(dir / "out.txt"), "32.0\n") << code;
}

}  // namespace

namespace {

// A target of 0 has no relative error: refused under "relative" whatever the key order,
// and a case like any other under the other measures, in the file and in the report.
TEST(ErrorMeasuresRunTest, TargetsOfZeroAreCasesForEveryMeasureButTheRelativeError) {
  const TempDir dir;
  std::ofstream(dir / "rows.csv") << "x,y\n-1,0\n0,1\n1,4\n2,9\n3,16\n";
  struct Case {
    std::string settings;
    int status;
  };
  const Case cases[] = {
      {"cases = \"rows.csv\"\n", 2},
      {"fitness = \"relative\"\ncases = \"rows.csv\"\n", 2},
      {"cases = \"rows.csv\"\nfitness = \"absolute\"\n", 0},
      {"fitness = \"rmse\"\ncases = \"rows.csv\"\n", 0},
      {"cases = \"rows.csv\"\nfitness = \"r2\"\nholdout = 0.4\n", 0},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "s.toml") << c.settings << "generations = 30\nfunctions = \"+-*/\"\n";
    std::filesystem::remove(dir / "r.txt");
    const auto run = RunLab({"run", "--seed", "3", "--report", "r.txt", "--settings", "s.toml", "--quiet"}, dir);
    EXPECT_EQ(run.status, c.status) << c.settings << run.err;
    if (c.status != 0) {
      EXPECT_NE(run.err.find("a target other than 0 (a relative error does not exist there)"), std::string::npos)
          << run.err;
      continue;
    }
    const gep::lab::ReportContents contents = gep::lab::ReadReportFile(dir / "r.txt");
    ASSERT_EQ(contents.runs.size(), 1u);
    const gep::lab::ReportRun& read = contents.runs.front();
    EXPECT_FALSE(read.damage.has_value()) << c.settings << read.damage->reason;
    const std::size_t zeros = std::count(read.data.targets.begin(), read.data.targets.end(), 0.0) +
                              std::count(read.heldOut.targets.begin(), read.heldOut.targets.end(), 0.0);
    EXPECT_EQ(zeros, 1u) << "the row of target 0 is listed: " << c.settings;
    const auto shown = RunLab({"show", "r.txt"}, dir);
    EXPECT_EQ(shown.status, 0) << shown.err;
  }
}

}  // namespace
