// What gep-lab says of an input or output file it cannot use: the file, the line and
// column where it applies, the system's reason where the system refused, and at most a
// short excerpt of an offending value. Always status 2, nothing run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "lab_process.h"

namespace {

using gep::testing::RunLab;
using gep::testing::TempDir;

// One parameter of the suite: a description that names the case, the arguments given to gep-lab,
// and the whole text expected on standard error, compared for equality, so the trailing newline
// counts too.
struct MessageCase {
  std::string description;
  std::vector<std::string> command;
  std::string error;
};

// Lets GoogleTest print a failing parameter by its description alone, rather than as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.description; }

// The files of the cases: settings naming cases files of each kind, and a FIFO.
void WriteFiles(const TempDir& dir) {
  // Binary mode writes the bytes exactly as given, NUL included, and each call replaces any
  // earlier file of that name.
  const auto write = [&dir](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  write("long.csv", "a,y\n" + std::string(1 << 20, 'x') + "\n");
  write("nul.csv", std::string("a,y\n1,2\n3,\0" "4\n", 13));
  // Three settings files, each naming a cases file of the same stem. missing.csv is never written.
  for (const char* cases : {"long", "nul", "missing"}) {
    write(std::string(cases) + ".toml", "cases = \"" + std::string(cases) + ".csv\"\n");
  }
  // The quoted value is 1048576 characters; with its two quotes the setting's value is 1048578,
  // the two counts the expected message gives.
  write("long-seeds.toml", "seeds = \"" + std::string(1 << 20, 'x') + "\"\n[vary]\nhead = [5, 6]\n");
  write("long-functions.toml", "functions = \"" + std::string(1 << 20, '+') + "\"\n");
  ::mkfifo((dir / "fifo").c_str(), 0600);
}

// An empty fixture: TestWithParam supplies GetParam for each MessageCase.
class FileMessagesTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FileMessagesTest, NamesTheFileThePlaceAndTheReason) {
  // A fresh temporary folder per case, so the FIFO and files never carry over between cases.
  const TempDir dir;
  WriteFiles(dir);
  // RunLab runs in dir, so the relative names in the command resolve to the files WriteFiles made
  // there.
  const auto result = RunLab(GetParam().command, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, GetParam().error);
  // No standard output as well as status 2: the command stopped before doing any work.
  EXPECT_EQ(result.out, "");
}

// Each instance is named from its description through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Files, FileMessagesTest,
    ::testing::Values(
        MessageCase{"a line of a megabyte quoted by its start",
                    {"batch", "--seeds", "1..2", "--settings", "long.toml"},
                    "long.toml:1: cases = \"long.csv\": long.csv:2: \"" + std::string(40, 'x') +
                        "...\": two numbers a,y separated by a comma\n"},
        MessageCase{"a study value of a megabyte quoted by its start",
                    {"study", "long-seeds.toml"},
                    "long-seeds.toml:1: seeds = \"" + std::string(39, 'x') + "... (1048578 characters): invalid seed "
                        "range '" + std::string(40, 'x') + "... (1048576 characters)': expected A..B, for example "
                        "1..1000\n"},
        MessageCase{"a setting's value of a megabyte quoted by its start",
                    {"batch", "--seeds", "1..2", "--settings", "long-functions.toml"},
                    "long-functions.toml:1: functions = \"" + std::string(39, '+') + "... (1048578 characters): one or "
                        "more different symbols of \"QFTEL*/%P+-SCNHIOABVUK~@\", at least one a function (@ is the "
                        "constant pi), or an array of their names: \"sqrt\", \"floor\", \"ceil\", \"exp\", \"log\", "
                        "\"*\", \"/\", \"rem\", \"pow\", \"+\", \"-\", \"sin\", \"cos\", \"tan\", \"tanh\", \"asin\", "
                        "\"acos\", \"atan\", \"abs\", \"inv\", \"sqr\", \"cube\", \"neg\", \"pi\"\n"},
        MessageCase{"a NUL byte in the cases",
                    {"batch", "--seeds", "1..2", "--settings", "nul.toml"},
                    "nul.toml:1: cases = \"nul.csv\": nul.csv:3: \"3,\\x004\": a NUL byte at column 3; a CSV file of "
                    "cases is text\n"},
        MessageCase{"a cases file that is not there",
                    {"batch", "--seeds", "1..2", "--settings", "missing.toml"},
                    "missing.toml:1: cases = \"missing.csv\": missing.csv: cannot be opened for reading: No such file or "
                    "directory\n"},
        MessageCase{"a settings file that is a folder",
                    {"run", "--seed", "1", "--report", "r.txt", "--settings", "."},
                    ".: cannot be opened for reading: Is a directory\n"},
        MessageCase{"a report that is a FIFO with no reader",
                    {"run", "--seed", "1", "--report", "fifo"},
                    "gep-lab: cannot write --report file 'fifo': it is a FIFO with no reader\n"}),
    [](const auto& info) { return gep::testing::CaseName(info.param.description); });

// The cases of a settings file reached by a link are found beside the link, the name the
// file was given by, not beside the file it points to.
TEST(LinkedSettingsTest, CasesAreFoundBesideTheLink) {
  const TempDir dir;
  std::filesystem::create_directories(dir / "real");
  std::filesystem::create_directories(dir / "here");
  std::ofstream(dir / "real" / "k.toml") << "cases = \"cases.csv\"\ngenerations = 2\n";
  std::ofstream(dir / "here" / "cases.csv") << "a,y\n1,2\n2,4\n";
  // The link target is relative to the link's own folder, so here/k.toml points to real/k.toml.
  std::filesystem::create_symlink("../real/k.toml", dir / "here" / "k.toml");
  const auto result = RunLab({"batch", "--seeds", "1..2", "--settings", "here/k.toml"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  // cases.csv exists only beside the link, so naming the real file leaves its cases unfound.
  const auto unlinked = RunLab({"batch", "--seeds", "1..2", "--settings", "real/k.toml"}, dir);
  EXPECT_EQ(unlinked.status, 2);
  EXPECT_EQ(unlinked.err, "real/k.toml:1: cases = \"cases.csv\": real/cases.csv: cannot be opened for reading: No such "
                          "file or directory\n");
}

}  // namespace
