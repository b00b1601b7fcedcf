// gep-lab show on real reports: the ending, the best fitness, a simplified formula that
// has the program's values, the chart, and a clear error with status 2 for bad files.

#include <gtest/gtest.h>

#include <ginac/ginac.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "lab/console/svg_plot.h"
#include "lab/reports/program_values.h"
#include "lab_process.h"
#include "sanitizer_build.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::TempDir;

std::string Field(const std::string& out, const std::string& label) {
  const auto start = out.find(label);
  if (start == std::string::npos) return "";
  const auto from = start + label.size();
  return out.substr(from, out.find('\n', from) - from);
}

// The best-of-run line of a reference report, blanks between genes removed.
std::string ReferenceBestProgram(const std::string& report) {
  const auto block = report.rfind("Best of run: \n") + 14;
  std::string line = report.substr(block, report.find("-[", block) - block);
  std::erase(line, ' ');
  return line;
}

TEST(ShowCommandTest, DescribesTheReferenceRuns) {
  struct Expected {
    const char* file;
    const char* ending;
    const char* generations;
    const char* bestFitness;
  };
  const Expected table[] = {
      {"seed-1.report", "generation limit", "100 (0 ... 99)", "188.6563"},
      {"seed-15.report", "maximum fitness", "50 (0 ... 49)", "200"},
      {"seed-42.report", "maximum fitness", "91 (0 ... 90)", "200"},
  };
  const TempDir dir;
  for (const auto& expected : table) {
    const std::string report = ReadTestData(expected.file);
    std::ofstream(dir / "report.txt", std::ios::binary | std::ios::trunc) << report;
    const auto result = RunLab({"show", "report.txt"}, dir);
    ASSERT_EQ(result.status, 0) << expected.file << result.err;
    EXPECT_TRUE(Field(result.out, "Ending: ").starts_with(expected.ending)) << expected.file;
    EXPECT_EQ(Field(result.out, "Generations listed: "), expected.generations) << expected.file;
    EXPECT_EQ(Field(result.out, "Final best fitness: "), expected.bestFitness) << expected.file;

    // The printed formula, read back by GiNaC's own parser, has the program's values.
    const std::string formula = Field(result.out, "Simplified (GiNaC): ");
    ASSERT_FALSE(formula.empty()) << expected.file;
    GiNaC::symtab symbols;
    const GiNaC::symbol a("a");
    symbols["a"] = a;
    GiNaC::parser reader(symbols);
    const GiNaC::ex parsed = reader(formula);
    const auto values = gep::lab::EvaluateProgram(gep::Settings{}, gep::GepFitnessCases(), ReferenceBestProgram(report));
    ASSERT_TRUE(values);
    for (int i = 1; i <= 10; ++i) {
      const double exact = GiNaC::ex_to<GiNaC::numeric>(parsed.subs(a == i).evalf()).to_double();
      EXPECT_NEAR(exact, (*values)[i - 1], 1e-9 * std::abs(exact)) << expected.file << " at a = " << i;
    }
  }
}

TEST(ShowCommandTest, TheExactSolutionReadsAsTheTargetPolynomialWithTheTargetValues) {
  const TempDir dir;
  const auto result = RunLab({"show", (std::filesystem::path(GEP_TEST_DATA_DIR) / "seed-15.report").string()}, dir);
  EXPECT_EQ(Field(result.out, "Simplified (GiNaC): "), "5*a^4+4*a^3+3*a^2+2*a+1");
  // Every fitness-case row shows the target twice: as target and as the program's value.
  const std::regex row(R"(^ +(\d+) +(\d+) +(\S+)$)");
  int rows = 0;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    ++rows;
    EXPECT_EQ(match[2].str(), match[3].str()) << line;
  }
  EXPECT_EQ(rows, 10);
}

TEST(ShowCommandTest, SelectsARunAndPlotsIt) {
  const TempDir dir;
  std::ofstream(dir / "two.txt", std::ios::binary) << ReadTestData("seed-1.report") << ReadTestData("seed-42.report");
  const auto all = RunLab({"show", "two.txt"}, dir);
  EXPECT_NE(all.out.find("Run 1 of 2"), std::string::npos);
  EXPECT_NE(all.out.find("Run 2 of 2 (from line 5243)"), std::string::npos);

  const auto second = RunLab({"show", "two.txt", "--run", "2", "--plot", "run2.svg"}, dir);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out.find("Run 1 of 2"), std::string::npos);
  EXPECT_EQ(Field(second.out, "Generations listed: "), "91 (0 ... 90)");
  const std::string svg = ReadFile(dir / "run2.svg");
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find(">Best fitness<"), std::string::npos);
  EXPECT_NE(svg.find(">Generation<"), std::string::npos);

  const auto missing = RunLab({"show", "two.txt", "--run", "3"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no run 3"), std::string::npos);
}

// The first `count` lines of a text, each with its line end.
std::string FirstLines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// What show prints of each run, in order: "ending WORD" for a run read through, or
// "damaged N" for a run damaged at line N.
std::vector<std::string> RunSummaries(const std::string& out) {
  std::vector<std::string> summaries;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  Ending: ")) summaries.push_back("ending " + line.substr(10, line.find(' ', 10) - 10));
    if (line.starts_with("  Damaged at line ")) summaries.push_back("damaged " + line.substr(18, line.find(':') - 18));
  }
  return summaries;
}

// A damaged file: every run that can be read is shown, each damage is named with its
// line, and the status is 2 when anything is damaged.
TEST(ShowCommandTest, ShowsTheReadableRunsOfADamagedFileAndNamesTheDamage) {
  const std::string seed1 = ReadTestData("seed-1.report");
  const std::string seed15 = ReadTestData("seed-15.report");
  const std::string seed42 = ReadTestData("seed-42.report");
  const std::size_t garbageAt = seed1.find('\n', 20'000) + 1;  // a line inside a listing
  const std::string damagedSeed1 = seed1.substr(0, garbageAt) + "garbage\n" + seed1.substr(garbageAt);
  const auto lineOf = [](const std::string& text, std::size_t offset) {
    return std::to_string(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n') + 1);
  };
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    std::vector<std::string> runs;
    std::string error;  // on standard error
  };
  const Case cases[] = {
      // A kill can cut the last line in the middle: the run is cut off, not damaged.
      {"cut-mid-line.txt", seed15 + seed42.substr(0, 5000), 0, {"ending maximum", "ending incomplete"}, ""},
      {"cut-in-header.txt", seed15 + FirstLines(seed42, 12), 0, {"ending maximum", "ending incomplete"}, ""},
      {"damaged-middle.txt", seed15 + damagedSeed1 + seed42, 2,
       {"ending maximum", "damaged " + lineOf(seed15 + damagedSeed1, seed15.size() + garbageAt), "ending maximum"},
       "damaged-middle.txt, line " + lineOf(seed15 + damagedSeed1, seed15.size() + garbageAt) +
           ": expected the line of chromosome"},
      {"endless-line.txt", seed15 + std::string(1 << 20, 'x'), 2, {"ending maximum"},
       "endless-line.txt, line 2643: the line is longer than any line of a gep report"},
      {"notes.txt", "Shopping list\nmilk\n", 2, {}, "notes.txt, line 1: not a gep report"},
      {"garbage.bin", std::string("\0\1\2\3\xFF\n\n", 7), 2, {}, "garbage.bin, line 1: not a gep report"},
      {"empty.txt", "", 2, {}, "empty.txt, line 1: the file is empty"},
  };
  const TempDir dir;
  for (const auto& c : cases) {
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    const auto result = RunLab({"show", c.name}, dir);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(RunSummaries(result.out), c.runs) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(result.err, "") << c.name;
    } else {
      EXPECT_NE(result.err.find(c.error), std::string::npos) << c.name << ": " << result.err;
    }
  }
  const auto absent = RunLab({"show", "absent.txt"}, dir);
  EXPECT_EQ(absent.status, 2);
  EXPECT_EQ(absent.err, "gep-lab: absent.txt: cannot open the file: No such file or directory\n");
  const auto folder = RunLab({"show", "."}, dir);
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "gep-lab: .: cannot read the file: Is a directory\n");
}

// A changed symbol is named with its position in the chromosome, counted from 1.
TEST(ShowCommandTest, NamesAChangedSymbolByItsPosition) {
  const TempDir dir;
  std::string report = ReadTestData("seed-15.report");
  std::size_t line45 = 0;
  for (int line = 1; line < 45; ++line) line45 = report.find('\n', line45) + 1;
  report[line45 + 12] = 'Q';
  std::ofstream(dir / "bad.txt", std::ios::binary) << report;
  const auto result = RunLab({"show", "bad.txt"}, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("gep-lab: bad.txt, line 45: chromosome 3: the symbol \"Q\" at position 13 is not one of "
                            "the set \"*+-/a\"\n"),
            std::string::npos)
      << result.err;
}

// 10,000 cases with y = a but one 0.003 % off: the program a scores 199999.997, which the
// listing writes as 200000, the maximum. The run goes on to its generation limit, and
// show says so, as batch does for every seed.
TEST(ShowCommandTest, TellsTheEndingTheRunDecidedNotTheRoundedFitness) {
  const TempDir dir;
  {
    std::ofstream cases(dir / "near.csv");
    cases << "a,y\n";
    for (int a = 1; a <= 10000; ++a) cases << a << ',' << (a == 5000 ? std::string("5000.15") : std::to_string(a)) << '\n';
  }
  std::ofstream(dir / "near.toml") << "cases = \"near.csv\"\ngenerations = 3\ngenes = 1\nfunctions = \"+-\"\n"
                                      "gene_transposition_rate = 0\n";
  constexpr int Seeds = 4;
  for (int seed = 1; seed <= Seeds; ++seed) {
    const auto run = RunLab({"run", "--seed", std::to_string(seed), "--report", "near.txt", "--quiet", "--settings",
                             "near.toml"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const auto batch = RunLab({"batch", "--seeds", "1.." + std::to_string(Seeds), "--csv", "near-runs.csv",
                             "--settings", "near.toml"}, dir);
  ASSERT_EQ(batch.status, 0) << batch.err;
  const auto shown = RunLab({"show", "near.txt"}, dir);
  ASSERT_EQ(shown.status, 0) << shown.err;

  std::istringstream rows(ReadFile(dir / "near-runs.csv"));
  std::string row;
  std::getline(rows, row);  // the header
  std::size_t at = 0;
  int nearMisses = 0;
  for (int seed = 1; seed <= Seeds; ++seed) {
    ASSERT_TRUE(std::getline(rows, row));
    std::vector<std::string> fields;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    ASSERT_GE(fields.size(), 4u) << row;
    at = shown.out.find("  Ending: ", at);
    ASSERT_NE(at, std::string::npos) << "run " << seed;
    const std::string ending = shown.out.substr(at, shown.out.find('\n', at) - at);
    const bool succeeded = fields[3] == "1";
    EXPECT_EQ(ending.find("maximum fitness") != std::string::npos, succeeded) << "seed " << seed << ": " << ending
                                                                            << " / " << row;
    if (!succeeded && Field(shown.out.substr(at), "Final best fitness: ") == "200000") ++nearMisses;
    ++at;
  }
  EXPECT_GT(nearMisses, 0) << "at least one run ends just below the maximum, listed as it: " << shown.out;
}

// 100 MB of empty lines under a limit of 100 MB of address space: read in bounded
// memory, refused as no report, with status 2 and no abort.
TEST(ShowCommandTest, ReadsAHugeFileInBoundedMemory) {
  if (gep::testing::AddressSanitizerBuild) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  const TempDir dir;
  {
    std::ofstream huge(dir / "newlines.txt", std::ios::binary);
    const std::string megabyte(1 << 20, '\n');
    for (int i = 0; i < 100; ++i) huge << megabyte;
  }
  const auto result = RunLab({"show", "newlines.txt"}, dir, "ulimit -v 100000");
  std::filesystem::remove(dir / "newlines.txt");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "gep-lab: newlines.txt, line 1: not a gep report: it starts with \"\"\n");
}

// The plot is never written over the report being read, whatever name reaches it, and
// an output that cannot be written is refused before anything is shown.
TEST(ShowCommandTest, RefusesAPlotOverTheReportOrWhereItCannotBeWritten) {
  const TempDir dir;
  const std::string report = ReadTestData("seed-15.report");
  std::ofstream(dir / "report.txt", std::ios::binary) << report;
  std::filesystem::create_hard_link(dir / "report.txt", dir / "same.txt");
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::vector<std::string> command;
    std::string error;
  };
  const Case cases[] = {
      {{"show", "report.txt", "--plot", "report.txt"},
       "gep-lab: cannot write --plot file 'report.txt': it is the file being read ('report.txt'), which it would overwrite\n"},
      {{"show", "same.txt", "--plot", "./report.txt"},
       "gep-lab: cannot write --plot file './report.txt': it is the file being read ('same.txt'), which it would overwrite\n"},
      {{"show", "report.txt", "--plot", "missing/plot.svg"},
       "gep-lab: cannot write --plot file 'missing/plot.svg': No such file or directory\n"},
      {{"show", "report.txt", "--plot", "folder"}, "gep-lab: cannot write --plot file 'folder': Is a directory\n"},
      {{"show", "report.txt", "--plot", ""}, "gep-lab: cannot write --plot file '': the name is empty\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunLab(c.command, dir);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "") << "nothing is shown before the check";
  }
  EXPECT_TRUE(ReadFile(dir / "report.txt") == report);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(SvgPlotTest, PlacesThePointsOnTheAxes) {
  const std::vector<double> best = {100, 150, 200};
  const std::vector<double> average = {50, 75, 100};
  const std::string svg = gep::lab::FitnessChartSvg({best, average}, 200, "Run <1> & more");
  // Generation 0 at the left edge (x 70), 2 at the right (x 690); fitness 200 at the top (y 50),
  // 0 at the bottom (y 360).
  EXPECT_NE(svg.find("points=\"70.0,205.0 380.0,127.5 690.0,50.0\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("points=\"70.0,282.5 380.0,243.8 690.0,205.0\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("Run &lt;1&gt; &amp; more"), std::string::npos);
  for (const char* label : {">Average fitness<", ">Fitness<", ">200<", ">0<"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
}

}  // namespace
