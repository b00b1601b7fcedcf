// gep-lab predict: a run's best program computed on new rows, its variables found by
// the columns' names in any order, one prediction a row; bad inputs are told with
// status 2 and nothing is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genome/data_set.h"
#include "genome/settings.h"
#include "lab_process.h"
#include "report/report_writer.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Two genes of head 3 over the terminals a, b, c (mass, speed, radius):
// "-*abcab" is b*c-a and "/aabcab" is a/a, so the program is speed*radius - mass + mass/mass.
constexpr const char* SpeedTimesRadius = "-*abcab/aabcab";
// "+aabcab" is a+a and "aaabcab" is a: 3 * mass.
constexpr const char* ThreeMasses = "+aabcabaaabcab";

gep::Settings SmallSettings() {
  gep::Settings settings;
  settings.populationSize = 2;
  settings.generationLimit = 1;
  settings.geneCount = 2;
  settings.headLength = 3;
  settings.generator = gep::GeneratorKind::LongPeriod;
  return settings;
}

// Appends to `path` the report of a run of one generation whose best chromosome (0) is
// `best`, as the report writer writes it.
void AppendRun(const std::filesystem::path& path, const std::string& best) {
  const gep::Settings settings = SmallSettings();
  const gep::DataSet data{{"mass", "speed", "radius"}, {{1, 2}, {2, 2}, {3, 2}}, "force", {6, 3}};
  std::ofstream report(path, std::ios::app);
  gep::ReportWriter writer(settings, &report, nullptr);
  writer.WriteReportHeader(data);
  const std::string symbolic = best + ThreeMasses;
  const std::vector<double> fitnesses = {30, 10};
  writer.WriteGenerationListing(0, symbolic, fitnesses);
  writer.WriteBestOfRun(0, symbolic, fitnesses);
}

// A folder with r.txt, one run whose best program is speed*radius - mass + mass/mass.
class PredictFolder {
 public:
  PredictFolder() { AppendRun(dir_ / "r.txt", SpeedTimesRadius); }
  const TempDir& Dir() const { return dir_; }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }

 private:
  TempDir dir_;
};

// By hand: 2*3-1+1 = 6; 10*0.5-4+1 = 2; 1*1-0 + 0/0 has no value; 2.5*4-10+1 = 1.
constexpr const char* Expected = "prediction\n6\n2\nnan\n1\n";

TEST(PredictCommandTest, ComputesTheBestProgramOnEveryRowWhateverTheColumnOrder) {
  const PredictFolder folder;
  // The target column may be there or not, other columns are left alone.
  folder.Write("ordered.csv", "mass,speed,radius\n1,2,3\n4,10,0.5\n0,1,1\n10,2.5,4\n");
  folder.Write("shuffled.csv", "# new rows\nradius , force,mass,note,speed\n3,0,1,7,2\n0.5,9,4,7,10\n\n1,1,0,7,1\n4,1,10,7,2.5\n");
  for (const std::string file : {"ordered.csv", "shuffled.csv"}) {
    const auto result = RunLab({"predict", "r.txt", "--data", file}, folder.Dir());
    EXPECT_EQ(result.status, 0) << file << ": " << result.err;
    EXPECT_EQ(result.out, Expected) << file;
    EXPECT_EQ(result.err, "") << file;
  }
  // --out: the same lines in the file, nothing on standard output.
  const auto written = RunLab({"predict", "r.txt", "--data", "shuffled.csv", "--out", "p.csv"}, folder.Dir());
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadFile(folder.Dir() / "p.csv"), Expected);
  // A header and no row: no prediction.
  folder.Write("none.csv", "speed,radius,mass\n");
  EXPECT_EQ(RunLab({"predict", "r.txt", "--data", "none.csv"}, folder.Dir()).out, "prediction\n");
}

TEST(PredictCommandTest, TakesRunNAsShowCountsThemTheLastByDefault) {
  const PredictFolder folder;
  AppendRun(folder.Dir() / "r.txt", ThreeMasses);
  folder.Write("rows.csv", "mass,speed,radius\n1,2,3\n-0.5,0,0\n");
  const auto last = RunLab({"predict", "r.txt", "--data", "rows.csv"}, folder.Dir());
  EXPECT_EQ(last.out, "prediction\n3\n-1.5\n") << last.err;
  const auto second = RunLab({"predict", "r.txt", "--data", "rows.csv", "--run", "2"}, folder.Dir());
  EXPECT_EQ(second.out, "prediction\n3\n-1.5\n") << second.err;
  const auto first = RunLab({"predict", "r.txt", "--data", "rows.csv", "--run", "1"}, folder.Dir());
  // 2*3-1+1 = 6; 0*0-(-0.5)+(-0.5)/(-0.5) = 1.5.
  EXPECT_EQ(first.out, "prediction\n6\n1.5\n") << first.err;
}

// A report of gep itself: one variable, named by its terminal a. Seed 42 finds
// 5a^4 + 4a^3 + 3a^2 + 2a + 1: 15 at 1, 129 at 2, 3.5625 at 0.5.
TEST(PredictCommandTest, ReadsOneVariableReportsByTheTerminalsLetter) {
  const TempDir dir;
  std::ofstream(dir / "rows.csv") << "a\n1\n2\n0.5\n";
  const auto result = RunLab({"predict", std::string(GEP_TEST_DATA_DIR) + "/seed-42.report", "--data", "rows.csv"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "prediction\n15\n129\n3.5625\n");
}

struct BadPrediction {
  const char* what;
  std::string rows;                   // rows.csv
  std::vector<std::string> options;   // after "predict r.txt --data rows.csv"
  std::string message;                // standard error, whole
};

TEST(PredictCommandTest, BadInputIsToldWithStatus2AndNothingWritten) {
  const std::string good = "mass,speed,radius\n1,2,3\n";
  const std::vector<BadPrediction> cases = {
      {"a missing column", "speed,mass\n1,2\n", {},
       "gep-lab: rows.csv:1: no column radius: the run of r.txt reads the columns mass, speed, radius (in any order; "
       "others are left alone); the file has speed, mass\n"},
      {"a row of too few fields", "mass,speed,radius\n1,2,3\n4,5\n", {},
       "gep-lab: rows.csv:3: \"4,5\": row 2 has 2 fields: one number for each of the 3 columns mass, speed, radius\n"},
      {"a word for a number", "mass,speed,radius\n1,fast,3\n", {},
       "gep-lab: rows.csv:2: \"1,fast,3\": row 1, column speed: \"fast\" is not a number: a plain decimal such as "
       "0.387, -2 or 1e-3\n"},
      {"infinity", "mass,speed,radius\n1,2,inf\n", {},
       "gep-lab: rows.csv:2: \"1,2,inf\": row 1, column radius: \"inf\": a finite number within the range of a double\n"},
      {"a repeated column", "mass,speed,mass,radius\n1,2,3,4\n", {},
       "gep-lab: rows.csv:1: \"mass,speed,mass,radius\": column 3 repeats the name mass of column 1: every column a "
       "name of its own\n"},
      {"no header", "# nothing\n", {}, "gep-lab: rows.csv: no header: a first line of column names\n"},
      {"no such run", good, {"--run", "2"}, "gep-lab: r.txt holds 1 run, no run 2\n"},
      {"an output that is the data file", good, {"--out", "rows.csv"},
       "gep-lab: cannot write --out file 'rows.csv': it is the file being read ('rows.csv'), which it would "
       "overwrite\n"},
      {"an output that is the report", good, {"--out", "r.txt"},
       "gep-lab: cannot write --out file 'r.txt': it is the file being read ('r.txt'), which it would overwrite\n"},
  };
  {
    const PredictFolder folder;
    const auto result = RunLab({"predict", "r.txt", "--data", ""}, folder.Dir());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "gep-lab: invalid --data file '': the name is empty\n");
  }
  for (const BadPrediction& bad : cases) {
    const PredictFolder folder;
    folder.Write("rows.csv", bad.rows);
    const std::string report = ReadFile(folder.Dir() / "r.txt");
    std::vector<std::string> arguments = {"predict", "r.txt", "--data", "rows.csv"};
    arguments.insert(arguments.end(), bad.options.begin(), bad.options.end());
    if (bad.options.empty()) arguments.insert(arguments.end(), {"--out", "p.csv"});
    const auto result = RunLab(arguments, folder.Dir());
    EXPECT_EQ(result.status, 2) << bad.what;
    EXPECT_EQ(result.err, bad.message) << bad.what;
    EXPECT_EQ(result.out, "") << bad.what;
    EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "p.csv")) << bad.what;
    EXPECT_EQ(ReadFile(folder.Dir() / "r.txt"), report) << bad.what;
    EXPECT_EQ(ReadFile(folder.Dir() / "rows.csv"), bad.rows) << bad.what;
  }
}

}  // namespace
