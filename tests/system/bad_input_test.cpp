// What the user types, and the file behind it, going wrong: each case run on the real
// program with its console bytes, the files it leaves and its exit status checked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "reference_output.h"
#include "test_files.h"

namespace {

using namespace gep::system_test;
namespace fs = std::filesystem;

const std::string TooLongMessage = "File name too long: at most 79 characters.\n";

ChildResult RunSeeded(int seed, const std::string& input, const fs::path& workingDirectory,
                      bool unprivileged = false) {
  return RunChild({GEP_SEEDED_PATH, std::to_string(seed)},
                  ChildOptions{.input = input, .workingDirectory = workingDirectory, .unprivileged = unprivileged});
}

// --- Names that cannot be opened: the run still goes on, on the console only. ---

enum class Prepare { Nothing, Directory, ReadOnlyFile };

struct UnusableName {
  const char* label;
  std::string input;
  std::string name;  // as the program echoes it
  Prepare prepare = Prepare::Nothing;
  bool unprivileged = false;  // as root, permissions do not bind

  friend void PrintTo(const UnusableName& name, std::ostream* out) { *out << name.label; }
};

const UnusableName UnusableNames[] = {
    {"EndOfInputAtThePrompt", "", ""},
    {"EmptyLineThenEndOfInput", "\n", ""},
    {"BlanksOnly", " \t  \n \n\t", ""},
    {"NameOfADirectory", "reports\n", "reports", Prepare::Directory},
    {"PathInAFolderThatDoesNotExist", "missing/report.txt\n", "missing/report.txt"},
    {"FileWithoutWritePermission", "locked.txt\n", "locked.txt", Prepare::ReadOnlyFile, true},
};

class SystemUnusableNameTest : public ::testing::TestWithParam<UnusableName> {};

// Seed 15 generates two populations, so the generator's own open failure shows twice.
TEST_P(SystemUnusableNameTest, RunsOnTheConsoleAloneTouchesNoFileAndEndsWithStatusZero) {
  const UnusableName& name = GetParam();
  const gep::testing::TempDir dir;
  if (name.prepare == Prepare::Directory) fs::create_directory(dir / name.name);
  if (name.prepare == Prepare::ReadOnlyFile) {
    WriteBytes(dir / name.name, "written by an earlier start\n");
    fs::permissions(dir / name.name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  if (name.unprivileged && !CanRunUnprivileged()) GTEST_SKIP() << "running as root with no user nobody to switch to";
  const std::string before = Snapshot(dir.path());

  const auto result = RunSeeded(15, name.input, dir.path(), name.unprivileged);

  if (result.status == CannotDropPrivileges) GTEST_SKIP() << "could not switch to the user nobody";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ConsoleWithUnusableName(ReferenceConsole(15), name.name));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemUnusableNameTest, ::testing::ValuesIn(UnusableNames),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Names that work: the reference run, in the file of exactly that name. ---

struct UsableName {
  const char* label;
  std::string input;
  std::string fileName;

  friend void PrintTo(const UsableName& name, std::ostream* out) { *out << name.label; }
};

const UsableName UsableNames[] = {
    {"NameOfExactly79Characters", std::string(75, 'r') + ".txt\n", std::string(75, 'r') + ".txt"},
    {"NonAsciiBytes", "relat\xC3\xB3rio-\xE7\xE3o\xFF.txt\n", "relat\xC3\xB3rio-\xE7\xE3o\xFF.txt"},
    {"FirstWordAfterLeadingBlanks", " \t\n  report.txt and more words\n", "report.txt"},
    {"NameWithoutLineEnd", "report.txt", "report.txt"},
};

class SystemUsableNameTest : public ::testing::TestWithParam<UsableName> {};

TEST_P(SystemUsableNameTest, WritesTheReferenceReportIntoThatFileAlone) {
  const UsableName& name = GetParam();
  const gep::testing::TempDir dir;

  const auto result = RunSeeded(42, name.input, dir.path());

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ReferenceConsole(42));
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(Snapshot(dir.path()) == name.fileName + " = [" + ReferenceReport(42) + "]\n")
      << "files left: " << Snapshot(dir.path()).substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemUsableNameTest, ::testing::ValuesIn(UsableNames),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Names over 79 characters: refused before anything is opened or run. ---

class SystemTooLongNameTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SystemTooLongNameTest, IsRefusedWithStatusTwoAndNoFile) {
  const gep::testing::TempDir dir;
  const std::string name(GetParam(), 'r');

  const auto result = RunSeeded(42, name + "\n", dir.path());

  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, Prompt + TooLongMessage);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Snapshot(dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Lengths, SystemTooLongNameTest, ::testing::Values(80u, 5000u),
                         [](const auto& info) { return "Characters" + std::to_string(info.param); });

// --- A report stream that fails after a successful open. ---

TEST(SystemFailingReportTest, FullDeviceRunsToTheEndThenReportsTheIncompleteReportWithStatusTwo) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this system has no writable /dev/full";

  const auto result = RunSeeded(42, "/dev/full\n", fs::current_path());

  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, ReferenceConsole(42));
  EXPECT_EQ(result.err, "Unable to write /dev/full; the report is incomplete.\n");
}

// --- Appending: nothing an earlier start wrote is lost. ---

TEST(SystemAppendTest, TwoStartsOnOneFileLeaveBothReportsInOrder) {
  const gep::testing::TempDir dir;

  const auto first = RunSeeded(1, "report.txt\n", dir.path());
  const auto second = RunSeeded(15, "report.txt\n", dir.path());

  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, ReferenceConsole(15));
  EXPECT_TRUE(gep::testing::ReadFile(dir / "report.txt") == ReferenceReport(1) + ReferenceReport(15));
}

}  // namespace
