// No output of gep-lab is written over, or appended to, a file the same command reads:
// its settings file, the cases that file names, a study's settings file and database, or
// another of its outputs. Each is refused before anything runs and leaves every file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "case_name.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// One command that must be refused. The description names the test instance, the command is
// gep-lab's arguments, and the error is the whole standard error expected, compared exactly.
struct KeptCase {
  std::string description;
  std::vector<std::string> command;
  std::string error;
};

// GoogleTest calls this to print a parameter in failure messages, so a failing instance shows its
// description rather than a dump of the struct's bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.description; }

// Kepler's third law for five planets, its settings and a study on top of them.
const std::map<std::string, std::string> InputFiles = {
    {"planets.csv", "a,y\n0.39,0.24\n0.72,0.62\n1,1\n1.52,1.88\n5.2,11.86\n"},
    {"kepler.toml", "cases = \"planets.csv\"\ngenerations = 5\n"},
    {"k.toml", "seeds = \"1..2\"\nsettings = \"kepler.toml\"\n[vary]\nhead = [5, 6]\n"},
};

class InputsKeptTest : public ::testing::TestWithParam<KeptCase> {};

// Each instance starts from a fresh folder holding the same inputs, so no case depends on the
// files another case touched.
TEST_P(InputsKeptTest, RefusesTheOutputBeforeAnyWork) {
  const TempDir dir;
  // Binary mode keeps each content byte for byte, so the comparison after the run finds any
  // change, even one of line endings.
  for (const auto& [name, content] : InputFiles) std::ofstream(dir / name, std::ios::binary) << content;
  // The relative target resolves inside the same folder, so link.csv names planets.csv; the link
  // case expects the error to give the resolved name ('planets.csv') next to the given one.
  std::filesystem::create_symlink("planets.csv", dir / "link.csv");

  const auto result = RunLab(GetParam().command, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, GetParam().error);
  // Empty standard output shows that no run started, since a run's progress would print there.
  EXPECT_EQ(result.out, "") << "nothing run";
  for (const auto& [name, content] : InputFiles) EXPECT_EQ(ReadFile(dir / name), content) << name;
  // These are the new files the cases name or a study could create; any one present would mean an
  // output was opened before the refusal.
  for (const char* made : {"k.sqlite", "new.sqlite", "out.csv"}) EXPECT_FALSE(std::filesystem::exists(dir / made)) << made;
}

// Closes the parenthesis each error opens around the clashing file, so the messages end, for
// example, "('planets.csv'), which it would overwrite" and a newline.
const std::string Over = "), which it would overwrite\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, InputsKeptTest,
    ::testing::Values(
        KeptCase{"a study's summary over the cases its settings name",
                 {"study", "k.toml", "--csv", "planets.csv"},
                 "gep-lab: cannot write --csv file 'planets.csv': it is the file being read ('planets.csv'" + Over},
        KeptCase{"a study's chart over its settings file",
                 {"study", "k.toml", "--plot", "kepler.toml"},
                 "gep-lab: cannot write --plot file 'kepler.toml': it is the file being read ('kepler.toml'" + Over},
        KeptCase{"a study's chart over its summary",
                 {"study", "k.toml", "--csv", "out.csv", "--plot", "./out.csv"},
                 "gep-lab: cannot write --plot file './out.csv': it is also the --csv file ('out.csv'" + Over},
        KeptCase{"a study's summary over its new database",
                 {"study", "k.toml", "--db", "new.sqlite", "--csv", "new.sqlite"},
                 "gep-lab: cannot write --csv file 'new.sqlite': it is also the --db file ('new.sqlite'" + Over},
        KeptCase{"a batch's rows over its own settings",
                 {"batch", "--seeds", "1..2", "--settings", "kepler.toml", "--csv", "kepler.toml"},
                 "gep-lab: cannot write --csv file 'kepler.toml': it is the file being read ('kepler.toml'" + Over},
        KeptCase{"a batch's rows over its cases by a link",
                 {"batch", "--seeds", "1..2", "--settings", "kepler.toml", "--csv", "link.csv"},
                 "gep-lab: cannot write --csv file 'link.csv': it is the file being read ('planets.csv'" + Over},
        KeptCase{"a run's report appended to its cases",
                 {"run", "--seed", "1", "--report", "planets.csv", "--settings", "kepler.toml"},
                 "gep-lab: cannot write --report file 'planets.csv': it is the file being read ('planets.csv'" +
                     Over}),
    [](const auto& info) { return gep::testing::CaseName(info.param.description); });

}  // namespace
