// The program as a whole, driven through string streams: the prompt, the file name,
// unusable report files, the exit status and an orderly stop when memory runs out.
// Expected texts are built from the reference runs in tests/data.

#include "app/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "genome/allocation.h"
#include "genome/buffer_names.h"
#include "flush_revealing_buffer.h"
#include "several_variables.h"
#include "test_files.h"

namespace {

using gep::testing::FlushRevealingBuffer;
using gep::testing::ReadFile;
using gep::testing::ReadTestData;
using gep::testing::TempDir;

constexpr std::string_view Prompt = "Enter file name: ";

std::string ReferenceConsole(unsigned seed) { return ReadTestData("seed-" + std::to_string(seed) + ".console"); }
std::string ReferenceReport(unsigned seed) { return ReadTestData("seed-" + std::to_string(seed) + ".report"); }

// The first `count` lines of `text`, line ends included.
std::string FirstLines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int line = 0; line < count; ++line) {
    end = text.find('\n', end);
    if (end == std::string::npos) ADD_FAILURE() << "text has fewer than " << count << " lines";
    if (end == std::string::npos) return text;
    ++end;
  }
  return text.substr(0, end);
}

// The reference console of `seed` as it reads when the report file cannot be opened:
// the driver's message after the prompt, and the generator's before every progress
// line of generation 0, since each of them follows a freshly generated population.
std::string ConsoleWithUnopenableFile(unsigned seed, const std::string& name) {
  const std::string message = "Unable to open " + name + " for appending.\n";
  const std::string reference = ReferenceConsole(seed);
  EXPECT_EQ(reference.substr(0, Prompt.size()), Prompt);
  std::string expected = std::string(Prompt) + message;
  std::istringstream lines(reference.substr(Prompt.size()));
  for (std::string line; std::getline(lines, line);) {
    if (line == "Gen. N: 0") expected += message;
    expected += line + "\n";
  }
  return expected;
}


// An input buffer that notes what the console showed when the program first read.
class ObservedInput : public std::streambuf {
 public:
  ObservedInput(std::string text, const FlushRevealingBuffer& console) : text_(std::move(text)), console_(console) {}
  const std::optional<std::string>& consoleAtFirstRead() const { return consoleAtFirstRead_; }

 protected:
  int_type underflow() override {
    if (!consoleAtFirstRead_) consoleAtFirstRead_ = console_.visible();
    if (served_) return traits_type::eof();
    served_ = true;
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    return traits_type::to_int_type(text_[0]);
  }

 private:
  std::string text_;
  const FlushRevealingBuffer& console_;
  std::optional<std::string> consoleAtFirstRead_;
  bool served_ = false;
};

struct ProgramResult {
  int status;
  std::string console;
  std::string errors;
};

ProgramResult RunWithInput(const std::string& input, unsigned seed) {
  std::istringstream in(input);
  std::ostringstream console;
  std::ostringstream errors;
  const int status = gep::RunProgram(in, console, seed, errors);
  return {status, console.str(), errors.str()};
}

TEST(RunDriverTest, PromptIsShownBeforeTheNameIsRead) {
  const TempDir dir;
  const std::string name = (dir / "report.txt").string();
  FlushRevealingBuffer consoleBuffer;
  std::ostream console(&consoleBuffer);
  ObservedInput inputBuffer(name + "\n", consoleBuffer);
  std::istream input(&inputBuffer);
  std::ostringstream errors;

  const int status = gep::RunProgram(input, console, 15, errors);

  ASSERT_TRUE(inputBuffer.consoleAtFirstRead().has_value());
  EXPECT_EQ(*inputBuffer.consoleAtFirstRead(), Prompt);
  EXPECT_EQ(status, 0);
  console.flush();
  EXPECT_EQ(consoleBuffer.visible(), ReferenceConsole(15));
  EXPECT_EQ(ReadFile(name), ReferenceReport(15));
}

enum class NameKind { Directory, MissingFolder, EndOfInput, OnlyWhiteSpace };

struct UnusableName {
  NameKind kind;
  unsigned seed;
  const char* label;
};

void PrintTo(const UnusableName& name, std::ostream* out) { *out << name.label << ", seed " << name.seed; }

class UnusableNameTest : public ::testing::TestWithParam<UnusableName> {};

// Seed 15 discards its first generation 0, so its console shows the generator's
// message once more.
TEST_P(UnusableNameTest, GivesTheMessageAndAFullRunWithStatusZero) {
  const TempDir dir;
  std::string name;
  std::string input;
  switch (GetParam().kind) {
    case NameKind::Directory: name = dir.path().string(); input = name + "\n"; break;
    case NameKind::MissingFolder: name = (dir / "missing" / "report.txt").string(); input = name + "\n"; break;
    case NameKind::EndOfInput: input = ""; break;
    case NameKind::OnlyWhiteSpace: input = "  \n\t \n"; break;
  }

  const ProgramResult result = RunWithInput(input, GetParam().seed);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, ConsoleWithUnopenableFile(GetParam().seed, name));
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "something was created in the folder";
}

INSTANTIATE_TEST_SUITE_P(Names, UnusableNameTest,
                         ::testing::Values(UnusableName{NameKind::Directory, 1, "Directory"},
                                           UnusableName{NameKind::MissingFolder, 15, "MissingFolder"},
                                           UnusableName{NameKind::EndOfInput, 15, "EndOfInput"},
                                           UnusableName{NameKind::OnlyWhiteSpace, 42, "OnlyWhiteSpace"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RunDriverTest, EndOfInputShowsAnEmptyNameBetweenTwoBlanks) {
  const ProgramResult result = RunWithInput("", 1);
  const std::string opening =
      std::string(Prompt) + "Unable to open  for appending.\nUnable to open  for appending.\nGen. N: 0\n";
  EXPECT_EQ(result.console.substr(0, opening.size()), opening);
  EXPECT_EQ(result.status, 0);
}

// An absolute name of exactly `length` characters inside `dir`.
std::string NameOfLength(const TempDir& dir, std::size_t length) {
  const std::string folder = dir.path().string() + "/";
  if (folder.size() + 5 > length) ADD_FAILURE() << "temporary folder name too long: " << folder;
  return folder + std::string(length - std::min(length, folder.size()), 'r');
}

TEST(RunDriverTest, NameOfSeventyNineCharactersIsUsedAsTyped) {
  const TempDir dir;
  const std::string name = NameOfLength(dir, 79);
  ASSERT_EQ(name.size(), 79u);

  // One word is read: leading white space is skipped, and the rest of the line is not part of it.
  const ProgramResult result = RunWithInput(" \t " + name + "  unused words\n", 42);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, ReferenceConsole(42));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(ReadFile(name), ReferenceReport(42));
}

TEST(RunDriverTest, NameOfEightyCharactersIsRejected) {
  const TempDir dir;
  const std::string name = NameOfLength(dir, 80);
  ASSERT_EQ(name.size(), 80u);

  const ProgramResult result = RunWithInput(name + "\n", 1);

  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.console, std::string(Prompt) + "File name too long: at most 79 characters.\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "neither the name nor a shortened one may be created";
}

// An endless word is rejected as soon as it is known to be too long: the program reads
// no further than one character past the longest name.
TEST(RunDriverTest, AnEndlessNameIsRejectedWithoutReadingItAll) {
  std::istringstream input("  " + std::string(1'000'000, 'x') + " rest\n");
  std::ostringstream console, errors;

  EXPECT_EQ(gep::RunProgram(input, console, 1, errors), 2);
  EXPECT_EQ(console.str(), std::string(Prompt) + "File name too long: at most 79 characters.\n");
  EXPECT_EQ(input.tellg(), std::streampos(2 + 80));
}

TEST(RunDriverTest, TwoStartsOnOneFileAppendTwoCompleteReports) {
  const TempDir dir;
  const std::string name = (dir / "report.txt").string();

  const ProgramResult first = RunWithInput(name + "\n", 1);
  const ProgramResult second = RunWithInput(name + "\n", 15);

  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.console, ReferenceConsole(15));
  const std::string report = ReadFile(name);
  EXPECT_TRUE(report == ReferenceReport(1) + ReferenceReport(15))
      << "report of " << report.size() << " bytes differs from the two reference reports";
}

TEST(RunDriverTest, ReportThatCannotBeWrittenAfterOpeningGivesStatusTwo) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";

  const ProgramResult result = RunWithInput("/dev/full\n", 15);

  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.console, ReferenceConsole(15));
  EXPECT_EQ(result.errors, "Unable to write /dev/full; the report is incomplete.\n");
}

struct FailingBuffer {
  const char* name;
  bool afterFirstProgressLine;  // the failure comes during generation 0
  int reportLinesKept;          // 40: the header; 92: the header and the listing of generation 0
};

void PrintTo(const FailingBuffer& buffer, std::ostream* out) { *out << buffer.name; }

class AllocationFailureTest : public ::testing::TestWithParam<FailingBuffer> {
 protected:
  void TearDown() override { gep::FailAllocationsOf(""); }
};

TEST_P(AllocationFailureTest, StopsWithTheMessageAndKeepsTheReportWrittenSoFar) {
  const FailingBuffer& failing = GetParam();
  const TempDir dir;
  const std::string name = (dir / "report.txt").string();
  gep::FailAllocationsOf(failing.name);

  const ProgramResult result = RunWithInput(name + "\n", 1);

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, std::string(Prompt) + (failing.afterFirstProgressLine ? "Gen. N: 0\n" : "") +
                                "Error! No memory for " + failing.name + "!!");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(ReadFile(name), FirstLines(ReferenceReport(1), failing.reportLinesKept));
}

// Run-level buffers fail before any generation; the working buffers of evaluation
// fail during generation 0 before its listing, those of reproduction after it.
const FailingBuffer FailingBuffers[] = {
    {"pCromossomaNumerico", false, 40},   {"pCromossomaSimbolico", false, 40},  {"pBlocoNumerico", false, 40},
    {"pBlocoSimbolico", false, 40},       {"pArrayMelhorFitness", false, 40},   {"pArrayAverageFitness", false, 40},
    {"pArrayMelhorPrograma", false, 40},  {"pParseTree", false, 40},            {"pParseTreeNumerica", true, 40},
    {"pResultadosModelo", true, 40},      {"pResultadosSimbolicos", true, 40},  {"pArrayFitnesses", true, 40},
    {"pResultadosMultigene", true, 40},   {"pViability", true, 40},             {"pFatiaRoleta", true, 92},
    {"pArrayResultadosRoleta", true, 92}, {"pIndicesCromSort", true, 92},       {"pCromossomaSorteado", true, 92},
    {"pCromossomaPosTransp", true, 92},   {"pCromossomaPosInser", true, 92},    {"pCromPosGenTransp", true, 92},
    {"pCromossomaPosRec", true, 92},      {"pCromPosRec2P", true, 92},          {"pCromPosGeneRec", true, 92},
};

INSTANTIATE_TEST_SUITE_P(Buffers, AllocationFailureTest, ::testing::ValuesIn(FailingBuffers),
                         [](const auto& info) { return std::string(info.param.name); });

// Every buffer a run requests has its row above, in the order of the first requests.
TEST(AllocationFailureTableTest, CoversEveryNamedBufferInRequestOrder) {
  ASSERT_EQ(std::size(FailingBuffers), gep::BufferRequests.size());
  for (std::size_t i = 0; i < gep::BufferRequests.size(); ++i) {
    EXPECT_EQ(FailingBuffers[i].name, gep::BufferRequests[i].name);
  }
}

// Runs are values: runs of different seeds in threads of one process each write what
// they write alone.
TEST(RunDriverTest, RunsInParallelThreadsWriteTheirReferenceBytes) {
  const TempDir dir;
  const unsigned seeds[] = {1, 15, 42, 225};
  struct Result {
    int status = -1;
    std::string console;
  };
  std::vector<Result> results(std::size(seeds));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(seeds); ++i) {
    threads.emplace_back([&, i] {
      const gep::Settings settings;
      gep::RandomSource random(seeds[i]);
      std::ostringstream console, errors;
      console << Prompt;
      const std::string name = (dir / ("report-" + std::to_string(seeds[i]) + ".txt")).string();
      results[i].status = gep::RunIntoReportFile(settings, gep::GepFitnessCases(), random, name, console, errors);
      results[i].console = console.str();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(seeds); ++i) {
    EXPECT_EQ(results[i].status, 0) << "seed " << seeds[i];
    EXPECT_TRUE(results[i].console == ReferenceConsole(seeds[i])) << "seed " << seeds[i];
    EXPECT_TRUE(ReadFile(dir / ("report-" + std::to_string(seeds[i]) + ".txt")) == ReferenceReport(seeds[i]))
        << "seed " << seeds[i];
  }
}

// A quiet run formats nothing but reaches what the reported run reaches.
TEST(RunDriverTest, QuietRunReachesWhatTheReportedRunReaches) {
  for (unsigned seed : {1u, 15u, 42u}) {
    const gep::Settings settings;
    gep::RandomSource random(seed);
    std::ostringstream report, console;
    gep::ReportWriter writer(settings, &report, &console);
    const gep::RunOutcome reported = gep::PerformRun(settings, gep::GepFitnessCases(), random, writer);
    EXPECT_EQ(gep::RunQuietly(settings, gep::GepFitnessCases(), seed), reported) << "seed " << seed;
    EXPECT_EQ(reported.bestProgram.size(), 91u);
  }
}

// An evaluator that serves run after run keeps the genes of the runs before; each run
// must still write the bytes it writes alone.
TEST(RunDriverTest, AnEvaluatorServingRunAfterRunChangesNoRunsBytes) {
  const gep::Settings settings;
  const gep::DataSet data = gep::GepFitnessCases();
  gep::PopulationEvaluator evaluator(settings, data);
  for (unsigned seed : {225u, 1u, 15u, 42u, 1u}) {
    gep::RandomSource random(seed);
    std::ostringstream report, console;
    gep::ReportWriter writer(settings, &report, &console);
    writer.WriteReportHeader(data);
    gep::PerformRun(settings, data, random, writer, evaluator);
    EXPECT_TRUE(report.str() == ReferenceReport(seed)) << "seed " << seed;
    EXPECT_TRUE(std::string(Prompt) + console.str() == ReferenceConsole(seed)) << "seed " << seed;
  }
  for (unsigned seed = 2; seed <= 30; ++seed) {
    EXPECT_EQ(gep::RunQuietly(settings, data, seed, evaluator), gep::RunQuietly(settings, data, seed)) << "seed " << seed;
  }
}

TEST(RunDriverTest, AnEvaluatorOfOtherSettingsOrDataIsRefused) {
  const gep::Settings settings;
  const gep::DataSet data = gep::GepFitnessCases();
  gep::DataSet otherTarget = data;
  otherTarget.targets[3] += 1.0;
  gep::DataSet otherInput = data;
  otherInput.variables.front()[5] += 0.5;
  gep::Settings otherSettings;
  otherSettings.precision = 1.0;
  for (const auto& [builtFrom, withData] : {std::pair{settings, otherTarget}, std::pair{settings, otherInput},
                                            std::pair{otherSettings, data}}) {
    gep::PopulationEvaluator evaluator(builtFrom, withData);
    EXPECT_THROW(gep::RunQuietly(settings, data, 1, evaluator), std::invalid_argument);
  }
}

// y = a * b over two columns is exactly representable with "*+-/": some seed of a small
// range reaches the maximum fitness with a program that reads both terminals, only
// terminals in its tails, and the same seed gives the same run again.
TEST(RunDriverTest, ARunOverTwoColumnsReachesTheirExactProduct) {
  const gep::Settings settings;
  const gep::DataSet data = gep::testing::ProductOfTwo();
  ASSERT_TRUE(gep::ValidateSettings(settings, data).empty());
  std::optional<gep::RunOutcome> success;
  std::uint32_t seed = 1;
  for (; seed <= 30 && !success; ++seed) {
    if (const gep::RunOutcome outcome = gep::RunQuietly(settings, data, seed); outcome.Succeeded()) success = outcome;
  }
  ASSERT_TRUE(success.has_value()) << "no seed of 1 ... 30 reached the maximum fitness";
  const std::uint32_t successfulSeed = seed - 1;
  EXPECT_EQ(success->bestFitness, settings.MaximumFitness(data.RowCount()));
  const std::string& program = success->bestProgram;
  EXPECT_NE(program.find('a'), std::string::npos) << program;
  EXPECT_NE(program.find('b'), std::string::npos) << program;
  for (std::size_t p = 0; p < program.size(); ++p) {
    if (static_cast<std::int32_t>(p) % settings.GeneLength() >= settings.headLength) {
      EXPECT_TRUE(program[p] == 'a' || program[p] == 'b') << program << " position " << p;
    }
  }
  EXPECT_EQ(gep::RunQuietly(settings, data, successfulSeed), *success) << "seed " << successfulSeed;
}

// An evaluator serves only the columns it was built from, the second as much as the first.
TEST(RunDriverTest, AnEvaluatorOfOtherColumnsIsRefused) {
  const gep::Settings settings;
  const gep::DataSet data = gep::testing::ProductOfTwo();
  gep::DataSet otherSecond = data;
  otherSecond.variables[1][2] += 1.0;
  gep::DataSet firstOnly = data;
  firstOnly.variables.pop_back();
  for (const gep::DataSet& builtFrom : {otherSecond, firstOnly}) {
    gep::PopulationEvaluator evaluator(settings, builtFrom);
    EXPECT_THROW(gep::RunQuietly(settings, data, 1, evaluator), std::invalid_argument);
  }
  gep::PopulationEvaluator same(settings, data);
  EXPECT_EQ(gep::RunQuietly(settings, data, 3, same), gep::RunQuietly(settings, data, 3));
}

}  // namespace
