// A study over problems with a known law: the same judged rows whatever the worker or
// process count, a summary per problem and over the suite, and another method's runs
// judged and summed up the same way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "lab/studies/study.h"
#include "lab/studies/study_database.h"
#include "lab/studies/study_file.h"
#include "lab/studies/study_runner.h"
#include "lab_process.h"
#include "test_files.h"

namespace {

using gep::lab::ReadStudyFile;
using gep::lab::Study;
using gep::lab::StudyRun;
using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Creates the parent folders first, so nested paths such as small/1.toml can be written into a
// fresh temporary folder; the unnamed stream closes at the end of the statement, so the file is
// complete before the next line runs.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Joins `times` copies of `text`; zero or a negative count gives an empty string. The third test
// uses it to build models with 100000 nested calls.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// Three small problems: a polynomial, one with a sine, one of two variables.
void WriteSuite(const std::filesystem::path& dir) {
  // Shared tail of every problem file: a quarter of the rows held out and 80 rows drawn with seed
  // 3. It ends on the [sample.variables] header, so each problem appends its own variable ranges
  // right after it.
  const std::string sample = "holdout = 0.25\n[sample]\nrows = 80\nseed = 3\n[sample.variables]\n";
  Write(dir / "small/1.toml", "truth = \"x^3 + x^2 + x\"\n" + sample + "x = [-1, 1]\n");
  Write(dir / "small/2.toml", "truth = \"sin(x) + sin(x^2)\"\n" + sample + "x = [-1, 1]\n");
  Write(dir / "small/3.toml", "truth = \"x*z + 2\"\n" + sample + "x = [0, 1]\nz = [0, 1]\n");
  Write(dir / "suite.toml",
        "seeds = \"1..3\"\nproblems = \"small/*.toml\"\nfunctions = [\"+\", \"-\", \"*\", \"/\", \"sin\"]\n"
        "fitness = \"r2\"\nconstant_fitting = \"linear-scaling\"\npopulation = 40\ngenerations = 30\n");
}

// Opens the database under the study and its description and reads back its rows, which the tests
// compare one by one with runs made in this process.
std::vector<StudyRun> StoredRuns(const std::filesystem::path& database, const Study& study) {
  return gep::lab::StudyDatabase(database, study, gep::lab::StudyDescription(study)).Runs();
}

// The reference rows are made here, in this process, configuration by configuration and seed 1 to
// 3 within each. Every launch below must store the same rows in this same order.
TEST(SuiteStudyTest, TheJudgedRowsAreTheSameWithOneOrTwoWorkersOrProcesses) {
  const TempDir dir;
  WriteSuite(dir.path());
  const Study study = ReadStudyFile(dir / "suite.toml");
  ASSERT_EQ(study.configurations.size(), 3u);
  std::vector<StudyRun> expected;
  for (const auto& configuration : study.configurations) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      expected.push_back(gep::lab::RunStudyTask(study, {configuration.index, seed}));
      ASSERT_TRUE(expected.back().verdict.has_value()) << "every run of a problem is judged";
      EXPECT_GT(expected.back().outcome.evaluations, 0);
    }
  }
  // When the test runs as root, mpirun is given --allow-run-as-root; otherwise the flag is left
  // out.
  const std::string asRoot = geteuid() == 0 ? " --allow-run-as-root" : "";
  struct Launch {
    const char* database;
    const char* jobs;
    std::string launcher;
  };
  // Three launches write separate databases and CSV files so their results never mix: one job, two
  // jobs, and two MPI processes of one job each.
  for (const Launch& launch : {Launch{"one.sqlite", "1", ""}, Launch{"two.sqlite", "2", ""},
                               Launch{"mpi.sqlite", "1", "mpirun -np 2 --oversubscribe" + asRoot}}) {
    const auto result = RunLab({"study", "suite.toml", "--db", launch.database, "--jobs", launch.jobs, "--csv",
                                std::string(launch.database) + ".csv"},
                               dir, "export ASAN_OPTIONS=detect_leaks=0", launch.launcher);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::vector<StudyRun> stored = StoredRuns(dir / launch.database, study);
    ASSERT_EQ(stored.size(), expected.size()) << launch.database;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // The evaluation count is checked on its own as well as through SameResult.
      EXPECT_TRUE(stored[i].SameResult(expected[i])) << launch.database << ": row " << i;
      EXPECT_EQ(stored[i].outcome.evaluations, expected[i].outcome.evaluations) << launch.database << ": row " << i;
    }
    // A row per problem, in natural order, and one over the suite.
    const std::string csv = ReadFile(dir / (std::string(launch.database) + ".csv"));
    EXPECT_TRUE(csv.starts_with("problem,runs,symbolic_solutions,")) << csv;
    // A row is found by its first field at the start of a line. The leading newline keeps the
    // header from matching, and the trailing comma keeps one name from matching a longer one.
    const auto at = [&](const std::string& row) { return csv.find("\n" + row + ","); };
    EXPECT_LT(at("small/1.toml"), at("small/2.toml"));
    EXPECT_LT(at("small/2.toml"), at("small/3.toml"));
    EXPECT_LT(at("small/3.toml"), at("all"));
    EXPECT_NE(result.out.find("all problems"), std::string::npos) << result.out;
  }
}

TEST(SuiteStudyTest, AnotherMethodsRunsAreJudgedAndSummedUpAsTheStudysOwn) {
  const TempDir dir;
  WriteSuite(dir.path());
  // Problem 1: the law itself, written otherwise, and a near miss; problem 3: the law
  // times 3 (a constant factor) and a model that does not fit.
  Write(dir / "peer.csv",
        "method,problem,seed,model,seconds,evaluations\n"
        "deap,small/1.toml,1,x*(1+x*(1+x)),2.5,1000\n"
        "deap,small/1.toml,2,x^3+x^2+1.01*x,3.5,1000\n"
        "deap,small/3.toml,1,\"3*x*z+6\",1.0,3000\n"
        "deap,small/3.toml,2,x,4.0,3000\n");
  // No run takes place: the peer file's models are judged against each problem's law, and the
  // summary is written to CSV.
  const auto result = RunLab({"study", "suite.toml", "--peer-runs", "peer.csv", "--csv", "peer-summary.csv"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  // No --db is given, so suite.sqlite is the name checked; it must not exist afterwards.
  EXPECT_FALSE(std::filesystem::exists(dir / "suite.sqlite")) << "nothing runs, no database";
  const std::string csv = ReadFile(dir / "peer-summary.csv");
  // Returns the line that begins with the problem's name, without its newline; the +1 steps past
  // the newline found before it.
  const auto row = [&](const std::string& problem) {
    const auto start = csv.find("\n" + problem + ",") + 1;
    return csv.substr(start, csv.find('\n', start) - start);
  };
  // problem,runs,symbolic_solutions,symbolic_rate,...: 1 of 2 symbolic for 1 and 3, no runs for 2.
  EXPECT_TRUE(row("small/1.toml").starts_with("small/1.toml,2,1,0.5,")) << row("small/1.toml");
  // Problem 2 has no peer runs: a count of 0 and empty fields where a rate or mean would need at
  // least one run.
  EXPECT_TRUE(row("small/2.toml").starts_with("small/2.toml,0,0,,,,0,,,,")) << row("small/2.toml");
  EXPECT_TRUE(row("small/3.toml").starts_with("small/3.toml,2,1,0.5,")) << row("small/3.toml");
  // Over the suite there are 4 runs and 2 symbolic solutions, so the rate is 2 / 4 = 0.5.
  EXPECT_TRUE(row("all").starts_with("all,4,2,0.5,")) << row("all");
  // The near miss still fits the held-out rows closely (an accuracy solution); three times
  // the law is the law up to a factor, but far from the targets, and x alone fits nothing.
  EXPECT_TRUE(row("small/1.toml").starts_with("small/1.toml,2,1,0.5,")) << row("small/1.toml");
  // Each pass moves `start` just past the next comma, so six passes land on the seventh field; the
  // substring then runs up to the following comma.
  const auto accuracy = [&](const std::string& line) {  // the seventh field, accuracy_solutions
    std::size_t start = 0;
    for (int field = 0; field < 6; ++field) start = line.find(',', start) + 1;
    return line.substr(start, line.find(',', start) - start);
  };
  // Both runs of problem 1 count as accuracy solutions, the law and the near miss; neither run of
  // problem 3 does.
  EXPECT_EQ(accuracy(row("small/1.toml")), "2") << row("small/1.toml");
  EXPECT_EQ(accuracy(row("small/3.toml")), "0") << row("small/3.toml");
  EXPECT_EQ(accuracy(row("all")), "2") << row("all");
}

// A peer file that cannot be used ends the program with status 2, a single message on stderr
// naming file and line, and nothing on stdout.
TEST(SuiteStudyTest, AFileOfRunsThatCannotBeUsedIsToldWithItsLine) {
  const TempDir dir;
  WriteSuite(dir.path());
  const std::string header = "method,problem,seed,model,seconds,evaluations\n";
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"method,problem,seed,model,seconds\n", "peer.csv:1: no column evaluations; the columns are " + header},
      {header + "deap,small/9.toml,1,x,1,1\n",
       "peer.csv:2: problem small/9.toml is no problem of suite.toml (its problems are named as small/1.toml is)\n"},
      {header + "deap,small/1.toml,-1,x,1,1\n", "peer.csv:2: seed -1: a whole number, 0 ... 4294967295\n"},
      {header + "deap,small/1.toml,1,x,soon,1\n", "peer.csv:2: seconds soon: a number of seconds, 0 or more\n"},
      {header + "deap,small/1.toml,1,x,1,1.5\n", "peer.csv:2: evaluations 1.5: a whole number, 0 or more\n"},
      {header + "deap,small/1.toml,1,x*q,1,1\n",
       "peer.csv:2: model x*q: names q, which is no variable; the variables are x\n"},
      {header + "deap,small/1.toml,1,x,1,1\n\ndeap,small/1.toml,1,x,1,1\n",
       "peer.csv:4: a second run of problem small/1.toml with seed 1\n"},
      {header + "deap,small/1.toml,1,x,1,1\ngplearn,small/1.toml,2,x,1,1\n",
       "peer.csv:3: method gplearn after deap; a file holds one method's runs\n"},
      {header + "deap,small/1.toml,\"1,x,1,1\n", "peer.csv:2: a quoted field does not close\n"},
      // A model nested deeper than GiNaC's reader can recurse: told, not a crash.
      {header + "deap,small/1.toml,1," + std::string(100000, '(') + "x" + std::string(100000, ')') + ",1,1\n",
       "peer.csv:2: model " + std::string(40, '(') +
           "... (200001 characters): nests 100000 deep; a formula nests brackets, calls and signs at most 1000 deep\n"},
      {header + "deap,small/1.toml,1," + Repeated("sin(", 100000) + "x" + std::string(100000, ')') + ",1,1\n",
       "peer.csv:2: model " + Repeated("sin(", 10) +
           "... (500001 characters): nests 100000 deep; a formula nests brackets, calls and signs at most 1000 deep\n"},
      {header + "deap,small/1.toml,1,x,1\n", "peer.csv:2: 5 fields; the header has 6\n"},
  };
  // The same peer.csv is overwritten for each case, so every run sees only that case's file.
  for (const Case& c : cases) {
    Write(dir / "peer.csv", c.file);
    const auto result = RunLab({"study", "suite.toml", "--peer-runs", "peer.csv"}, dir);
    EXPECT_EQ(result.status, 2) << c.file;
    EXPECT_EQ(result.err, "gep-lab: " + c.message) << c.file;
    EXPECT_EQ(result.out, "") << c.file;
  }
  // The file here is the last case's, whose last row has five fields.
  const auto withDatabase = RunLab({"study", "suite.toml", "--peer-runs", "peer.csv", "--db", "x.sqlite"}, dir);
  EXPECT_EQ(withDatabase.status, 2) << "nothing is stored of another method's runs";
}

}  // namespace
