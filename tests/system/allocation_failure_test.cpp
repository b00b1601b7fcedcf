// An exhausted heap, injected into the real program for one named buffer at a time:
// the program must end its output with "Error! No memory for NAME!!" (no line end),
// keep in the report file everything written before the failure, and end with status 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "child_process.h"
#include "reference_output.h"
#include "test_files.h"
#include "sanitizer_build.h"

namespace {

using namespace gep::system_test;

// Where in a run a buffer is first requested.
enum class FirstRequest {
  RunSetUp,    // before the first progress line; the report holds the header only
  Evaluation,  // in the first pass of generation 0, before its listing
  Reproduction // after the listing of the accepted generation 0
};

struct BufferCase {
  const char* name;
  FirstRequest when;

  friend void PrintTo(const BufferCase& buffer, std::ostream* out) { *out << buffer.name; }
};

const BufferCase AllBuffers[] = {
    {"pCromossomaNumerico", FirstRequest::RunSetUp},
    {"pCromossomaSimbolico", FirstRequest::RunSetUp},
    {"pBlocoNumerico", FirstRequest::RunSetUp},
    {"pBlocoSimbolico", FirstRequest::RunSetUp},
    {"pArrayMelhorFitness", FirstRequest::RunSetUp},
    {"pArrayAverageFitness", FirstRequest::RunSetUp},
    {"pArrayMelhorPrograma", FirstRequest::RunSetUp},
    {"pParseTree", FirstRequest::RunSetUp},
    {"pParseTreeNumerica", FirstRequest::Evaluation},
    {"pResultadosModelo", FirstRequest::Evaluation},
    {"pResultadosSimbolicos", FirstRequest::Evaluation},
    {"pArrayFitnesses", FirstRequest::Evaluation},
    {"pResultadosMultigene", FirstRequest::Evaluation},
    {"pViability", FirstRequest::Evaluation},
    {"pFatiaRoleta", FirstRequest::Reproduction},
    {"pArrayResultadosRoleta", FirstRequest::Reproduction},
    {"pIndicesCromSort", FirstRequest::Reproduction},
    {"pCromossomaSorteado", FirstRequest::Reproduction},
    {"pCromossomaPosTransp", FirstRequest::Reproduction},
    {"pCromossomaPosInser", FirstRequest::Reproduction},
    {"pCromPosGenTransp", FirstRequest::Reproduction},
    {"pCromossomaPosRec", FirstRequest::Reproduction},
    {"pCromPosRec2P", FirstRequest::Reproduction},
    {"pCromPosGeneRec", FirstRequest::Reproduction},
};

// Seed 15 discards its first generation 0 (average fitness 0) and generates a second
// population, so a failure in evaluation and one in reproduction leave different consoles.
constexpr int Seed = 15;

// A report of an earlier program start, which the failing run must leave untouched.
const std::string EarlierReport = "Best of run: \nfrom an earlier start\n";

std::string ExpectedConsole(const BufferCase& buffer) {
  const std::string reference = ReferenceConsole(Seed);
  const std::string message = std::string("Error! No memory for ") + buffer.name + "!!";
  switch (buffer.when) {
    case FirstRequest::RunSetUp:
      return Prompt + message;
    case FirstRequest::Evaluation:
      return ConsoleThroughGenerationZero(reference, 1) + message;
    case FirstRequest::Reproduction:
      return ConsoleThroughGenerationZero(reference, GenerationZeroPasses(reference)) + message;
  }
  return {};
}

std::string ExpectedReport(const BufferCase& buffer) {
  const std::size_t lines = buffer.when == FirstRequest::Reproduction ? HeaderLines + ListingLines : HeaderLines;
  return EarlierReport + FirstLines(ReferenceReport(Seed), lines);
}

class SystemAllocationFailureTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(SystemAllocationFailureTest, NamesTheBufferLastKeepsTheReportWrittenSoFarAndEndsWithStatusOne) {
  const BufferCase& buffer = GetParam();
  const gep::testing::TempDir dir;
  const auto report = dir / "report.txt";
  WriteBytes(report, EarlierReport);

  const auto result = RunChild({GEP_SEEDED_PATH, std::to_string(Seed), "--fail-allocation", buffer.name},
                               ChildOptions{.input = report.string() + "\n"});

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, ExpectedConsole(buffer));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(report), ExpectedReport(buffer));
}

INSTANTIATE_TEST_SUITE_P(EveryBuffer, SystemAllocationFailureTest, ::testing::ValuesIn(AllBuffers),
                         [](const auto& info) { return std::string(info.param.name); });

// The seam itself must not disturb a run: a name that no buffer bears changes nothing.
TEST(SystemAllocationSeamTest, ANameThatNoBufferBearsLeavesTheReferenceRunIntact) {
  const gep::testing::TempDir dir;
  const auto report = dir / "report.txt";

  const auto result = RunChild({GEP_SEEDED_PATH, std::to_string(Seed), "--fail-allocation", "pNoSuchBuffer"},
                               ChildOptions{.input = report.string() + "\n"});

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ReferenceConsole(Seed));
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(ReadFile(report) == ReferenceReport(Seed));
}

// A heap exhausted for real, by a limit on the address space: from the tightest limit
// under which gep starts (prints its prompt) up to one under which it runs in full, it
// never aborts. It ends with status 1 and names the buffer, or, for a request outside the
// named buffers (a string of the report, a container of the library), says it has no memory.
TEST(SystemAddressSpaceTest, EveryLimitEndsInAMessageAndStatusOneNeverInAnAbort) {
  if (gep::testing::AddressSanitizerBuild) GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here allows";
  constexpr std::uint64_t Step = 40 * 1024;
  constexpr std::string_view NoMemory = "Error! No memory!!";
  int outsideNamedBuffers = 0;
  bool completed = false;
  for (std::uint64_t limit = 1024 * 1024; limit <= 64 * 1024 * 1024 && !completed; limit += Step) {
    const gep::testing::TempDir dir;
    const auto result = RunChild({GEP_SEEDED_PATH, std::to_string(Seed)},
                                 ChildOptions{.input = (dir / "report.txt").string() + "\n", .addressSpaceLimit = limit});
    if (!result.out.starts_with(Prompt)) continue;  // too tight for the program to start
    const std::string at = "at a limit of " + std::to_string(limit / 1024) + " KiB: ";
    ASSERT_TRUE(result.status == 0 || result.status == 1) << at << "status " << result.status << ", " << result.err;
    completed = result.status == 0;
    if (completed) break;
    const bool named = result.out.find("Error! No memory for p") != std::string::npos && result.out.ends_with("!!");
    const bool unnamed = result.out.ends_with(NoMemory);
    EXPECT_TRUE(named || unnamed) << at << result.out.substr(result.out.size() > 80 ? result.out.size() - 80 : 0);
    if (unnamed) ++outsideNamedBuffers;
  }
  EXPECT_TRUE(completed) << "no limit up to 64 MiB lets the run finish";
  EXPECT_GT(outsideNamedBuffers, 0) << "no limit ran the heap out outside the named buffers";
}

}  // namespace
