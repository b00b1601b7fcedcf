// Reading reports back: the reference runs, several runs in one file, runs cut off or
// ended by extinction, and every kind of damage rejected with its line number.

#include <gtest/gtest.h>

#include <random>

#include "lab/report_parser.h"
#include "test_files.h"

namespace {

using gep::lab::ParseReport;
using gep::lab::ReportEnding;
using gep::lab::ReportFormatError;
using gep::testing::ReadTestData;

// Each report opens with a 40-line header, and each generation takes 52 lines: its "Generation N:"
// line, the 50 listed chromosomes and one more line.
constexpr std::size_t HeaderLines = 40;
constexpr std::size_t ListingLines = 52;

// The first `count` lines of a text, each with its line end.
std::string FirstLines(const std::string& text, std::size_t count) {
  // The text must hold at least `count` line ends. Each search starts just past the previous line
  // end, so `end` finishes just past the count-th one.
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// The line (counted from 1) of a text, without its line end.
std::string LineOf(const std::string& text, std::size_t number) {
  const std::string upTo = FirstLines(text, number);
  const auto start = upTo.rfind('\n', upTo.size() - 2);
  return upTo.substr(start == std::string::npos ? 0 : start + 1, upTo.size() - (start == std::string::npos ? 0 : start + 1) - 1);
}

std::string ReplaceLine(const std::string& text, std::size_t number, const std::string& line) {
  // Keeps the lines before `number`, puts `line` in its place with a line end, then keeps
  // everything after the old line's end.
  const std::string before = FirstLines(text, number - 1);
  return before + line + "\n" + text.substr(FirstLines(text, number).size());
}

// Gives the line a ParseReport error names, checking that its message is not empty. It gives 0
// when the bytes parse, so a case that should fail cannot match an expected line of 1 or more.
std::size_t ErrorLine(const std::string& bytes) {
  try {
    ParseReport(bytes);
  } catch (const ReportFormatError& error) {
    EXPECT_NE(std::string(error.what()), "");
    return error.line();
  }
  return 0;
}

TEST(ReportParserTest, ReadsTheReferenceRuns) {
  struct Expected {
    const char* file;
    ReportEnding ending;
    std::size_t generations;
    double bestFitness;
    int bestIndex;
  };
  // seed-1 runs to the generation limit. The other two reach a fitness of 200 before it.
  const Expected table[] = {{"seed-1.report", ReportEnding::GenerationLimit, 100, 188.6563, 32},
                            {"seed-15.report", ReportEnding::MaximumFitness, 50, 200, 15},
                            {"seed-42.report", ReportEnding::MaximumFitness, 91, 200, 47}};
  for (const auto& expected : table) {
    const auto runs = ParseReport(ReadTestData(expected.file));
    ASSERT_EQ(runs.size(), 1u) << expected.file;
    const auto& run = runs[0];
    EXPECT_EQ(run.ending, expected.ending) << expected.file;
    EXPECT_EQ(run.generations.size(), expected.generations) << expected.file;
    // An exact comparison: the parsed best fitness must equal the decimal the report prints.
    EXPECT_EQ(run.bestFitness, expected.bestFitness) << expected.file;
    EXPECT_EQ(run.bestIndex, expected.bestIndex) << expected.file;
    EXPECT_EQ(run.bestProgram.size(), 91u);
    // Generations are numbered from 0 with none skipped, so the last number is the count minus
    // one.
    EXPECT_EQ(run.generations.back().number, static_cast<int>(expected.generations) - 1);
    for (const auto& generation : run.generations) {
      EXPECT_GE(generation.bestFitness, generation.averageFitness);
      EXPECT_GT(generation.averageFitness, 0.0);
    }
  }
}

TEST(ReportParserTest, AveragesTheFiftyListedFitnesses) {
  const std::string report = ReadTestData("seed-15.report");
  double total = 0.0, best = 0.0;
  for (std::size_t line = HeaderLines + 2; line < HeaderLines + 52; ++line) {
    const std::string text = LineOf(report, line);
    const double fitness = std::stod(text.substr(text.find(" = ") + 3));
    total += fitness;
    best = std::max(best, fitness);
  }
  const auto runs = ParseReport(report);
  // The average may differ in its last bits with the order of summing, so it is compared loosely.
  // The best is one listed value and must match exactly.
  EXPECT_DOUBLE_EQ(runs[0].generations[0].averageFitness, total / 50);
  EXPECT_EQ(runs[0].generations[0].bestFitness, best);
}

TEST(ReportParserTest, ReadsAppendedRunsAndALastRunCutOffAtALineEnd) {
  const std::string seed42 = ReadTestData("seed-42.report");
  // 40 + 3 * 52 + 7 lines ends after generation 3's heading and six of its chromosomes.
  // Generations 0 to 2 are complete.
  const std::string cut = FirstLines(seed42, HeaderLines + 3 * ListingLines + 7);  // inside generation 3
  const auto runs = ParseReport(ReadTestData("seed-1.report") + ReadTestData("seed-15.report") + cut);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].ending, ReportEnding::GenerationLimit);
  EXPECT_EQ(runs[1].ending, ReportEnding::MaximumFitness);
  EXPECT_EQ(runs[1].firstLine, 5243u);
  EXPECT_EQ(runs[2].ending, ReportEnding::Incomplete);
  EXPECT_EQ(runs[2].generations.size(), 3u) << "the partly listed generation does not count";
  EXPECT_EQ(runs[2].bestProgram.size(), 91u);
}

TEST(ReportParserTest, ARunCutOffBeforeTheNextStartIsIncomplete) {
  const std::string seed1 = ReadTestData("seed-1.report");
  // seed-1 stops after two complete generations. The seed-15 header that follows ends that run
  // without its best-of-run block.
  const auto runs = ParseReport(FirstLines(seed1, HeaderLines + 2 * ListingLines) + ReadTestData("seed-15.report"));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].ending, ReportEnding::Incomplete);
  EXPECT_EQ(runs[0].generations.size(), 2u);
  EXPECT_EQ(runs[1].ending, ReportEnding::MaximumFitness);
  // A header alone: nothing listed yet.
  const auto bare = ParseReport(FirstLines(seed1, HeaderLines));
  EXPECT_EQ(bare[0].ending, ReportEnding::Incomplete);
  EXPECT_TRUE(bare[0].generations.empty());
  EXPECT_TRUE(bare[0].bestProgram.empty());
}

TEST(ReportParserTest, ReadsARunEndedByExtinction) {
  const std::string seed1 = ReadTestData("seed-1.report");
  // After two complete generations comes the extinction line and a blank line, then a new run.
  const std::string extinct = FirstLines(seed1, HeaderLines + 2 * ListingLines) + "Popula\xE7\xE3o exclu\xED" "da!\n\n";
  const auto runs = ParseReport(extinct + ReadTestData("seed-15.report"));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].ending, ReportEnding::Extinction);
  EXPECT_EQ(runs[0].generations.size(), 2u);
  EXPECT_EQ(runs[1].ending, ReportEnding::MaximumFitness);
}

TEST(ReportParserTest, RejectsDamageNamingTheFirstBadLine) {
  const std::string good = ReadTestData("seed-15.report");
  // seed-15.report has 2642 lines, that is 40 + 50 * 52 + 2. The last of these is the best-of-run
  // line.
  const std::size_t lines = 2642;
  const std::string chromosome = LineOf(good, 45);
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t line;
  };
  const Case cases[] = {
      {"empty file", "", 1},
      {"not a report", "hello world\n", 1},
      {"binary garbage", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + "\n\x01\x02", 1},
      {"cut inside a line", good.substr(0, good.size() - 30), lines},
      {"cut inside the header", FirstLines(good, 12), 13},
      {"no line end at the end of the header", FirstLines(good, 12) + "     10\t  54321", 13},
      {"a symbol that is not in the set", ReplaceLine(good, 45, std::string("Q").append(chromosome.substr(1))), 45},
      {"a function in a tail", ReplaceLine(good, 45, chromosome.substr(0, 10) + "+" + chromosome.substr(11)), 45},
      {"a wrong index", ReplaceLine(good, 45, chromosome.substr(0, 93) + " 4" + chromosome.substr(95)), 45},
      {"a fitness that is no number", ReplaceLine(good, 45, chromosome.substr(0, 99) + "12x"), 45},
      {"a fitness above 200", ReplaceLine(good, 45, chromosome.substr(0, 99) + "200.5"), 45},
      {"a missing chromosome", ReplaceLine(good, 45, ""), 45},
      {"a generation out of order", ReplaceLine(good, 41 + ListingLines, "Generation N: 7"), 41 + ListingLines},
      {"a changed header line", ReplaceLine(good, 17, "Population size: 60"), 17},
      {"a best program that was not listed", ReplaceLine(good, lines, std::string("a").append(LineOf(good, lines).substr(1))), lines},
      {"text after the best-of-run block", good + "trailing words\n", lines + 1},
      {"binary garbage in a listing", ReplaceLine(good, 200, std::string("\0\xFF\xFE garbage", 11)), 200},
  };
  // The failure message names the case whose line differed.
  for (const auto& c : cases) EXPECT_EQ(ErrorLine(c.bytes), c.line) << c.what;
}

// Random damage to a short real report: the parser either reads it or rejects it with a
// line of the file, and never crashes (this test runs under the sanitizers too).
TEST(ReportParserTest, SurvivesRandomDamage) {
  const std::string good = ReadTestData("seed-15.report");
  // The sample is seed-15 cut after three complete generations, which leaves an incomplete run,
  // followed by the whole of seed-15.
  const std::string sample = FirstLines(good, HeaderLines + 3 * ListingLines) + ReadTestData("seed-15.report");
  // A fixed seed makes every round, and any failure, repeat the same way.
  std::mt19937 random(20240611);
  int rejected = 0;
  for (int round = 0; round < 800; ++round) {
    std::string bytes = sample;
    // Each round makes 1 to 4 edits. These are a byte overwritten, up to 200 bytes erased, up to 8
    // copies of a byte inserted, the rest cut off, or a slice of up to 299 bytes copied elsewhere.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 5) {
        case 0: bytes[at] = static_cast<char>(random() % 256); break;
        case 1: bytes.erase(at, 1 + random() % 200); break;
        case 2: bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random() % 256))); break;
        case 3: bytes.resize(at); break;
        default: bytes.insert(at, bytes.substr(random() % bytes.size(), random() % 300)); break;
      }
    }
    // One more than the line ends, so a last line without a line end still counts as a line an
    // error may name.
    const std::size_t lineCount = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    try {
      const auto runs = ParseReport(bytes);
      // A damaged report that still parses must keep each run within 100 generations.
      for (const auto& run : runs) EXPECT_LE(run.generations.size(), 100u);
    } catch (const ReportFormatError& error) {
      ++rejected;
      EXPECT_GE(error.line(), 1u);
      EXPECT_LE(error.line(), lineCount);
    }
  }
  // At least 500 of the 800 damaged samples must be rejected.
  EXPECT_GT(rejected, 500) << "nearly every damaged report is rejected";
}

}  // namespace
