// Reading reports back: the reference runs, several runs in one file, runs cut off or
// ended by extinction, and every kind of damage rejected with its line number.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lab/reports/bounded_line_reader.h"
#include "lab/reports/report_parser.h"
#include "test_files.h"

namespace {

using gep::lab::ParseReport;
using gep::lab::ReportContents;
using gep::lab::ReportEnding;
using gep::testing::ReadTestData;

constexpr std::size_t HeaderLines = 40;
constexpr std::size_t ListingLines = 52;

// The first `count` lines of a text, each with its line end.
std::string FirstLines(const std::string& text, std::size_t count) {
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
  const std::string before = FirstLines(text, number - 1);
  return before + line + "\n" + text.substr(FirstLines(text, number).size());
}

// The first line of the file where damage was found, 0 for none.
std::size_t FirstDamagedLine(const ReportContents& contents) {
  std::size_t first = 0;
  const auto note = [&first](const gep::lab::ReportDamage& damage) {
    EXPECT_NE(damage.reason, "");
    if (first == 0 || damage.line < first) first = damage.line;
  };
  for (const auto& damage : contents.strayText) note(damage);
  for (const auto& run : contents.runs) {
    if (run.damage) note(*run.damage);
  }
  EXPECT_EQ(first != 0, contents.Damaged());
  return first;
}

std::size_t ErrorLine(const std::string& bytes) { return FirstDamagedLine(ParseReport(bytes)); }

// The runs of a report that has no damage.
std::vector<gep::lab::ReportRun> Runs(const std::string& bytes) {
  ReportContents contents = ParseReport(bytes);
  EXPECT_FALSE(contents.Damaged()) << "damaged at line " << FirstDamagedLine(contents);
  return std::move(contents.runs);
}

TEST(ReportParserTest, ReadsTheReferenceRuns) {
  struct Expected {
    const char* file;
    ReportEnding ending;
    std::size_t generations;
    double bestFitness;
    int bestIndex;
  };
  const Expected table[] = {{"seed-1.report", ReportEnding::GenerationLimit, 100, 188.6563, 32},
                            {"seed-15.report", ReportEnding::MaximumFitness, 50, 200, 15},
                            {"seed-42.report", ReportEnding::MaximumFitness, 91, 200, 47}};
  for (const auto& expected : table) {
    const auto runs = Runs(ReadTestData(expected.file));
    ASSERT_EQ(runs.size(), 1u) << expected.file;
    const auto& run = runs[0];
    EXPECT_EQ(run.ending, expected.ending) << expected.file;
    EXPECT_EQ(run.generations.size(), expected.generations) << expected.file;
    EXPECT_EQ(run.bestFitness, expected.bestFitness) << expected.file;
    EXPECT_EQ(run.bestIndex, expected.bestIndex) << expected.file;
    EXPECT_EQ(run.bestProgram.size(), 91u);
    EXPECT_TRUE(run.headerRead);
    EXPECT_EQ(run.settings, gep::Settings{}) << expected.file << ": gep's header reads as gep's exact settings";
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
  const auto runs = Runs(report);
  EXPECT_DOUBLE_EQ(runs[0].generations[0].averageFitness, total / 50);
  EXPECT_EQ(runs[0].generations[0].bestFitness, best);
}

TEST(ReportParserTest, ReadsAppendedRunsAndALastRunCutOffAtALineEnd) {
  const std::string seed42 = ReadTestData("seed-42.report");
  const std::string cut = FirstLines(seed42, HeaderLines + 3 * ListingLines + 7);  // inside generation 3
  const auto runs = Runs(ReadTestData("seed-1.report") + ReadTestData("seed-15.report") + cut);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].ending, ReportEnding::GenerationLimit);
  EXPECT_EQ(runs[1].ending, ReportEnding::MaximumFitness);
  EXPECT_EQ(runs[1].firstLine, 5243u);
  EXPECT_EQ(runs[2].ending, ReportEnding::Incomplete);
  EXPECT_EQ(runs[2].generations.size(), 3u) << "the partly listed generation does not count";
  EXPECT_EQ(runs[2].bestProgram.size(), 91u);
}

// A run cut off after generation g names as its best the chromosome that the run itself
// carried into generation g + 1 as its chromosome 0: the last of the chromosomes with
// the highest fitness, so a tie goes to the later one.
TEST(ReportParserTest, ACutRunsBestIsTheOneTheRunKeptByElitism) {
  const std::string seed42 = ReadTestData("seed-42.report");
  for (std::size_t g = 0; g < 90; ++g) {
    const auto runs = Runs(FirstLines(seed42, HeaderLines + (g + 1) * ListingLines));
    ASSERT_EQ(runs.size(), 1u) << "cut after generation " << g;
    const std::string kept = LineOf(seed42, HeaderLines + (g + 1) * ListingLines + 2);
    EXPECT_EQ(runs[0].bestProgram, kept.substr(0, kept.find("-[ 0]"))) << "cut after generation " << g;
  }
}

TEST(ReportParserTest, ARunCutOffBeforeTheNextStartIsIncomplete) {
  const std::string seed1 = ReadTestData("seed-1.report");
  const auto runs = Runs(FirstLines(seed1, HeaderLines + 2 * ListingLines) + ReadTestData("seed-15.report"));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].ending, ReportEnding::Incomplete);
  EXPECT_EQ(runs[0].generations.size(), 2u);
  EXPECT_EQ(runs[1].ending, ReportEnding::MaximumFitness);
  // A header alone: nothing listed yet.
  // A header alone, or part of one (gep stopped while writing it): nothing listed yet.
  for (const std::size_t lines : {HeaderLines, std::size_t{12}, std::size_t{1}}) {
    const auto bare = Runs(FirstLines(seed1, lines) + ReadTestData("seed-15.report"));
    ASSERT_EQ(bare.size(), 2u) << lines;
    EXPECT_EQ(bare[0].ending, ReportEnding::Incomplete) << lines;
    EXPECT_TRUE(bare[0].generations.empty()) << lines;
    EXPECT_TRUE(bare[0].bestProgram.empty()) << lines;
    EXPECT_EQ(bare[1].firstLine, lines + 1);
    EXPECT_EQ(bare[1].ending, ReportEnding::MaximumFitness) << lines;
  }
}

// A kill can cut a line in the middle: the run is read as cut off before that line,
// whether the cut falls in the header, a listing or the best-of-run line.
TEST(ReportParserTest, ALastLineWithoutItsLineEndIsARunCutOffBeforeIt) {
  const std::string seed15 = ReadTestData("seed-15.report");
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t generationsListed;
  };
  const Case cases[] = {
      {"in the header", FirstLines(seed15, 12) + "     10\t  543", 0},
      {"in a listing of generation 2", FirstLines(seed15, HeaderLines + 2 * ListingLines + 9) + "+-*a", 2},
      // Seed 15 lists generations 0 ... 49, then its best-of-run block.
      {"in the best-of-run line", seed15.substr(0, seed15.size() - 30), 50},
  };
  for (const auto& c : cases) {
    const auto runs = Runs(c.bytes);
    ASSERT_EQ(runs.size(), 1u) << c.what;
    EXPECT_EQ(runs[0].ending, ReportEnding::Incomplete) << c.what;
    EXPECT_EQ(runs[0].generations.size(), c.generationsListed) << c.what;
  }
}

TEST(ReportParserTest, ReadsARunEndedByExtinction) {
  const std::string seed1 = ReadTestData("seed-1.report");
  const std::string extinct = FirstLines(seed1, HeaderLines + 2 * ListingLines) + "Popula\xE7\xE3o exclu\xED" "da!\n\n";
  const auto runs = Runs(extinct + ReadTestData("seed-15.report"));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].ending, ReportEnding::Extinction);
  EXPECT_EQ(runs[0].generations.size(), 2u);
  EXPECT_EQ(runs[1].ending, ReportEnding::MaximumFitness);
}

TEST(ReportParserTest, RejectsDamageNamingTheFirstBadLine) {
  const std::string good = ReadTestData("seed-15.report");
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
      {"a symbol that is not in the set", ReplaceLine(good, 45, std::string("Q").append(chromosome.substr(1))), 45},
      {"a function in a tail", ReplaceLine(good, 45, chromosome.substr(0, 10) + "+" + chromosome.substr(11)), 45},
      {"a wrong index", ReplaceLine(good, 45, chromosome.substr(0, 93) + " 4" + chromosome.substr(95)), 45},
      {"a fitness that is no number", ReplaceLine(good, 45, chromosome.substr(0, 99) + "12x"), 45},
      {"a fitness above 200", ReplaceLine(good, 45, chromosome.substr(0, 99) + "200.5"), 45},
      {"a missing chromosome", ReplaceLine(good, 45, ""), 45},
      {"a generation out of order", ReplaceLine(good, 41 + ListingLines, "Generation N: 7"), 41 + ListingLines},
      // The listing is read with the header's population size: the 51st line is missing.
      {"a changed population size", ReplaceLine(good, 17, "Population size: 60"), 41 + 51},
      {"a header that disagrees with itself", ReplaceLine(good, 20, "Gene length: 14"), 20},
      {"a best program that was not listed", ReplaceLine(good, lines, std::string("a").append(LineOf(good, lines).substr(1))), lines},
      {"text after the best-of-run block", good + "trailing words\n", lines + 1},
      {"binary garbage in a listing", ReplaceLine(good, 200, std::string("\0\xFF\xFE garbage", 11)), 200},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorLine(c.bytes), c.line) << c.what;
}

// Each run is read on its own: damage to one is named at its line, and the runs before
// and after it are read in full.
TEST(ReportParserTest, ReadsTheRunsAroundADamagedOne) {
  const std::string seed1 = ReadTestData("seed-1.report");
  const std::string seed15 = ReadTestData("seed-15.report");
  const std::string seed42 = ReadTestData("seed-42.report");
  const std::size_t seed15Lines = 2642;
  const std::string chromosome = LineOf(seed1, 45);
  struct Case {
    const char* what;
    std::string middle;      // the second run, damaged
    std::size_t damageLine;  // within the middle run
  };
  const Case cases[] = {
      {"a changed chromosome", ReplaceLine(seed1, 45, std::string("Q").append(chromosome.substr(1))), 45},
      {"a changed population size", ReplaceLine(seed1, 17, "Population size: 60"), 41 + 51},
      {"a header that disagrees with itself", ReplaceLine(seed1, 23, "Chromosome length: 90"), 23},
      {"binary garbage in a listing", ReplaceLine(seed1, 200, std::string("\0\xFF\xFE", 3)), 200},
      {"text after the best-of-run block", seed1 + "trailing words\n", 5243},
  };
  for (const auto& c : cases) {
    const ReportContents contents = ParseReport(seed15 + c.middle + seed42);
    ASSERT_EQ(contents.runs.size(), 3u) << c.what;
    EXPECT_EQ(contents.runs[0].ending, ReportEnding::MaximumFitness) << c.what;
    EXPECT_FALSE(contents.runs[0].damage) << c.what;
    EXPECT_EQ(contents.runs.back().ending, ReportEnding::MaximumFitness) << c.what;
    EXPECT_EQ(contents.runs.back().generations.size(), 91u) << c.what;
    EXPECT_FALSE(contents.runs.back().damage) << c.what;
    EXPECT_EQ(FirstDamagedLine(contents), seed15Lines + c.damageLine) << c.what;
    EXPECT_FALSE(contents.readingStopped) << c.what;
  }
}

// A run that stopped in the middle of a line (as an older gep left it after a failed
// write) with the next start's report glued onto that line: the cut run is damaged,
// the glued one is found and read.
TEST(ReportParserTest, FindsAReportGluedOntoAnUnfinishedLine) {
  const std::string seed1 = ReadTestData("seed-1.report");
  const std::string cut = FirstLines(seed1, HeaderLines + 5) + LineOf(seed1, HeaderLines + 6).substr(0, 30);
  const ReportContents contents = ParseReport(cut + ReadTestData("seed-15.report") + ReadTestData("seed-42.report"));
  ASSERT_EQ(contents.runs.size(), 3u);
  ASSERT_TRUE(contents.runs[0].damage);
  EXPECT_EQ(contents.runs[0].damage->line, HeaderLines + 6);
  EXPECT_EQ(contents.runs[1].firstLine, HeaderLines + 6);
  EXPECT_FALSE(contents.runs[1].damage);
  EXPECT_EQ(contents.runs[1].ending, ReportEnding::MaximumFitness);
  EXPECT_EQ(contents.runs[2].ending, ReportEnding::MaximumFitness);
}

// A line longer than any report line ends the reading where it starts; what came before
// stays read.
TEST(ReportParserTest, StopsAtALineLongerThanAnyReportLine) {
  const std::string seed15 = ReadTestData("seed-15.report");
  const std::string longLine(gep::lab::MaxReportLineLength + 1, 'a');
  for (const std::string& after : {longLine, longLine + "\n" + seed15}) {
    const ReportContents contents = ParseReport(seed15 + after);
    ASSERT_EQ(contents.runs.size(), 1u);
    EXPECT_EQ(contents.runs[0].ending, ReportEnding::MaximumFitness);
    EXPECT_TRUE(contents.readingStopped);
    EXPECT_EQ(FirstDamagedLine(contents), 2643u);
  }
  // The longest line allowed is read as a line (and is damage, being no report line).
  const ReportContents longest = ParseReport(seed15 + std::string(gep::lab::MaxReportLineLength, 'a') + "\n" + seed15);
  EXPECT_FALSE(longest.readingStopped);
  EXPECT_EQ(longest.runs.size(), 2u);
}

// Lines that straddle the pieces a source hands out, whatever their sizes, read the same.
TEST(BoundedLineReaderTest, ReadsLinesAcrossPiecesOfAnySize) {
  const std::string text = "first\n\nthird line\r\n" + std::string(100, 'x') + "\nno line end";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
    std::string_view rest = text;
    gep::lab::BoundedLineReader reader(
        [&rest, piece](char* into, std::size_t room) {
          const std::size_t count = std::min({piece, room, rest.size()});
          std::copy_n(rest.data(), count, into);
          rest.remove_prefix(count);
          return count;
        },
        100);
    std::vector<std::string> lines;
    bool lastHasLineEnd = true;
    while (const auto line = reader.Next()) {
      lines.emplace_back(line->text);
      lastHasLineEnd = line->hasLineEnd;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third line\r", std::string(100, 'x'), "no line end"}))
        << piece;
    EXPECT_FALSE(lastHasLineEnd);
  }
  const std::string twentyBytes = std::string(20, 'y') + "\n";
  gep::lab::BoundedLineReader tooLong(gep::lab::BytesSource(twentyBytes), 19);
  EXPECT_THROW(tooLong.Next(), gep::lab::LineTooLongError);
}

// Random damage to a short real report: the parser either reads it or rejects it with a
// line of the file, and never crashes (this test runs under the sanitizers too).
TEST(ReportParserTest, SurvivesRandomDamage) {
  const std::string good = ReadTestData("seed-15.report");
  const std::string sample = FirstLines(good, HeaderLines + 3 * ListingLines) + ReadTestData("seed-15.report");
  std::mt19937 random(20240611);
  int rejected = 0;
  for (int round = 0; round < 800; ++round) {
    std::string bytes = sample;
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
    const std::size_t lineCount = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    const ReportContents contents = ParseReport(bytes);
    for (const auto& run : contents.runs) EXPECT_LE(run.generations.size(), 100u);
    if (const std::size_t line = FirstDamagedLine(contents); line != 0) {
      ++rejected;
      EXPECT_LE(line, lineCount);
    }
  }
  EXPECT_GT(rejected, 500) << "nearly every damaged report is rejected";
}

}  // namespace
