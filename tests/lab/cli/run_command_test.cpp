// gep-lab run must be gep started in a chosen second: the same report bytes, the same
// console lines after the prompt, the same exit status; with a settings file, the same
// run of its settings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/run_driver.h"
#include "lab/cli/run_command.h"
#include "lab/console/progress_filter.h"
#include "report/report_texts.h"
#include "lab/inputs/settings_file.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::RunLabWithStreams;
using gep::testing::TempDir;

constexpr std::string_view Prompt = "Enter file name: ";

class ReferenceSeedTest : public ::testing::TestWithParam<unsigned> {};

// gep's console after the prompt as gep-lab shows it: each generation's progress line
// once (a generation 0 drawn again is not shown again), with the total of 100.
std::string AsGepLabShowsIt(const std::string& gepConsole) {
  std::istringstream lines(gepConsole);
  std::string shown, previous;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (line == previous) continue;
    shown += line + (line.starts_with("Gen. N: ") ? " of 100\n" : "\n");
  }
  return shown;
}

TEST_P(ReferenceSeedTest, AppendsTheReferenceReportAndShowsItsProgressLines) {
  const TempDir dir;
  const std::string seed = std::to_string(GetParam());
  const auto result = RunLab({"run", "--seed", seed, "--report", "report.txt"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string console = ReadTestData("seed-" + seed + ".console");
  ASSERT_TRUE(console.starts_with(Prompt));
  ASSERT_TRUE(console.ends_with('\n'));
  EXPECT_EQ(result.out, AsGepLabShowsIt(console.substr(Prompt.size())));
  EXPECT_TRUE(ReadFile(dir / "report.txt") == ReadTestData("seed-" + seed + ".report"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReferenceSeedTest, ::testing::Values(1u, 15u, 42u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// Any other second: the library's whole program with that seed is the reference. The
// file already holds a report, as after an earlier start of gep.
TEST(RunCommandTest, AppendsWhatTheWholeProgramAppendsForAnySeed) {
  const TempDir dir;
  const std::string earlier = ReadTestData("seed-15.report");
  for (const auto* name : {"lab.txt", "gep.txt"}) {
    std::ofstream(dir / name, std::ios::binary) << earlier;
  }
  const auto result = RunLab({"run", "--seed", "4000000000", "--report", "lab.txt", "--quiet"}, dir);

  std::istringstream input((dir / "gep.txt").string());
  std::ostringstream console, errors;
  const int status = gep::RunProgram(input, console, 4000000000u, errors);

  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.out, "") << "--quiet leaves out the progress lines";
  const std::string expected = ReadFile(dir / "gep.txt");
  EXPECT_GT(expected.size(), 2 * earlier.size() / 3);
  EXPECT_TRUE(ReadFile(dir / "lab.txt") == expected);
}

// Output files are checked before any run starts: one that cannot be written is named
// with the system's reason, and an existing report is never written over by a CSV table.
TEST(RunCommandTest, RefusesOutputFilesThatCannotOrMustNotBeWrittenBeforeAnyRun) {
  const TempDir dir;
  const std::string report = gep::testing::ReadTestData("seed-15.report");
  std::ofstream(dir / "report.txt", std::ios::binary) << report;
  struct Case {
    std::vector<std::string> command;
    std::string error;
  };
  const Case cases[] = {
      {{"run", "--seed", "15", "--report", "missing/report.txt"},
       "gep-lab: cannot write --report file 'missing/report.txt': No such file or directory\n"},
      {{"batch", "--seeds", "1..2", "--csv", "missing/runs.csv"},
       "gep-lab: cannot write --csv file 'missing/runs.csv': No such file or directory\n"},
      {{"batch", "--seeds", "1..2", "--csv", "report.txt"},
       "gep-lab: cannot write --csv file 'report.txt': it holds a gep report, which it would overwrite\n"},
      {{"batch", "--seeds", "1..2", "--csv", ""}, "gep-lab: cannot write --csv file '': the name is empty\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunLab(c.command, dir);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "") << "no run before the check: " << c.error;
  }
  EXPECT_TRUE(ReadFile(dir / "report.txt") == report);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  // Appending to an existing report is what run is for.
  const auto appended = RunLab({"run", "--seed", "15", "--report", "report.txt", "--quiet"}, dir);
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_TRUE(ReadFile(dir / "report.txt") == report + report);
}

// gep limits the name typed at its prompt to 79 characters; a path given to gep-lab has
// no such limit.
TEST(RunCommandTest, AReportPathOfAnyLengthIsAppendedTo) {
  const TempDir dir;
  const std::string folder(120, 'f');
  std::filesystem::create_directory(dir / folder);
  const std::string path = folder + "/report.txt";
  const auto result = RunLab({"run", "--seed", "15", "--report", path, "--quiet"}, dir);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_TRUE(ReadFile(dir / path) == ReadTestData("seed-15.report"));
}

// A file or folder without write permission is refused with the system's reason. As
// root, whom permissions do not bind, gep-lab runs as the user nobody.
TEST(RunCommandTest, RefusesAnOutputFileWithoutWritePermission) {
  const std::optional<std::string> unprivileged = gep::testing::UnprivilegedLauncher();
  if (!unprivileged) GTEST_SKIP() << "running as root without setpriv to drop privileges";
  const std::string& launcher = *unprivileged;
  const TempDir dir;
  std::ofstream(dir / "locked.csv") << "old\n";
  std::filesystem::permissions(dir / "locked.csv", std::filesystem::perms::owner_read);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
  const auto locked = RunLab({"batch", "--seeds", "1..2", "--csv", "locked.csv"}, dir, "", launcher);
  EXPECT_EQ(locked.status, 2);
  EXPECT_EQ(locked.err, "gep-lab: cannot write --csv file 'locked.csv': Permission denied\n");
  const auto inLockedFolder = RunLab({"show", "locked.csv", "--plot", "plot.svg"}, dir, "", launcher);
  EXPECT_EQ(inLockedFolder.status, 2);
  EXPECT_EQ(inLockedFolder.err, "gep-lab: cannot write --plot file 'plot.svg': Permission denied\n");
  EXPECT_EQ(ReadFile(dir / "locked.csv"), "old\n");
}

// The report holds the report and nothing else, whatever standard output is: closed
// (the report must not be opened as descriptor 1 and receive the progress lines), or
// the report file itself (the progress lines would interleave with the report).
TEST(RunCommandTest, TheReportGetsNoProgressLinesWhenStandardOutputIsClosedOrIsTheReport) {
  const std::string reference = ReadTestData("seed-42.report");
  struct Case {
    const char* label;
    const char* report;
    const char* streams;
    const char* reportFile;  // where the report ends up, in the work folder
  };
  const Case cases[] = {
      {"standard output closed", "report.txt", ">&- 2>lab.stderr", "report.txt"},
      {"standard output and error closed", "report.txt", ">&- 2>&-", "report.txt"},
      {"--report /dev/stdout into a file", "/dev/stdout", ">report.txt 2>lab.stderr", "report.txt"},
      {"--report naming the file standard output appends to", "report.txt", ">>report.txt 2>lab.stderr",
       "report.txt"},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    const auto result = RunLabWithStreams({"run", "--seed", "42", "--report", c.report}, dir, c.streams);
    EXPECT_EQ(result.status, 0) << c.label << ": " << result.err;
    EXPECT_EQ(result.err, "") << c.label;
    EXPECT_TRUE(ReadFile(dir / c.reportFile) == reference) << c.label << ": the report is not the run's report alone";
  }
  // Standard output that is another file still gets the progress lines.
  const TempDir dir;
  const auto shown = RunLabWithStreams({"run", "--seed", "42", "--report", "report.txt"}, dir,
                                       ">lab.stdout 2>lab.stderr");
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Gen. N: 90"), std::string::npos) << shown.out;
  EXPECT_TRUE(ReadFile(dir / "report.txt") == reference);
}

// Data that no program of the function set can score on: generation 0 is drawn as often
// as a run of these settings may (a million evaluations of 1000 programs, and the first draw),
// and the console says so once, in words, instead of a progress line per draw. The report
// ends as gep ends an extinct run.
TEST(RunCommandTest, DataNothingScoresOnIsToldInWordsOnce) {
  const TempDir dir;
  std::ofstream(dir / "never.csv") << "a,y\n1,1000000000\n2,2000000000\n";
  std::ofstream(dir / "never.toml") << "cases = \"never.csv\"\npopulation = 1000\ngenes = 1\nhead = 5\n"
                                       "functions = \"+\"\ngenerations = 7\ngene_transposition_rate = 0\n";
  const auto result = RunLab({"run", "--seed", "1", "--report", "r.txt", "--settings", "never.toml"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::int64_t draws = 1001;
  EXPECT_EQ(result.err, gep::lab::NothingScoredMessage(draws));
  EXPECT_EQ(result.err.find("Popula"), std::string::npos);
  EXPECT_EQ(result.out,
            "Gen. N: 0 of 7\n"
            "Gen. N: 0 of 7, draw 10 (no program of the draws before scored)\n"
            "Gen. N: 0 of 7, draw 100 (no program of the draws before scored)\n"
            "Gen. N: 0 of 7, draw 1000 (no program of the draws before scored)\n");
  const std::string report = ReadFile(dir / "r.txt");
  EXPECT_TRUE(report.ends_with("\n\n" + std::string(gep::ExtinctionMessage) + "\n\n"));
  EXPECT_EQ(report.find(gep::GenerationPrefix), std::string::npos) << "no generation is listed";

  const auto quiet = RunLab({"run", "--seed", "1", "--report", "q.txt", "--settings", "never.toml", "--quiet"}, dir);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, gep::lab::NothingScoredMessage(draws)) << "said also with --quiet";
  EXPECT_TRUE(ReadFile(dir / "q.txt") == report);
  EXPECT_EQ(gep::lab::NothingScoredMessage(1000000),
            "gep-lab: no program of the first population scored on any case after 1,000,000 draws: check the data "
            "and the function set, or score by a measure that ranks every program (fitness = \"rmse\" or \"r2\")\n");
}

TEST(RunCommandTest, RejectsMalformedArgumentsWithStatus2AndSaysWhatIsWrong) {
  const TempDir dir;
  struct Case {
    std::vector<std::string> command;
    std::string error;  // part of the message
  };
  const Case cases[] = {
      {{"run", "--seed", "", "--report", "r.txt"}, "invalid seed ''"},
      {{"run", "--seed", "-1", "--report", "r.txt"}, "invalid seed"},
      {{"run", "--seed", "+5", "--report", "r.txt"}, "invalid seed"},
      {{"run", "--seed", "12x", "--report", "r.txt"}, "invalid seed"},
      {{"run", "--seed", "4294967296", "--report", "r.txt"}, "invalid seed"},
      {{"run", "--seed", "0x10", "--report", "r.txt"}, "invalid seed"},
      {{"run", "--seed", "1", "--report", "two words"}, "invalid report file name"},
      {{"run", "--seed", "1", "--report", ""}, "invalid report file name ''"},
      {{"run", "--report", "r.txt"}, "--seed is required"},
      {{"batch", "--seeds", "5"}, "invalid seed range"},
      {{"batch", "--seeds", "9..3"}, "invalid seed range"},
      {{"batch", "--seeds", "1..2..3"}, "invalid seed range"},
      {{"batch", "--seeds", "1..x"}, "invalid seed range"},
      {{"batch", "--seeds", "0..4294967295"}, "invalid seed range"},
      {{"batch", "--seeds", "1..2", "--jobs", "0"}, "invalid worker count '0'"},
      {{"batch", "--seeds", "1..2", "--jobs", "many"}, "invalid worker count 'many'"},
      {{"batch", "--seeds", "1..2", "--jobs", ""}, "invalid worker count ''"},
      {{"show", "r.txt", "--run", "x"}, "invalid run number 'x'"},
      {{"show", "r.txt", "--run", "0"}, "invalid run number '0'"},
      {{"show", "r.txt", "--run", ""}, "invalid run number ''"},
      {{"frobnicate"}, "unknown subcommand 'frobnicate'"},
  };
  for (const auto& c : cases) {
    const auto result = RunLab(c.command, dir);
    std::string line;
    for (const auto& word : c.command) line += word + " ";
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << line << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.txt")) << line;
  }
}

// A settings file with every key at gep's value, cases from CSV included, is no
// settings file at all: the reference bytes.
TEST(RunSettingsTest, EveryKeyAtItsDefaultGivesTheReferenceRun) {
  const TempDir dir;
  const auto result = RunLab({"run", "--seed", "42", "--report", "report.txt", "--settings",
                              (std::filesystem::path(GEP_EXAMPLES_DIR) / "settings.toml").string()},
                             dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, AsGepLabShowsIt(ReadTestData("seed-42.console").substr(Prompt.size())));
  EXPECT_TRUE(ReadFile(dir / "report.txt") == ReadTestData("seed-42.report"));
}

// Other settings: the run that the library makes of the file's settings, its header
// naming them.
TEST(RunSettingsTest, RunsTheSettingsOfTheFile) {
  const TempDir dir;
  const std::string kepler = (std::filesystem::path(GEP_EXAMPLES_DIR) / "kepler" / "kepler.toml").string();
  const auto result = RunLab({"run", "--seed", "7", "--report", "lab.txt", "--settings", kepler, "--quiet"}, dir);

  std::ostringstream console, errors;
  const gep::RunSetup setup = gep::lab::ReadSettingsFile(kepler);
  ASSERT_EQ(setup.settings.generator, gep::GeneratorKind::LongPeriod) << "settings other than gep's";
  gep::RandomSource random(gep::GeneratorKind::LongPeriod, 7);
  const int status =
      gep::RunIntoReportFile(setup.settings, setup.data, random, (dir / "library.txt").string(), console, errors);

  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.err, "");
  const std::string report = ReadFile(dir / "lab.txt");
  EXPECT_TRUE(report == ReadFile(dir / "library.txt"));
  EXPECT_NE(report.find("\n+  -  *  /  Q  a  \n"), std::string::npos) << "the file's function set";
  EXPECT_NE(report.find("0.387\t  0.241\n"), std::string::npos) << "the first planet";
  EXPECT_NE(report.find("Number of genes: 3\n"), std::string::npos);
}

// Nothing runs: no report file, no console, every problem on the error stream.
TEST(RunSettingsTest, RejectsAnUnusableSettingsFileWithStatus2) {
  const TempDir dir;
  std::ofstream(dir / "s.toml") << "genes = 1000\nmutation_rate = 1.5\ncases = \"c.csv\"\nhead = 8\n";
  std::ofstream(dir / "c.csv") << "a,y\n1,0\n";
  const auto result = RunLab({"run", "--seed", "1", "--report", "r.txt", "--settings", "s.toml"}, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "s.toml:2: mutation_rate = 1.5: a rate from 0 to 1\n"
            "s.toml:3: cases = \"c.csv\": c.csv:2: \"1,0\": a target other than 0 (a relative error does not exist "
            "there)\n"
            "s.toml: population = 50 (the default; not in the file): at least 2, with a chromosome length of at "
            "most 16383 (this one: 17000): no population fits; use a shorter head or fewer genes\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));

  const auto missing = RunLab({"run", "--seed", "1", "--report", "r.txt", "--settings", "none.toml"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "none.toml: cannot be opened for reading: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));
}

TEST(RunCommandTest, HelpNamesTheSubcommandsTheValuesAndTheExitStatuses) {
  const TempDir dir;
  const auto result = RunLab({"--help"}, dir);
  EXPECT_EQ(result.status, 0);
  for (const char* subcommand : {"run", "batch", "show", "Exit statuses:"}) {
    EXPECT_NE(result.out.find(subcommand), std::string::npos) << subcommand;
  }
  const std::pair<const char*, const char*> valueNames[] = {
      {"run", "--seed SEED"}, {"run", "--report FILE"}, {"batch", "--seeds A..B"}, {"batch", "--jobs N"},
      {"batch", "--csv FILE"}, {"show", "--run N"},     {"show", "--plot FILE"},
  };
  for (const auto& [subcommand, option] : valueNames) {
    const auto help = RunLab({subcommand, "--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(help.out.find("  2  "), std::string::npos) << subcommand << " --help lists the exit statuses";
  }
  const auto version = RunLab({"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("gep-lab ")) << version.out;
}

TEST(ProgressLineFilterTest, DropsOnlyWholeProgressLines) {
  std::ostringstream target;
  {
    gep::lab::ProgressLineFilter filter(target);
    std::ostream console(&filter);
    console << "Gen. N: " << 0 << '\n' << std::flush;
    console << "Unable to open x for appending.\n";
    console << "Gen. " << std::flush << "N: 12\n" << std::flush;  // split across flushes
    console << "Gen. 3 is not a progress line\n";
    console << "Error! No memory for pParseTree!!" << std::flush;
  }
  EXPECT_EQ(target.str(), "Unable to open x for appending.\nGen. 3 is not a progress line\n"
                          "Error! No memory for pParseTree!!");
}

}  // namespace
