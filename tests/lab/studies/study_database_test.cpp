// The results of a study in SQLite: rows stored and read back exactly, the missing runs
// of a study started again, duplicates left out, the database of another study or a
// file that is none refused, and a writer killed at any moment leaving a sound database.

#include "lab/studies/study_database.h"

#include <fcntl.h>
#include <pwd.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "lab/studies/sqlite_connection.h"
#include "test_files.h"

namespace gep::lab {
// Lets gtest print a StudyTask as "configuration/seed" in failure messages, such as when vectors
// of tasks differ. It sits in gep::lab so that argument-dependent lookup finds it.
void PrintTo(const StudyTask& task, std::ostream* out) { *out << task.configuration << "/" << task.seed; }
}  // namespace gep::lab

namespace {

using gep::RunEnding;
using gep::lab::SeedRange;
using gep::lab::SqliteConnection;
using gep::lab::Study;
using gep::lab::StudyConfiguration;
using gep::lab::StudyDatabase;
using gep::lab::StudyDatabaseError;
using gep::lab::StudyRun;
using gep::lab::StudyTask;
using gep::testing::ReadFile;
using gep::testing::TempDir;
using ::testing::HasSubstr;

// The identity the database compares with the one it stores; a single extra space makes it another
// study.
const std::string Identity = "seeds 1..3; head 2 3; genes 1 2";

// A study of `heads` x 2 configurations (head outermost, genes innermost) over `seeds`.
Study MakeStudy(std::uint32_t heads, SeedRange seeds) {
  // Configuration indices follow push order, so two heads give 0 (head 2, genes 1), 1 (2, 2), 2
  // (3, 1) and 3 (3, 2).
  Study study;
  study.file = "head-genes.toml";
  study.seeds = seeds;
  study.variedKeys = {"head", "genes"};
  for (std::uint32_t head = 0; head < heads; ++head) {
    for (std::uint32_t genes = 1; genes <= 2; ++genes) {
      StudyConfiguration configuration;
      configuration.index = static_cast<std::uint32_t>(study.configurations.size());
      configuration.variedValues = {std::to_string(head + 2), std::to_string(genes)};
      configuration.setup.settings.headLength = static_cast<std::int32_t>(head + 2);
      configuration.setup.settings.geneCount = static_cast<std::int32_t>(genes);
      study.configurations.push_back(configuration);
    }
  }
  return study;
}

// A run whose every field follows from (configuration, seed), with all three endings
// and doubles that have no short decimal form.
StudyRun MakeRun(std::uint32_t configuration, std::uint32_t seed) {
  // Because MakeRun is deterministic, a row read back can be checked against MakeRun of its own
  // key.
  StudyRun run;
  run.configuration = configuration;
  run.seed = seed;
  // seed % 3 picks the ending. For example, seed 3 ends at maximum fitness with 3 % 50 + 1 = 4
  // generations, and seed 2 ends by extinction with 2 % 7 + 1 = 3.
  switch (seed % 3) {
    case 0:
      run.outcome = {RunEnding::MaximumFitness, static_cast<std::int32_t>(seed % 50 + 1), 200.0, "+*aa-a/aa"};
      break;
    case 1:
      // Subtracting the configuration makes the fitness differ between configurations of the same
      // seed.
      run.outcome = {RunEnding::GenerationLimit, 100, 199.99999999999997 - configuration, "*a+aa"};
      break;
    default:
      run.outcome = {RunEnding::Extinction, static_cast<std::int32_t>(seed % 7 + 1), 0.0, "a"};
  }
  // The seed is appended, so programs of different seeds differ as text.
  run.outcome.bestProgram += std::to_string(seed);
  // 1 / (seed + 3) has no exact binary form for any seed, which tests the round trip of seconds.
  run.seconds = 1.0 / (seed + 3.0) + configuration;
  return run;
}

// Tasks come configuration by configuration, seeds ascending within each; the tests expect
// MissingTasks and Runs in this same order.
std::vector<StudyTask> AllTasks(const Study& study) {
  std::vector<StudyTask> tasks;
  for (const StudyConfiguration& configuration : study.configurations) {
    // A 64-bit counter, so that `seed <= last` ends even when `last` is the largest 32-bit value.
    for (std::uint64_t seed = study.seeds.first; seed <= study.seeds.last; ++seed) {
      tasks.push_back({configuration.index, static_cast<std::uint32_t>(seed)});
    }
  }
  return tasks;
}

// Equal in every field, the doubles bit for bit.
void ExpectSameRow(const StudyRun& actual, const StudyRun& expected) {
  const std::string key = std::to_string(expected.configuration) + "/" + std::to_string(expected.seed);
  EXPECT_TRUE(actual.SameResult(expected)) << key << ": " << actual.outcome.bestProgram;
  // Comparing bits also separates values that == treats as equal, such as 0.0 and -0.0, and
  // accepts equal NaNs that == would reject.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.outcome.bestFitness), std::bit_cast<std::uint64_t>(expected.outcome.bestFitness))
      << key;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.seconds), std::bit_cast<std::uint64_t>(expected.seconds)) << key;
}

// Each expected row is rebuilt with MakeRun, so this only fits rows added unchanged from MakeRun.
// The size ASSERT returns from this helper, not from the calling test.
void ExpectRows(const std::vector<StudyRun>& actual, const std::vector<StudyTask>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ExpectSameRow(actual[i], MakeRun(expected[i].configuration, expected[i].seed));
}

// A fresh connection runs SQLite's own check, whose single result is "ok" for a sound file.
std::string IntegrityCheck(const std::filesystem::path& path) {
  SqliteConnection connection(path, 1000);
  return connection.QueryText("PRAGMA integrity_check");
}

TEST(StudyDatabaseTest, StoresRowsAndReadsThemBackAfterReopening) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(2, {1, 3});  // 4 configurations x 3 seeds
  // Added out of key order; Runs must return them sorted by (configuration, seed).
  const std::vector<StudyTask> added = {{2, 3}, {0, 2}, {3, 1}, {0, 1}, {2, 1}};
  {
    StudyDatabase database(path, study, Identity);
    // A new database misses every task: 4 configurations × 3 seeds = 12.
    EXPECT_EQ(database.MissingTasks(), AllTasks(study));
    for (const StudyTask& task : added) database.Add(MakeRun(task.configuration, task.seed));
    // Gathered rows count before they are committed.
    ExpectRows(database.Runs(), {{0, 1}, {0, 2}, {2, 1}, {2, 3}, {3, 1}});
  }  // the destructor commits
  const StudyDatabase reopened(path, study, Identity);
  ExpectRows(reopened.Runs(), {{0, 1}, {0, 2}, {2, 1}, {2, 3}, {3, 1}});
  // The 12 tasks less the 5 added leave 7 missing, again in study order.
  const std::vector<StudyTask> missing = {{0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {3, 2}, {3, 3}};
  EXPECT_EQ(reopened.MissingTasks(), missing);
  EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(StudyDatabaseTest, RecordsTheStudyAndItsConfigurations) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  { const StudyDatabase database(path, MakeStudy(2, {1, 3}), Identity); }
  SqliteConnection connection(path, 1000);
  EXPECT_EQ(connection.QueryText("SELECT identity || ' | ' || file FROM study"), Identity + " | head-genes.toml");
  // Ordered by configuration and then by position in variedKeys, which should reproduce
  // MakeStudy's values head first.
  EXPECT_EQ(connection.QueryText("SELECT group_concat(key || '=' || value, ' ') FROM "
                                 "(SELECT key, value FROM configurations ORDER BY configuration, position)"),
            "head=2 genes=1 head=2 genes=2 head=3 genes=1 head=3 genes=2");
}

TEST(StudyDatabaseTest, StoresTheRunsAsColumnsThatQueriesCanUse) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  {
    StudyDatabase database(path, MakeStudy(1, {1, 3}), Identity);
    // One head gives configurations 0 and 1, so these rows belong to configuration 1.
    for (std::uint32_t seed = 1; seed <= 3; ++seed) database.Add(MakeRun(1, seed));
  }
  SqliteConnection connection(path, 1000);
  // Seed 1 ends at the generation limit (100 listed), seed 2 by extinction (3 listed), and seed 3
  // at maximum fitness with 4 listed and success generation 3. Only that last ending has a success
  // generation; the others read 'none' for NULL.
  EXPECT_EQ(connection.QueryText("SELECT group_concat(seed || ':' || ending || ':' || generations_listed || ':' || "
                                 "ifnull(success_generation, 'none'), ' ') FROM runs"),
            "1:generation limit:100:none 2:extinction:3:none 3:maximum fitness:4:3");
}

TEST(StudyDatabaseTest, DoublesRoundTripBitForBit) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  // Extremes and values without a short decimal form: the smallest subnormal, the largest finite,
  // infinity and the neighbour of 2.0.
  const std::vector<double> values = {199.99999999999997,
                                      0.1,
                                      200.0,
                                      1e300,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::infinity(),
                                      std::nextafter(2.0, 3.0)};
  const Study study = MakeStudy(1, {1, static_cast<std::uint32_t>(values.size())});
  std::vector<StudyRun> expected;
  for (std::uint32_t i = 0; i < values.size(); ++i) {
    StudyRun run = MakeRun(0, i + 1);
    run.outcome.bestFitness = values[i];
    // The list is taken in reverse for seconds, so each row pairs two different values.
    run.seconds = values[values.size() - 1 - i];
    expected.push_back(run);
  }
  {
    StudyDatabase database(path, study, Identity);
    for (const StudyRun& run : expected) database.Add(run);
  }
  const auto runs = StudyDatabase(path, study, Identity).Runs();
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) ExpectSameRow(runs[i], expected[i]);
}

// The first row of a key is kept whether the duplicate comes in the same batch, after a commit, or
// after the database is reopened.
TEST(StudyDatabaseTest, KeepsTheFirstRowOfARunAddedTwice) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  StudyRun other = MakeRun(0, 2);
  other.outcome.bestProgram = "another";
  other.seconds = 9.0;
  {
    StudyDatabase database(path, study, Identity);
    database.Add(MakeRun(0, 2));
    database.Add(other);  // in the same batch
    ExpectRows(database.Runs(), {{0, 2}});
    database.Commit();
    database.Add(other);  // in a later one
    database.Add(MakeRun(1, 1));
    ExpectRows(database.Runs(), {{0, 2}, {1, 1}});
  }
  StudyDatabase reopened(path, study, Identity);
  reopened.Add(other);  // by a later opening
  reopened.Commit();
  ExpectRows(reopened.Runs(), {{0, 2}, {1, 1}});
  // The count on the raw table shows that the duplicates were not stored beside the first row.
  EXPECT_EQ(SqliteConnection(path, 1000).QueryText("SELECT count(*) FROM runs"), "2");
}

TEST(StudyDatabaseTest, CommitsInBatchesOfRowsOrTime) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 5000});
  // The rows arrive at the moment the writer opened, however long adding them takes on a
  // busy machine: only their number is due.
  const auto opened = StudyDatabase::Clock::now();
  // The reader is a second opening of the same file, so it sees committed rows only.
  StudyDatabase writer(path, study, Identity);
  const StudyDatabase reader(path, study, Identity);
  // Every row is stamped with the opening time, so the time rule never fires and only the row
  // count can cause a commit: CommitRows - 1 rows are still uncommitted.
  for (std::uint32_t seed = 1; seed < StudyDatabase::CommitRows; ++seed) writer.Add(MakeRun(0, seed), opened);
  EXPECT_EQ(reader.Runs().size(), 0u);
  // The row that brings the batch to CommitRows commits it.
  writer.Add(MakeRun(0, StudyDatabase::CommitRows), opened);
  EXPECT_EQ(reader.Runs().size(), StudyDatabase::CommitRows);

  writer.Add(MakeRun(1, 1), opened);
  // One row pending, at the opening time, is not due yet.
  writer.CommitIfDue(opened);
  EXPECT_EQ(reader.Runs().size(), StudyDatabase::CommitRows);
  // A full CommitInterval later, it is.
  writer.CommitIfDue(StudyDatabase::Clock::now() + StudyDatabase::CommitInterval);
  EXPECT_EQ(reader.Runs().size(), StudyDatabase::CommitRows + 1);
}

TEST(StudyDatabaseTest, RefusesTheDatabaseOfAnotherStudyAndLeavesItAlone) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  {
    StudyDatabase database(path, study, Identity);
    database.Add(MakeRun(0, 1));
  }
  try {
    // The identity differs by one trailing space, which is enough for it to be refused.
    StudyDatabase database(path, study, Identity + " ");
    FAIL() << "another identity was accepted";
  } catch (const StudyDatabaseError& error) {
    // The message names the file, both identities and what to do about it.
    EXPECT_EQ(std::string(error.what()), path.string() +
                                             " holds the results of another study (head-genes.toml; first difference, "
                                             "\"" + Identity + "\" there, \"" + Identity +
                                             " \" here); use another --db path or remove it");
  }
  // Opening with the right identity still finds the earlier row, so the refusal changed nothing.
  ExpectRows(StudyDatabase(path, study, Identity).Runs(), {{0, 1}});
}

// A row that the study cannot have (another configuration, a seed outside its range) was
// not written by it: the database is refused as damaged, and left as it is.
TEST(StudyDatabaseTest, RefusesARowOfAConfigurationOrSeedTheStudyDoesNotHave) {
  const Study study = MakeStudy(1, {1, 3});
  // One head has configurations 0 and 1 and seeds 1 ... 3, so configuration 2, configuration -1,
  // seed 4 and seed 0 each lie outside the study.
  const std::pair<std::int64_t, std::int64_t> strangers[] = {{2, 1}, {-1, 1}, {0, 4}, {0, 0}};
  for (const auto& [configuration, seed] : strangers) {
    // A fresh folder for each stranger, so each database holds one good row and one foreign row.
    const TempDir dir;
    const auto path = dir / "results.sqlite";
    // The temporary database is destroyed at the end of the statement, which commits the row.
    StudyDatabase(path, study, Identity).Add(MakeRun(0, 1));
    // The stored row is copied under the stranger's key, bypassing StudyDatabase.
    SqliteConnection(path, 1000).Execute(
        "INSERT INTO runs SELECT " + std::to_string(configuration) + ", " + std::to_string(seed) +
        ", generations_listed, best_fitness, ending, success_generation, best_program, seconds, end_state, "
        "training_rmse, training_r2, heldout_rmse, heldout_r2, evaluations, test_r2, model_size, symbolic_solution, "
        "accuracy_solution FROM runs");
    try {
      StudyDatabase database(path, study, Identity);
      ADD_FAILURE() << "a row of configuration " << configuration << ", seed " << seed << " was accepted";
    } catch (const StudyDatabaseError& error) {
      EXPECT_EQ(std::string(error.what()), path.string() + " is not a study database or is damaged (a run of configuration " +
                                               std::to_string(configuration) + " and seed " + std::to_string(seed) +
                                               ", which the study does not have)");
    }
    // Both rows are still present: the refusal removed nothing.
    EXPECT_EQ(SqliteConnection(path, 1000).QueryText("SELECT count(*) FROM runs"), "2");
  }
}

// A path that is no study database to write: what is there before, and the words the
// refusal must hold besides the path.
struct RefusedPath {
  std::string name;
  // Builds what lies at the path inside the test folder and returns the path to open.
  std::function<std::filesystem::path(const TempDir&)> make;
  // Text that the error message must contain besides the path.
  std::string reason;
};

// Lets gtest name each case by its `name`.
void PrintTo(const RefusedPath& refused, std::ostream* out) { *out << refused.name; }

class RefusedPathTest : public ::testing::TestWithParam<RefusedPath> {};

TEST_P(RefusedPathTest, RefusesWithThePathAndTheReason) {
  const TempDir dir;
  const auto path = GetParam().make(dir);
  // The bytes are read before opening, so any change the refused opening makes can be seen.
  const std::string before = std::filesystem::is_regular_file(path) ? ReadFile(path) : "";
  try {
    StudyDatabase database(path, MakeStudy(1, {1, 3}), Identity);
    FAIL() << "accepted";
  } catch (const StudyDatabaseError& error) {
    EXPECT_THAT(error.what(), HasSubstr(path.string()));
    EXPECT_THAT(error.what(), HasSubstr(GetParam().reason));
  }
  // For a folder or an absent path there are no bytes to compare.
  if (std::filesystem::is_regular_file(path)) {
    EXPECT_EQ(ReadFile(path), before) << "the file was changed";
  }
}

std::filesystem::path WriteText(const TempDir& dir, const std::string& text) {
  std::ofstream(dir / "results.sqlite", std::ios::binary) << text;
  return dir / "results.sqlite";
}

// A study database of a few thousand rows, one of whose table pages is then overwritten.
std::filesystem::path DamagedDatabase(const TempDir& dir) {
  const auto path = dir / "results.sqlite";
  {
    StudyDatabase database(path, MakeStudy(1, {1, 3000}), Identity);
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) database.Add(MakeRun(0, seed));
  }
  // Opened for reading and writing so that the file is not truncated.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  // 4096 is SQLite's default page size, so the write lands 100 bytes into the seventh page.
  file.seekp(4096 * 6 + 100);
  file << std::string(2000, '\x7f');
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(
        RefusedPath{"MissingFolder", [](const TempDir& dir) { return dir / "missing" / "results.sqlite"; },
                    "No such file or directory"},
        RefusedPath{"Folder", [](const TempDir& dir) { return dir.path(); }, "Is a directory"},
        RefusedPath{"TextFile",
                    [](const TempDir& dir) { return WriteText(dir, std::string(600, 'x') + "\nnot a database\n"); },
                    "is not a study database or is damaged"},
        RefusedPath{"OtherDatabase",
                    [](const TempDir& dir) {
                      // A valid SQLite file that holds an unrelated table.
                      SqliteConnection(dir / "results.sqlite", 1000).Execute("CREATE TABLE notes (text TEXT)");
                      return dir / "results.sqlite";
                    },
                    "is not a study database or is damaged"},
        RefusedPath{"DamagedDatabase", DamagedDatabase, "is not a study database or is damaged"}),
    [](const auto& info) { return info.param.name; });

// An empty file is opened as a new database rather than refused.
TEST(StudyDatabaseTest, TakesAnEmptyFileAsANewDatabase) {
  const TempDir dir;
  const auto path = WriteText(dir, "");
  StudyDatabase(path, MakeStudy(1, {1, 2}), Identity).Add(MakeRun(1, 2));
  ExpectRows(StudyDatabase(path, MakeStudy(1, {1, 2}), Identity).Runs(), {{1, 2}});
}

// Runs `body` in a forked child, as the user nobody when this is root, and returns the
// text it gave; nullopt when the child could not become nobody.
std::optional<std::string> InUnprivilegedChild(const std::function<std::string()>& body) {
  // Root passes permission checks, so a refusal would never happen; when running as root, the
  // child gives up root for nobody.
  std::optional<std::pair<uid_t, gid_t>> nobody;
  if (::geteuid() == 0) {
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr) return std::nullopt;
    nobody = {entry->pw_uid, entry->pw_gid};
  }
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  // `body` runs in its own process, so its changed user and any state it leaves never reach the
  // test process.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // setgroups and setgid come before setuid, because once root is given up the groups can no
    // longer change. Exit status 3 marks this failure.
    if (nobody && (::setgroups(0, nullptr) != 0 || ::setgid(nobody->second) != 0 || ::setuid(nobody->first) != 0)) {
      _exit(3);
    }
    const std::string text = body();
    const bool written = ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // _exit leaves without running the test process's exit handlers in the child.
    _exit(written ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  // The parent has closed its write end, so read returns 0 once the child ends. The parent reads
  // before waitpid, so a child with more text than the pipe holds is not left blocked.
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    // A read interrupted by a signal is retried; any other error stops the loop.
    if (n < 0 && errno != EINTR) break;
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Only status 3 means the child could not become nobody; any other status returns what was read.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return std::nullopt;
  return text;
}

// An existing database that may only be read and misses runs, and a new one in a folder
// that may only be read: both refused at once, with the system's reason.
TEST(StudyDatabaseTest, RefusesAFileOrFolderItMayNotWrite) {
  const TempDir dir;
  const auto readOnlyFile = dir / "results.sqlite";
  const auto locked = dir / "locked";
  // One head gives 2 × 3 = 6 tasks, which is the "6 runs are missing" in the message below.
  const Study study = MakeStudy(1, {1, 3});
  { const StudyDatabase database(readOnlyFile, study, Identity); }
  std::filesystem::create_directories(locked);
  using std::filesystem::perms;
  const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
  std::filesystem::permissions(readOnlyFile, readOnly);
  // Read and execute only: the folder can be entered, but no file can be created in it.
  std::filesystem::permissions(locked, readOnly | perms::owner_exec | perms::group_exec | perms::others_exec);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {readOnlyFile, "cannot write the study database " + readOnlyFile.string() +
                         ": Permission denied; 6 runs are missing, which it cannot take"},
      {locked / "results.sqlite",
       "cannot open the study database " + (locked / "results.sqlite").string() + ": Permission denied"},
  };
  for (const auto& [where, message] : cases) {
    const std::filesystem::path& path = where;  // a variable the lambda can capture
    const auto refusal = InUnprivilegedChild([&] {
      try {
        StudyDatabase database(path, study, Identity);
        return std::string("opened");
      } catch (const StudyDatabaseError& error) {
        return std::string(error.what());
      }
    });
    // Without a way to drop root, the test skips rather than expecting a refusal that root would
    // never get.
    if (!refusal) GTEST_SKIP() << "running as root with no user nobody to become";
    EXPECT_EQ(*refusal, message);
  }
  // Gives the owner full rights to the folder again.
  std::filesystem::permissions(locked, perms::owner_all);
}

// A child that adds the missing rows of the study one by one, committing every 100 and
// telling after each commit how many rows it has committed.
pid_t StartWriter(const std::filesystem::path& path, const Study& study, int reportEnd, int otherEnd) {
  const pid_t child = ::fork();
  // The parent returns at once with the child's id; everything below runs only in the child.
  if (child != 0) return child;
  ::close(otherEnd);
  try {
    StudyDatabase database(path, study, Identity);
    // The count of rows committed so far, sent to the parent as raw 8-byte values.
    std::uint64_t added = 0;
    for (const StudyTask& task : database.MissingTasks()) {
      database.Add(MakeRun(task.configuration, task.seed));
      if (++added % 100 == 0) {
        database.Commit();
        // The count is sent only after the commit has returned, so each reported count is already
        // stored.
        if (::write(reportEnd, &added, sizeof added) != sizeof added) _exit(1);
      }
    }
    database.Commit();
  } catch (...) {
    // Any failure ends the child with status 1, so an exception never unwinds into the test
    // framework's code in the child.
    _exit(1);
  }
  _exit(0);
}

TEST(StudyDatabaseTest, AWriterKilledAtAnyMomentLeavesASoundDatabase) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  // 2 × 200000 tasks, far more than a writer can finish before it is killed.
  const Study study = MakeStudy(1, {1, 200000});
  const auto all = AllTasks(study);
  std::size_t stored = 0;
  // Each round reopens the same file; the new writer takes only what is missing and is killed
  // after a longer delay.
  for (const int delayUs : {0, 300, 1000, 2500, 6000}) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = StartWriter(path, study, pipeEnds[1], pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::uint64_t committed = 0;
    // This read blocks until the first report, so the kill comes after at least 100 rows are
    // committed.
    ASSERT_EQ(::read(pipeEnds[0], &committed, sizeof committed), static_cast<ssize_t>(sizeof committed))
        << "the writer stopped before its first commit";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The kill closed the child's write end, so the remaining reports can be drained until end of
    // file; the last of them is the highest committed count.
    for (std::uint64_t later; ::read(pipeEnds[0], &later, sizeof later) == sizeof later;) committed = later;
    ::close(pipeEnds[0]);
    // A writer that had finished or failed would show an exit status instead.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill";

    ASSERT_EQ(IntegrityCheck(path), "ok") << "after a kill " << delayUs << " us into the writing";
    const StudyDatabase database(path, study, Identity);
    const auto runs = database.Runs();
    // Each round must keep at least the earlier rows plus the rows this round reported as
    // committed.
    EXPECT_GE(runs.size(), stored + committed) << "committed rows were lost";
    for (std::size_t i = 0; i < runs.size(); ++i) {
      ExpectSameRow(runs[i], MakeRun(runs[i].configuration, runs[i].seed));
      if (i == 0) continue;
      const StudyTask previous{runs[i - 1].configuration, runs[i - 1].seed}, current{runs[i].configuration, runs[i].seed};
      // Strictly increasing keys rule out both disorder and duplicates.
      ASSERT_LT(previous, current) << "out of order or duplicated";
    }
    // The writer adds in study order, so what it committed is the start of every task.
    ASSERT_EQ(database.MissingTasks(), std::vector<StudyTask>(all.begin() + static_cast<std::ptrdiff_t>(runs.size()), all.end()));
    stored = runs.size();
  }
  // Together with the next check, some rows were stored but not all, so every kill interrupted
  // real work.
  EXPECT_GT(stored, 0u);
  EXPECT_LT(stored, all.size());
}

}  // namespace

namespace {

// A new database that another connection is writing to (its first transaction still
// open, before the file is in the study's journal mode): the opener waits for it rather
// than being told at once that the database is locked.
TEST(StudyDatabaseTest, WaitsForAnotherWriterOfANewFile) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  // A raw connection that takes the write lock on the new file and holds it.
  SqliteConnection other(path, 1000);
  other.Execute("BEGIN IMMEDIATE");
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Execute("COMMIT");
  });
  // ADD_FAILURE rather than FAIL, so the join below still runs; a joinable std::thread destroyed
  // at the end of the test would call std::terminate.
  try {
    StudyDatabase(path, study, Identity).Add(MakeRun(0, 2));
  } catch (const StudyDatabaseError& error) {
    ADD_FAILURE() << error.what();
  }
  release.join();
  // After the other transaction commits, the waiting opener's row is stored.
  ExpectRows(StudyDatabase(path, study, Identity).Runs(), {{0, 2}});
}

// A database stored before runs kept the generator's end state (layout 1) gets the
// column when it is opened for writing: its rows stay as they were, without a state,
// and rows added from then on keep theirs.
// The columns of the evaluation count and the verdict, which the layouts before 4 lack.
constexpr const char* DropVerdictColumns =
    "ALTER TABLE runs DROP COLUMN evaluations; ALTER TABLE runs DROP COLUMN test_r2; "
    "ALTER TABLE runs DROP COLUMN model_size; ALTER TABLE runs DROP COLUMN symbolic_solution; "
    "ALTER TABLE runs DROP COLUMN accuracy_solution; ";
// The columns of the best programs' fit, which the layouts before 3 lack.
constexpr const char* DropFitColumns =
    "ALTER TABLE runs DROP COLUMN training_rmse; ALTER TABLE runs DROP COLUMN training_r2; "
    "ALTER TABLE runs DROP COLUMN heldout_rmse; ALTER TABLE runs DROP COLUMN heldout_r2; "
    "ALTER TABLE runs DROP COLUMN evaluations; ALTER TABLE runs DROP COLUMN test_r2; "
    "ALTER TABLE runs DROP COLUMN model_size; ALTER TABLE runs DROP COLUMN symbolic_solution; "
    "ALTER TABLE runs DROP COLUMN accuracy_solution; ";

// The table of runs of layout 4, which allowed no ending by a budget.
constexpr const char* OldRunsTable = R"sql(
CREATE TABLE runs (
  configuration INTEGER NOT NULL, seed INTEGER NOT NULL, generations_listed INTEGER NOT NULL,
  best_fitness REAL NOT NULL,
  ending TEXT NOT NULL CHECK (ending IN ('maximum fitness', 'generation limit', 'extinction')),
  success_generation INTEGER CHECK ((success_generation IS NOT NULL) = (ending = 'maximum fitness')),
  best_program TEXT NOT NULL, seconds REAL NOT NULL, end_state INTEGER, training_rmse REAL, training_r2 REAL,
  heldout_rmse REAL, heldout_r2 REAL, evaluations INTEGER, test_r2 REAL, model_size INTEGER,
  symbolic_solution INTEGER, accuracy_solution INTEGER, PRIMARY KEY (configuration, seed)
) WITHOUT ROWID;
)sql";

TEST(StudyDatabaseTest, ADatabaseOfTheSecondLayoutIsGivenTheFitColumnsAndKeepsItsRows) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  // Fit figures in both pairs, so it can be seen that the downgrade drops them.
  StudyRun fitted = MakeRun(0, 1);
  fitted.fit = {gep::lab::FitFigures{0.5, 0.75}, gep::lab::FitFigures{2.0, -15.0}};
  {
    StudyDatabase database(path, study, Identity);
    database.Add(fitted);
    database.Add(MakeRun(1, 2));
  }
  // Removes the fit and verdict columns and marks the file as layout 2.
  SqliteConnection(path, 1000).Execute(std::string(DropFitColumns) + "PRAGMA user_version = 2");
  EXPECT_TRUE(StudyDatabase(path, study, Identity).Runs()[0].fit == gep::lab::ProgramFit{}) << "no figures kept";
  StudyRun later = MakeRun(0, 3);
  later.fit = {gep::lab::FitFigures{0.125, 1.0}, std::nullopt};
  StudyDatabase(path, study, Identity).Add(later);
  // Opening for writing brings the layout up to 5.
  EXPECT_EQ(SqliteConnection(path, 1000).QueryText("PRAGMA user_version"), "5");
  const auto runs = StudyDatabase(path, study, Identity).Runs();
  ASSERT_EQ(runs.size(), 3u);
  ExpectSameRow(runs[0], MakeRun(0, 1));
  EXPECT_TRUE(runs[0].fit == gep::lab::ProgramFit{}) << "an earlier row keeps no figures";
  // In key order, (0, 3) comes second, between (0, 1) and (1, 2).
  EXPECT_TRUE(runs[1].fit == later.fit) << "exact, the held-out pair NULL";
  // Two older rows without figures, plus one new row whose held-out pair is nullopt.
  EXPECT_EQ(SqliteConnection(path, 1000).QueryText("SELECT count(*) FROM runs WHERE heldout_rmse IS NULL"), "3");
}

TEST(StudyDatabaseTest, TheFitOfEachRunIsStoredExactly) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 2});
  StudyRun run = MakeRun(0, 1);
  // 0.1 + 0.2 is not 0.3, 103 / 107 has no short form, and there are extremes of both signs.
  run.fit = {gep::lab::FitFigures{0.1 + 0.2, 103.0 / 107.0}, gep::lab::FitFigures{1e-300, -1e300}};
  StudyDatabase(path, study, Identity).Add(run);
  const auto runs = StudyDatabase(path, study, Identity).Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].fit == run.fit);
}

TEST(StudyDatabaseTest, ADatabaseOfTheFirstLayoutIsGivenEndStatesAndKeepsItsRows) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  {
    StudyDatabase database(path, study, Identity);
    database.Add(MakeRun(0, 1));
    database.Add(MakeRun(1, 2));
  }
  // Also removes end_state, which layout 1 lacks.
  SqliteConnection(path, 1000).Execute(std::string("ALTER TABLE runs DROP COLUMN end_state; ") + DropFitColumns +
                                       "PRAGMA user_version = 1");
  StudyRun later = MakeRun(0, 3);
  // SQLite's INTEGER is signed 64-bit, so this value must be stored in a form that keeps every
  // bit.
  later.outcome.endState = 0xFEDCBA9876543210ull;  // above the largest signed 64-bit number
  StudyDatabase(path, study, Identity).Add(later);
  EXPECT_EQ(SqliteConnection(path, 1000).QueryText("PRAGMA user_version"), "5");
  const auto runs = StudyDatabase(path, study, Identity).Runs();
  ASSERT_EQ(runs.size(), 3u);
  ExpectSameRow(runs[0], MakeRun(0, 1));
  // In key order, (0, 3) is the second row.
  EXPECT_EQ(runs[1].outcome.endState, later.outcome.endState) << "kept to the last bit";
  ExpectSameRow(runs[2], MakeRun(1, 2));
}

// A run of a study over problems keeps its evaluation count and its verdict exactly; a
// run of another study keeps none.
TEST(StudyDatabaseTest, TheVerdictAndEvaluationsOfEachRunAreStoredExactly) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  StudyRun judged = MakeRun(0, 1);
  judged.outcome.evaluations = 1'234'567'890'123;
  judged.verdict = gep::lab::ModelVerdict{103.0 / 107.0, 17, true, false};
  StudyRun withoutR2 = MakeRun(0, 2);
  // A verdict whose R² is nullopt, to check that NULL comes back as nullopt.
  withoutR2.verdict = gep::lab::ModelVerdict{std::nullopt, 1, false, true};
  StudyRun plain = MakeRun(1, 3);
  // An evaluation count without a verdict: the count is kept and the verdict stays empty.
  plain.outcome.evaluations = 5000;
  {
    StudyDatabase database(path, study, Identity);
    for (const StudyRun& run : {judged, withoutR2, plain}) database.Add(run);
  }
  const auto runs = StudyDatabase(path, study, Identity).Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].outcome.evaluations, judged.outcome.evaluations);
  EXPECT_TRUE(runs[0].verdict == judged.verdict);
  EXPECT_TRUE(runs[1].verdict == withoutR2.verdict);
  EXPECT_FALSE(runs[2].verdict.has_value());
  EXPECT_EQ(runs[2].outcome.evaluations, 5000);
  // With three rows each sum is at most 3, so 11 means exactly one true value in each of the two
  // columns.
  EXPECT_EQ(SqliteConnection(path, 1000).QueryText("SELECT sum(symbolic_solution) + 10 * sum(accuracy_solution) FROM runs"),
            "11");
}

// A database of layout 3 gets the columns of the evaluation count and the verdict; its
// rows keep what they had and have neither.
TEST(StudyDatabaseTest, ADatabaseOfTheThirdLayoutIsGivenTheVerdictColumnsAndKeepsItsRows) {
  const TempDir dir;
  const auto path = dir / "results.sqlite";
  const Study study = MakeStudy(1, {1, 3});
  StudyRun fitted = MakeRun(0, 1);
  fitted.fit = {gep::lab::FitFigures{0.5, 0.75}, gep::lab::FitFigures{2.0, -15.0}};
  StudyDatabase(path, study, Identity).Add(fitted);
  // Removes only the verdict columns and marks the file as layout 3, so the fit figures stay.
  SqliteConnection(path, 1000).Execute(std::string(DropVerdictColumns) + "PRAGMA user_version = 3");
  StudyRun later = MakeRun(0, 3);
  later.verdict = gep::lab::ModelVerdict{0.5, 3, false, false};
  StudyDatabase(path, study, Identity).Add(later);
  EXPECT_EQ(SqliteConnection(path, 1000).QueryText("PRAGMA user_version"), "5");
  const auto runs = StudyDatabase(path, study, Identity).Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].fit == fitted.fit);
  EXPECT_FALSE(runs[0].verdict.has_value());
  // A row from before the upgrade reads back with an evaluation count of 0.
  EXPECT_EQ(runs[0].outcome.evaluations, 0) << "none kept";
  EXPECT_TRUE(runs[1].verdict == later.verdict);
}


// A run ended by its budget keeps its ending and count, in a new database and in one of
// layout 4, whose table of runs only allowed the other endings and is rebuilt with its rows.
TEST(StudyDatabaseTest, RunsEndedByABudgetAreStoredInNewAndUpgradedDatabases) {
  // The same checks are run on a fresh database and on one upgraded from layout 4.
  for (const bool upgraded : {false, true}) {
    const TempDir dir;
    const auto path = dir / "results.sqlite";
    const Study study = MakeStudy(1, {1, 3});
    StudyDatabase(path, study, Identity).Add(MakeRun(0, 1));
    if (upgraded) {
      SqliteConnection old(path, 1000);
      // Puts back the layout 4 table of runs, whose CHECK allows only the three older endings, and
      // inserts the (0, 1) row into it.
      old.Execute("DROP TABLE runs; " + std::string(OldRunsTable) + "PRAGMA user_version = 4");
      old.Execute(std::string("INSERT INTO runs (configuration, seed, generations_listed, best_fitness, ending, "
                              "best_program, seconds) VALUES (0, 1, 100, 5.0, 'generation limit', '*a+aa1', 0.25)"));
    }
    StudyRun spent = MakeRun(0, 2);
    spent.outcome.ending = RunEnding::EvaluationBudget;
    spent.outcome.evaluations = 100'250;
    StudyRun timed = MakeRun(1, 3);
    timed.outcome.ending = RunEnding::TimeLimit;
    // Each run goes through its own opening, which commits when the temporary is destroyed.
    for (const StudyRun& run : {spent, timed}) StudyDatabase(path, study, Identity).Add(run);
    EXPECT_EQ(SqliteConnection(path, 1000).QueryText("PRAGMA user_version"), "5");
    const auto runs = StudyDatabase(path, study, Identity).Runs();
    ASSERT_EQ(runs.size(), 3u) << upgraded;
    // The program of (0, 1) is "*a+aa1" in both cases, so this checks that the table rebuild kept
    // the earlier row.
    EXPECT_EQ(runs[0].outcome.bestProgram, "*a+aa1") << "the earlier row is kept, upgraded " << upgraded;
    EXPECT_EQ(runs[1].outcome.ending, RunEnding::EvaluationBudget) << upgraded;
    EXPECT_EQ(runs[1].outcome.evaluations, 100'250) << upgraded;
    EXPECT_EQ(runs[2].outcome.ending, RunEnding::TimeLimit) << upgraded;
  }
}

}  // namespace
