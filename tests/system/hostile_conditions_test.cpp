// gep under hostile conditions: a console reader that goes away, a file-size limit that
// stops the report part-way, starts that share one report file, a start killed
// part-way. Afterwards every complete run in the file reads back with gep-lab show, no
// two runs are interleaved, and each start ended with the right status.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "reference_output.h"
#include "test_files.h"

namespace {

using namespace gep::system_test;
namespace fs = std::filesystem;

const std::string Incomplete = "Unable to write report.txt; the report is incomplete.\n";

ChildResult StartSeeded(int seed, const fs::path& dir, ChildOptions options = {}) {
  options.input = "report.txt\n";
  options.workingDirectory = dir;
  return RunChild({GEP_SEEDED_PATH, std::to_string(seed)}, options);
}

// The complete lines among the first `limit` bytes of `text`: what a write that stops
// at `limit` bytes leaves once the partial line is cut off.
std::string CompleteLinesWithin(const std::string& text, std::size_t limit) {
  const std::size_t lastLineEnd = text.rfind('\n', limit - 1);
  return lastLineEnd == std::string::npos ? "" : text.substr(0, lastLineEnd + 1);
}

std::uint64_t FileSize(const fs::path& path) {
  std::error_code ignored;
  const auto size = fs::file_size(path, ignored);
  return ignored ? 0 : size;
}

void WaitUntilFileHolds(const fs::path& path, std::uint64_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (FileSize(path) < bytes && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

struct Shown {
  int status = -1;
  std::string err;
  std::vector<std::string> endings;  // the first word of each run's ending, in file order
};

Shown ShowReport(const fs::path& report) {
  const auto result = RunChild({GEP_LAB_PATH, "show", report.string()});
  Shown shown{result.status, result.err, {}};
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("Ending: ");
    if (at != std::string::npos) shown.endings.push_back(line.substr(at + 8, line.find(' ', at + 8) - at - 8));
  }
  return shown;
}

// An exclusive lock on a file, taken the way gep takes it, by another program (this test).
class FileLock {
 public:
  explicit FileLock(const fs::path& file)
      : descriptor_(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + file.string());
  }
  ~FileLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  int descriptor() const { return descriptor_; }
  void Release() const {
    if (descriptor_ >= 0) ::flock(descriptor_, LOCK_UN);
  }

 private:
  int descriptor_;
};

struct Condition {
  const char* label;
  // Brings the condition about in a fresh folder: every start, in order, on report.txt.
  std::function<std::vector<ChildResult>(const fs::path&)> starts;
  std::vector<int> statuses;
  std::vector<std::string> errors;  // each start's standard error
  std::function<std::string()> report;
  std::vector<std::string> endings;

  friend void PrintTo(const Condition& condition, std::ostream* out) { *out << condition.label; }
};

constexpr std::uint64_t SizeLimit = 100'000;

const Condition Conditions[] = {
    {"ConsoleReaderGone",
     [](const fs::path& dir) { return std::vector{StartSeeded(42, dir, {.consoleReaderGone = true})}; },
     {0}, {""}, [] { return ReferenceReport(42); }, {"maximum"}},
    {"FileSizeLimitThenAStartWithout",
     [](const fs::path& dir) {
       return std::vector{StartSeeded(42, dir, {.fileSizeLimit = SizeLimit}), StartSeeded(15, dir)};
     },
     {2, 0}, {Incomplete, ""},
     [] { return CompleteLinesWithin(ReferenceReport(42), SizeLimit) + ReferenceReport(15); },
     {"incomplete", "maximum"}},
    {"FileSizeLimitInsideTheHeaderOfTheSecondStart",
     [](const fs::path& dir) {
       const auto limit = ReferenceReport(15).size() + 300;
       return std::vector{StartSeeded(15, dir), StartSeeded(42, dir, {.fileSizeLimit = limit}), StartSeeded(1, dir)};
     },
     {0, 2, 0}, {"", Incomplete, ""},
     [] { return ReferenceReport(15) + CompleteLinesWithin(ReferenceReport(42), 300) + ReferenceReport(1); },
     {"maximum", "incomplete", "generation"}},
    {"RunCutInsideItsHeaderThenAStart",
     [](const fs::path& dir) {
       WriteBytes(dir / "report.txt", FirstLines(ReferenceReport(1), 12));  // what a kill there leaves
       return std::vector{StartSeeded(15, dir)};
     },
     {0}, {""}, [] { return FirstLines(ReferenceReport(1), 12) + ReferenceReport(15); }, {"incomplete", "maximum"}},
    {"TwoStartsAtOnce",
     [](const fs::path& dir) {
       // Both start while another program holds the file, so that both are under way when
       // it is let go; the same seed twice, so that the order of the two does not matter.
       const FileLock held(dir / "report.txt");
       StartedChild first({GEP_SEEDED_PATH, "15"}, {.input = "report.txt\n", .workingDirectory = dir});
       StartedChild second({GEP_SEEDED_PATH, "15"}, {.input = "report.txt\n", .workingDirectory = dir});
       std::this_thread::sleep_for(std::chrono::milliseconds(100));
       held.Release();
       auto firstResult = first.Wait();
       return std::vector{std::move(firstResult), second.Wait()};
     },
     {0, 0}, {"", ""}, [] { return ReferenceReport(15) + ReferenceReport(15); }, {"maximum", "maximum"}},
};

class SystemHostileConditionTest : public ::testing::TestWithParam<Condition> {};

TEST_P(SystemHostileConditionTest, LeavesEveryCompleteRunReadableAndUninterleavedWithTheRightStatuses) {
  const Condition& condition = GetParam();
  const gep::testing::TempDir dir;

  const auto results = condition.starts(dir.path());

  ASSERT_EQ(results.size(), condition.statuses.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].status, condition.statuses[i]) << "start " << i + 1;
    EXPECT_EQ(results[i].err, condition.errors[i]) << "start " << i + 1;
  }
  EXPECT_TRUE(ReadFile(dir / "report.txt") == condition.report()) << "the report is not the expected runs, whole";
  const Shown shown = ShowReport(dir / "report.txt");
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.endings, condition.endings);
}

INSTANTIATE_TEST_SUITE_P(Conditions, SystemHostileConditionTest, ::testing::ValuesIn(Conditions),
                         [](const auto& info) { return std::string(info.param.label); });

// The console of a run whose console reader went away is lost, the run is not: the
// progress lines go nowhere, the report is whole and the status is that of a full run.
TEST(SystemHostileConsoleTest, TheShippingProgramPipedIntoHeadStillWritesItsWholeReport) {
  const gep::testing::TempDir dir;
  const auto result = RunChild({"/bin/sh", "-c",
                                "(echo report.txt | \"$0\"; echo $? >gep.status) | head -c 5 >/dev/null; wait",
                                GEP_PROGRAM_PATH},
                               {.workingDirectory = dir.path()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(dir / "gep.status"), "0\n");
  const Shown shown = ShowReport(dir / "report.txt");
  EXPECT_EQ(shown.status, 0) << shown.err;
  ASSERT_EQ(shown.endings.size(), 1u);
  EXPECT_NE(shown.endings[0], "incomplete");
}

// A console closed before the start (`gep >&-`) is not where the report goes: descriptor
// 1 is held by /dev/null, so the report file is never opened as standard output. (gep's
// failed prompt write already silences its console; gep-lab, which writes nothing before
// opening the report, is checked in tests/lab/cli.) The report is the run's alone.
TEST(SystemHostileConsoleTest, AConsoleClosedAtTheStartLeavesTheReportWithoutProgressLines) {
  struct Case {
    const char* label;
    const char* command;  // run by sh with $0 the program
    const char* program;
  };
  const Case cases[] = {
      {"seeded, standard output closed", "echo report.txt | \"$0\" 42 >&-", GEP_SEEDED_PATH},
      {"seeded, standard output and error closed", "echo report.txt | \"$0\" 42 >&- 2>&-", GEP_SEEDED_PATH},
      {"shipping, standard output closed", "echo report.txt | \"$0\" >&-", GEP_PROGRAM_PATH},
  };
  for (const auto& c : cases) {
    const gep::testing::TempDir dir;
    const auto result = RunChild({"/bin/sh", "-c", c.command, c.program}, {.workingDirectory = dir.path()});
    EXPECT_EQ(result.status, 0) << c.label << ": " << result.err;
    const std::string report = ReadFile(dir / "report.txt");
    EXPECT_EQ(report.find("Gen. N: "), std::string::npos) << c.label << ": progress lines in the report";
    if (std::string_view(c.program) == GEP_SEEDED_PATH) {
      EXPECT_TRUE(report == ReferenceReport(42)) << c.label;
    }
    const Shown shown = ShowReport(dir / "report.txt");
    EXPECT_EQ(shown.status, 0) << c.label << ": " << shown.err;
    EXPECT_EQ(shown.endings.size(), 1u) << c.label;
  }
}

// A start killed part-way leaves whole lines only; the next start appends its run
// after them, and both read back.
TEST(SystemHostileKillTest, AStartKilledPartWayLeavesWholeLinesAndTheNextStartAppendsCleanly) {
  const gep::testing::TempDir dir;
  {
    StartedChild doomed({GEP_SEEDED_PATH, "1"}, {.input = "report.txt\n", .workingDirectory = dir.path()});
    WaitUntilFileHolds(dir / "report.txt", 20'000);
    doomed.Signal(SIGKILL);
    const auto killed = doomed.Wait();
    if (killed.status == 0) GTEST_SKIP() << "the run ended before it could be killed";
    EXPECT_EQ(killed.status, 128 + SIGKILL);
  }
  const std::string left = ReadFile(dir / "report.txt");
  ASSERT_FALSE(left.empty());
  EXPECT_TRUE(left.ends_with('\n'));
  EXPECT_TRUE(ReferenceReport(1).starts_with(left));

  EXPECT_EQ(StartSeeded(15, dir.path()).status, 0);
  EXPECT_TRUE(ReadFile(dir / "report.txt") == left + ReferenceReport(15));
  const Shown shown = ShowReport(dir / "report.txt");
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.endings, (std::vector<std::string>{"incomplete", "maximum"}));
}

// The lock never makes a run fail: a start that finds the file locked by another program
// waits for it; one on a file system without locks goes on without (not reproducible
// here), so this checks the waiting.
TEST(SystemHostileLockTest, AStartWaitsWhileAnotherProgramHoldsTheLock) {
  const gep::testing::TempDir dir;
  const FileLock held(dir / "report.txt");
  StartedChild waiting({GEP_SEEDED_PATH, "15"}, {.input = "report.txt\n", .workingDirectory = dir.path()});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(FileSize(dir / "report.txt"), 0u) << "the start wrote while the lock was held";
  ASSERT_EQ(::write(held.descriptor(), "held\n", 5), 5);
  held.Release();
  EXPECT_EQ(waiting.Wait().status, 0);
  EXPECT_TRUE(ReadFile(dir / "report.txt") == "held\n" + ReferenceReport(15));
}

}  // namespace
