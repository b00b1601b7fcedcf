// gep-lab study as a whole: the same rows whatever the worker or process count, a
// killed study that goes on where it stopped, and refusals before any run.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "lab/studies/sqlite_connection.h"
#include "lab/studies/study.h"
#include "lab/studies/study_database.h"
#include "lab/studies/study_file.h"
#include "lab/studies/study_runner.h"
#include "lab/studies/study_transfer.h"
#include "lab_child.h"
#include "lab_process.h"
#include "test_files.h"

namespace {

using gep::RunEnding;
using gep::lab::ReadStudyFile;
using gep::lab::Study;
using gep::lab::StudyDatabase;
using gep::lab::StudyDescription;
using gep::lab::StudyRun;
using gep::lab::StudyTask;
using gep::testing::LabChild;
using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// 2 x 2 configurations, short runs so that some end at the generation limit.
constexpr const char* SmallStudy =
    "seeds = \"1..6\"\n"
    "generations = 20\n"
    "[vary]\n"
    "head = [5, 6]\n"
    "genes = [3, 5]\n";

void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<StudyRun> StoredRuns(const std::filesystem::path& database, const Study& study) {
  const StudyDatabase opened(database, study, StudyDescription(study));
  return opened.Runs();
}

// Every run of the study made here, one by one, in configuration and seed order.
std::vector<StudyRun> ExpectedRuns(const Study& study) {
  std::vector<StudyRun> runs;
  for (const auto& configuration : study.configurations) {
    for (std::uint64_t seed = study.seeds.first; seed <= study.seeds.last; ++seed) {
      runs.push_back(gep::lab::RunStudyTask(study, {configuration.index, static_cast<std::uint32_t>(seed)}));
    }
  }
  return runs;
}

void ExpectSameResults(const std::vector<StudyRun>& actual, const std::vector<StudyRun>& expected,
                       const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(actual[i].SameResult(expected[i]))
        << what << ": row " << i << " (configuration " << expected[i].configuration << ", seed "
        << expected[i].seed << ")";
  }
}

TEST(StudyCommandTest, TheRowsAreTheSameWithOneOrTwoWorkers) {
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  const Study study = ReadStudyFile(dir / "study.toml");
  const std::vector<StudyRun> expected = ExpectedRuns(study);
  ASSERT_EQ(expected.size(), 24u);

  for (const char* jobs : {"1", "2"}) {
    const std::string database = std::string("jobs-") + jobs + ".sqlite";
    const auto result = RunLab({"study", "study.toml", "--db", database, "--jobs", jobs, "--csv", "summary.csv",
                                "--plot", "chart.svg"},
                               dir);
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameResults(StoredRuns(dir / database, study), expected, std::string("--jobs ") + jobs);
    EXPECT_NE(result.err.find("4 configurations x 6 seeds = 24 runs; 0 stored in " + database + ", 24 to run"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("head"), std::string::npos) << "the summary table names the varied settings";
    const std::string csv = ReadFile(dir / "summary.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << "a header and a row per configuration:\n" << csv;
    const std::string chart = ReadFile(dir / "chart.svg");
    EXPECT_TRUE(chart.starts_with("<svg") || chart.starts_with("<?xml")) << chart.substr(0, 80);
    EXPECT_NE(chart.find("</svg>"), std::string::npos);
  }
}

TEST(StudyCommandTest, AStudyStartedAgainRunsOnlyWhatIsMissing) {
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  const auto first = RunLab({"study", "study.toml", "--jobs", "2"}, dir);
  ASSERT_EQ(first.status, 0) << first.err;
  const auto again = RunLab({"study", "study.toml", "--jobs", "2"}, dir);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("24 stored in study.sqlite, 0 to run"), std::string::npos)
      << "the database beside the study file by default:\n" << again.err;
  const Study study = ReadStudyFile(dir / "study.toml");
  ExpectSameResults(StoredRuns(dir / "study.sqlite", study), ExpectedRuns(study), "after the second start");
}

TEST(StudyCommandTest, ProcessesStartedByMpiStoreTheSameRowsAsOneProcess) {
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  const std::string asRoot = geteuid() == 0 ? " --allow-run-as-root" : "";
  // The MPI library keeps allocations until the process ends, in plugins whose stacks the
  // leak checker of a sanitizer build cannot read, so leak checking is off for these
  // processes (the address and undefined-behaviour checks stay on).
  const auto result = RunLab({"study", "study.toml", "--db", "mpi.sqlite", "--jobs", "1"}, dir,
                             "export ASAN_OPTIONS=detect_leaks=0", "mpirun -np 3 --oversubscribe" + asRoot);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  const Study study = ReadStudyFile(dir / "study.toml");
  ExpectSameResults(StoredRuns(dir / "mpi.sqlite", study), ExpectedRuns(study), "mpirun -np 3");
  const std::string note = "24 runs; 0 stored in mpi.sqlite, 24 to run";
  ASSERT_NE(result.err.find(note), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(note), result.err.rfind(note)) << "one start note, from the first process:\n" << result.err;
  ASSERT_NE(result.out.find("head"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("head"), result.out.rfind("head")) << "one summary, from the first process:\n" << result.out;
}

// A study long enough to be stopped part-way: 2 configurations x 1500 seeds.
constexpr const char* LongStudy =
    "seeds = \"1..1500\"\n"
    "generations = 40\n"
    "vary.genes = [3, 7]\n";

std::size_t StoredCount(const std::filesystem::path& database, const Study& study) {
  return StoredRuns(database, study).size();
}

// Waits until the running study has stored at least `rows` rows.
void WaitForRows(const std::filesystem::path& database, const Study& study, std::size_t rows) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(database) && StoredCount(database, study) >= rows) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  FAIL() << "the study stored fewer than " << rows << " rows in two minutes";
}

TEST(StudyCommandTest, AKilledStudyStartedAgainEndsWithTheRowsOfAnUninterruptedOne) {
  const TempDir dir;
  Write(dir / "study.toml", LongStudy);
  const Study study = ReadStudyFile(dir / "study.toml");
  {
    LabChild lab({"study", "study.toml", "--jobs", "2"}, dir);
    WaitForRows(dir / "study.sqlite", study, 100);
    lab.Signal(SIGKILL);
    EXPECT_EQ(lab.Wait().status, 128 + SIGKILL);
  }
  const std::size_t kept = StoredCount(dir / "study.sqlite", study);
  ASSERT_GE(kept, 100u);
  ASSERT_LT(kept, 3000u) << "killed before the end";

  const auto resumed = RunLab({"study", "study.toml", "--jobs", "2"}, dir);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.err.find(std::to_string(kept) + " stored in study.sqlite, " + std::to_string(3000 - kept) +
                             " to run"),
            std::string::npos)
      << resumed.err;
  ExpectSameResults(StoredRuns(dir / "study.sqlite", study), ExpectedRuns(study), "killed, then started again");
}

// Three one-generation runs, then runs that go on for minutes: with "+" alone no program
// reaches the maximum fitness, so they last their million generations.
constexpr const char* StudyWithALongLastRun =
    "seeds = \"1..3\"\n"
    "functions = \"+\"\n"
    "population = 300\n"
    "[vary]\n"
    "generations = [1, 1000000]\n";

// Rows are committed at least every second even when no further result arrives to
// prompt it, so a kill during a long run loses none of the rows finished before it.
TEST(StudyCommandTest, RowsFinishedBeforeALongRunAreStoredWithinSeconds) {
  const TempDir dir;
  Write(dir / "study.toml", StudyWithALongLastRun);
  const Study study = ReadStudyFile(dir / "study.toml");
  LabChild lab({"study", "study.toml", "--jobs", "1"}, dir);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::size_t stored = 0;
  while (stored < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::filesystem::exists(dir / "study.sqlite")) stored = StoredCount(dir / "study.sqlite", study);
  }
  EXPECT_EQ(stored, 3u) << "the three short runs are not all stored five seconds after the start";
  lab.Signal(SIGKILL);
  EXPECT_EQ(lab.Wait().status, 128 + SIGKILL) << "the long run ended before the kill";
  EXPECT_EQ(StoredCount(dir / "study.sqlite", study), 3u);
}

TEST(StudyCommandTest, AnInterruptedStudyKeepsItsRowsAndSaysHowToGoOn) {
  for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
    const TempDir dir;
    Write(dir / "study.toml", LongStudy);
    const Study study = ReadStudyFile(dir / "study.toml");
    LabChild lab({"study", "study.toml", "--jobs", "2"}, dir);
    WaitForRows(dir / "study.sqlite", study, 50);
    lab.Signal(signal);
    const auto result = lab.Wait();
    EXPECT_EQ(result.status, 128 + signal) << name << result.err;
    const std::size_t kept = StoredCount(dir / "study.sqlite", study);
    EXPECT_NE(result.out.find(std::string("Interrupted by ") + name + ": " + std::to_string(kept) +
                              " of 3000 runs are stored in study.sqlite; start the study again to run the rest.\n"),
              std::string::npos)
        << result.out;
  }
}

TEST(StudyCommandTest, UnusableStudiesDatabasesAndOutputsAreRefusedBeforeAnyRun) {
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  Write(dir / "other.toml", "seeds = \"1..6\"\n[vary]\nhead = [5, 7]\n");
  ASSERT_EQ(RunLab({"study", "other.toml", "--db", "other.sqlite"}, dir).status, 0);
  Write(dir / "bad.toml", "seeds = \"1..6\"\n[vary]\nhead = [0, 6]\n");
  // The study's own database, with one row moved to a configuration the study does not have.
  ASSERT_EQ(RunLab({"study", "study.toml", "--db", "tampered.sqlite"}, dir).status, 0);
  gep::lab::SqliteConnection(dir / "tampered.sqlite", 1000)
      .Execute("UPDATE runs SET configuration = 9 WHERE configuration = 3 AND seed = 6");

  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // a part of what standard error must say
  };
  const std::vector<Case> cases = {
      {{"study", "bad.toml"}, "bad.toml:3:"},
      {{"study", "missing.toml"}, "missing.toml"},
      {{"study", "study.toml", "--db", "other.sqlite"}, "other.sqlite"},
      {{"study", "study.toml", "--db", "no/such/folder/results.sqlite"}, "no/such/folder/results.sqlite"},
      {{"study", "study.toml", "--db", "study.toml"}, "study.toml"},
      {{"study", "study.toml", "--csv", "no/such/folder/summary.csv"}, "no/such/folder/summary.csv"},
      {{"study", "study.toml", "--plot", "study.toml"}, "--plot"},
      {{"study", "study.toml", "--db", "tampered.sqlite"}, "damaged (a run of configuration 9 and seed 6"},
  };
  for (const Case& c : cases) {
    const auto result = RunLab(c.arguments, dir);
    EXPECT_EQ(result.status, 2) << c.arguments.back() << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << "nothing ran";
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "study.sqlite")) << "no database made for a refused study";
  EXPECT_EQ(ReadFile(dir / "study.toml"), SmallStudy) << "the study file is never written";
}

// A database that stops taking bytes on the way (here a file-size limit, as a full disk
// would) is an output that cannot be written: status 2 with the reason, and the summary
// of the runs it keeps; started again without the limit, the study runs the rest.
TEST(StudyCommandTest, ADatabaseThatFillsUpStopsTheStudyWithItsSummary) {
  const TempDir dir;
  Write(dir / "study.toml", "seeds = \"1..2000\"\ngenerations = 3\n[vary]\nhead = [5, 6]\n");
  const Study study = ReadStudyFile(dir / "study.toml");
  const auto full = RunLab({"study", "study.toml", "--jobs", "2"}, dir, "ulimit -f 100");
  EXPECT_EQ(full.status, 2) << full.err;
  EXPECT_NE(full.err.find("gep-lab: cannot write the study database study.sqlite: "), std::string::npos) << full.err;
  const std::size_t kept = StoredCount(dir / "study.sqlite", study);
  EXPECT_LT(kept, 4000u);
  EXPECT_NE(full.out.find("Stopped as the study database could not be written: " + std::to_string(kept) +
                          " of 4000 runs are stored in study.sqlite; start the study again to run the rest.\n"),
            std::string::npos)
      << full.out;
  EXPECT_NE(full.out.find("success (95 % CI)"), std::string::npos) << "the summary follows: " << full.out;

  const auto rest = RunLab({"study", "study.toml", "--jobs", "2"}, dir);
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(StoredRuns(dir / "study.sqlite", study).size(), 4000u);
}

// Across MPI processes the same: the first process alone meets the limit (the MPI library
// itself needs files of its own beyond it), asks the others to stop, drops what they still
// send, and every process ends with status 2 after the summary of what is stored.
TEST(StudyCommandTest, ADatabaseThatFillsUpStopsEveryMpiProcessWithStatusTwo) {
  const TempDir dir;
  Write(dir / "study.toml", "seeds = \"1..2000\"\ngenerations = 3\n[vary]\nhead = [5, 6]\n");
  const Study study = ReadStudyFile(dir / "study.toml");
  const std::string asRoot = geteuid() == 0 ? " --allow-run-as-root" : "";
  const std::string limitFirst =
      " sh -c 'if [ \"$OMPI_COMM_WORLD_RANK\" = 0 ]; then ulimit -f 100; fi; exec \"$0\" \"$@\"'";
  const auto full = RunLab({"study", "study.toml", "--jobs", "1"}, dir, "export ASAN_OPTIONS=detect_leaks=0",
                           "timeout 300 mpirun -np 3 --oversubscribe" + asRoot + limitFirst);
  EXPECT_EQ(full.status, 2) << full.out << full.err;
  EXPECT_NE(full.err.find("gep-lab: cannot write the study database study.sqlite: "), std::string::npos) << full.err;
  const std::size_t kept = StoredCount(dir / "study.sqlite", study);
  EXPECT_LT(kept, 4000u);
  const std::string stopped = "Stopped as the study database could not be written: " + std::to_string(kept) +
                              " of 4000 runs are stored in study.sqlite";
  ASSERT_NE(full.out.find(stopped), std::string::npos) << full.out;
  EXPECT_EQ(full.out.find(stopped), full.out.rfind(stopped)) << "one summary, from the first process:\n" << full.out;
}

// A device is written, not cut back: /dev/null takes the summary and the chart and the
// study ends well.
TEST(StudyCommandTest, OutputsToADeviceAreWritten) {
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  const auto result = RunLab({"study", "study.toml", "--csv", "/dev/null", "--plot", "/dev/null"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("cannot write"), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("success (95 % CI)"), std::string::npos) << result.out;
}

// A finished study on read-only media (here a folder and files without write permission;
// as root, whom permissions do not bind, gep-lab runs as the user nobody) is summed up from
// its database as it is; a database with a run missing is refused with the system's reason.
TEST(StudyCommandTest, AFinishedStudyIsSummedUpFromADatabaseThatCannotBeWritten) {
  const std::optional<std::string> unprivileged = gep::testing::UnprivilegedLauncher();
  if (!unprivileged) GTEST_SKIP() << "running as root without setpriv to drop privileges";
  const std::string& launcher = *unprivileged;
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  const auto first = RunLab({"study", "study.toml"}, dir);
  ASSERT_EQ(first.status, 0) << first.err;
  std::filesystem::copy_file(dir / "study.sqlite", dir / "partial.sqlite");
  gep::lab::SqliteConnection(dir / "partial.sqlite", 1000).Execute("DELETE FROM runs WHERE configuration = 1 AND seed = 2");
  namespace fs = std::filesystem;
  const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const char* name : {"study.toml", "study.sqlite", "partial.sqlite"}) fs::permissions(dir / name, readable);
  fs::permissions(dir.path(), readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);

  const auto summed = RunLab({"study", "study.toml"}, dir, "", launcher);
  const auto partial = RunLab({"study", "study.toml", "--db", "partial.sqlite"}, dir, "", launcher);
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(summed.status, 0) << summed.err;
  EXPECT_EQ(summed.out, first.out);
  EXPECT_EQ(partial.status, 2);
  EXPECT_EQ(partial.err, "gep-lab: cannot write the study database partial.sqlite: Permission denied; 1 run is "
                         "missing, which it cannot take\n");
  EXPECT_EQ(partial.out, "");
}

// After the study file is edited, the refusal of the database names the first setting
// that changed, with its value before and after.
TEST(StudyCommandTest, TheRefusalOfAnotherStudyNamesTheFirstDifference) {
  const TempDir dir;
  Write(dir / "study.toml", SmallStudy);
  ASSERT_EQ(RunLab({"study", "study.toml"}, dir).status, 0);
  std::string edited = SmallStudy;
  edited.replace(edited.find("generations = 20"), 16, "generations = 30");
  Write(dir / "study.toml", edited);
  const auto refused = RunLab({"study", "study.toml"}, dir);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "gep-lab: study.sqlite holds the results of another study (study.toml; first difference, "
                         "configuration 0: \"generations = 20\" there, \"generations = 30\" here); use another --db "
                         "path or remove it\n");
}

TEST(StudyTransferTest, RunsAndTasksComeOutAsTheyWentIn) {
  std::vector<StudyRun> runs(3);
  runs[0] = {0, 7, {RunEnding::MaximumFitness, 12, 200.0, "+a*aa"}, 0.0015};
  runs[1] = {5, 4'294'967'295u, {RunEnding::GenerationLimit, 100, 199.99999999999997, ""}, 0.25};
  runs[2] = {1, 0, {RunEnding::Extinction, 1, 0.0, std::string(91, 'a')}, 1e-9};
  runs[0].outcome.evaluations = 123'456'789'012;
  runs[0].verdict = gep::lab::ModelVerdict{0.9990000000000001, 21, false, true};
  runs[1].verdict = gep::lab::ModelVerdict{std::nullopt, 3, true, false};
  const std::vector<StudyRun> back = gep::lab::UnpackRuns(gep::lab::PackRuns(runs));
  ASSERT_EQ(back.size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_TRUE(back[i].SameResult(runs[i])) << i;
    EXPECT_EQ(back[i].seconds, runs[i].seconds) << i;
    EXPECT_EQ(back[i].outcome.evaluations, runs[i].outcome.evaluations) << i;
    EXPECT_TRUE(back[i].verdict == runs[i].verdict) << i;
  }
  const std::vector<StudyTask> tasks = {{0, 1}, {3, 4'294'967'295u}};
  EXPECT_EQ(gep::lab::UnpackTasks(gep::lab::PackTasks(tasks)), tasks);
  const std::string packed = gep::lab::PackRuns(runs);
  EXPECT_THROW(gep::lab::UnpackRuns(std::string_view(packed).substr(0, packed.size() - 1)), gep::lab::TransferError);
}

// A study of gep's generator against PCG32 on data whose first population is drawn again
// thousands of times per run: the summary warns of gep's seeds that gave the same run,
// whose rows store the same end state, and not of PCG32's.
TEST(StudyCommandTest, TheSummaryWarnsOfSeedsThatGaveTheSameRun) {
  const TempDir dir;
  std::ofstream(dir / "eight.csv") << "a,y\n1,8\n";
  Write(dir / "study.toml",
        "seeds = \"1..1000\"\ncases = \"eight.csv\"\nselection_range = 0.01\ngenerations = 1\npopulation = 2\n"
        "genes = 2\nhead = 3\nis_element_lengths = [1]\nris_element_lengths = [1]\n"
        "[vary]\ngenerator = [\"gep\", \"pcg32\"]\n");
  const auto result = RunLab({"study", "study.toml"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Warning: generator \"gep\": 994 distinct runs of 1000; seed 362 gave the same run as "
                            "seed 303"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("Warning: generator \"pcg32\""), std::string::npos) << result.out;
  const Study study = ReadStudyFile(dir / "study.toml");
  const auto runs = StoredRuns(dir / "study.sqlite", study);
  ASSERT_EQ(runs.size(), 2000u);
  EXPECT_EQ(runs[302].seed, 303u);
  EXPECT_EQ(runs[302].outcome.endState, runs[361].outcome.endState);
  EXPECT_NE(runs[302].outcome.endState, 0u);
}

}  // namespace
