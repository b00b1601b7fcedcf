// gep-lab show on real reports: the ending, the best fitness, a simplified formula that
// has the program's values, the chart, and a clear error with status 2 for bad files.

#include <gtest/gtest.h>

#include <ginac/ginac.h>

#include <fstream>
#include <regex>

#include "lab/program_values.h"
#include "lab/svg_plot.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Returns the rest of the line after the first occurrence of `label`, or "" when the label is
// absent; with no line end after it, the rest of the text is returned. For example, "Ending:
// maximum fitness\n" with label "Ending: " gives "maximum fitness".
std::string Field(const std::string& out, const std::string& label) {
  const auto start = out.find(label);
  if (start == std::string::npos) return "";
  const auto from = start + label.size();
  return out.substr(from, out.find('\n', from) - from);
}

// The best-of-run line of a reference report, blanks between genes removed.
std::string ReferenceBestProgram(const std::string& report) {
  // The last "Best of run: \n" header is taken, and 14 is that header's length, so `block` is
  // where the next line starts.
  const auto block = report.rfind("Best of run: \n") + 14;
  // The program text runs up to the first "-[" after the header.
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
    // The same name is reused for each report, and trunc keeps a longer earlier report from
    // leaving its tail behind; binary keeps the line ends byte for byte.
    std::ofstream(dir / "report.txt", std::ios::binary | std::ios::trunc) << report;
    const auto result = RunLab({"show", "report.txt"}, dir);
    ASSERT_EQ(result.status, 0) << expected.file << result.err;
    // A prefix check, because the printed ending may carry more words after its name.
    EXPECT_TRUE(Field(result.out, "Ending: ").starts_with(expected.ending)) << expected.file;
    EXPECT_EQ(Field(result.out, "Generations listed: "), expected.generations) << expected.file;
    EXPECT_EQ(Field(result.out, "Final best fitness: "), expected.bestFitness) << expected.file;

    // The printed formula, read back by GiNaC's own parser, has the program's values.
    const std::string formula = Field(result.out, "Simplified (GiNaC): ");
    ASSERT_FALSE(formula.empty()) << expected.file;
    // The parser is given the same symbol `a` that the substitution below uses. GiNaC matches
    // symbols by identity and not by name, so a symbol the parser made on its own would be left
    // unsubstituted.
    GiNaC::symtab symbols;
    const GiNaC::symbol a("a");
    symbols["a"] = a;
    GiNaC::parser reader(symbols);
    const GiNaC::ex parsed = reader(formula);
    // The program is evaluated with default settings; its values at a = 1 ... 10 are read at
    // indices 0 ... 9.
    const auto values = gep::lab::EvaluateProgram(gep::Settings{}, ReferenceBestProgram(report));
    ASSERT_TRUE(values);
    for (int i = 1; i <= 10; ++i) {
      const double exact = GiNaC::ex_to<GiNaC::numeric>(parsed.subs(a == i).evalf()).to_double();
      // A relative tolerance of 1e-9 of the exact value, so an exact value of 0 must be met
      // exactly.
      EXPECT_NEAR(exact, (*values)[i - 1], 1e-9 * std::abs(exact)) << expected.file << " at a = " << i;
    }
  }
}

TEST(ShowCommandTest, TheExactSolutionReadsAsTheTargetPolynomialWithTheTargetValues) {
  const TempDir dir;
  const auto result = RunLab({"show", (std::filesystem::path(GEP_TEST_DATA_DIR) / "seed-15.report").string()}, dir);
  // The seed-15 run found an exact solution, so its simplified program is the target polynomial
  // itself.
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

  // "--run 2" limits the output to the second run, and the plot path is taken relative to the
  // working folder `dir`.
  const auto second = RunLab({"show", "two.txt", "--run", "2", "--plot", "run2.svg"}, dir);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out.find("Run 1 of 2"), std::string::npos);
  EXPECT_EQ(Field(second.out, "Generations listed: "), "91 (0 ... 90)");
  const std::string svg = ReadFile(dir / "run2.svg");
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find(">Best fitness<"), std::string::npos);
  EXPECT_NE(svg.find(">Generation<"), std::string::npos);

  // A run number past the last run is refused with status 2 and names the number it asked for.
  const auto missing = RunLab({"show", "two.txt", "--run", "3"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no run 3"), std::string::npos);
}

TEST(ShowCommandTest, RejectsBadFilesWithTheLineAndStatus2) {
  const TempDir dir;
  const std::string good = ReadTestData("seed-15.report");
  struct Case {
    const char* name;
    std::string bytes;
    const char* where;
  };
  const Case cases[] = {
      {"notes.txt", "Shopping list\nmilk\n", "notes.txt, line 1: not a gep report"},
      {"cut.txt", good.substr(0, 5000), "cut.txt, line 83: the line has no line end"},
      {"garbage.bin", std::string("\0\1\2\3\xFF\n\n", 7), "garbage.bin, line 1: not a gep report"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    const auto result = RunLab({"show", c.name}, dir);
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_NE(result.err.find(c.where), std::string::npos) << result.err;
    // A refused file prints nothing on standard output.
    EXPECT_EQ(result.out, "") << c.name;
  }
  const auto absent = RunLab({"show", "absent.txt"}, dir);
  EXPECT_EQ(absent.status, 2);
  EXPECT_NE(absent.err.find("absent.txt"), std::string::npos);
}

// Generations 0 ... 2 are spread over x 70 ... 690, so there are 310 px per generation. Fitness
// maps to y = 360 - f / 200 * 310; for example, 75 gives 243.75, printed as 243.8. The title's
// "<", ">" and "&" must come out as entities.
TEST(SvgPlotTest, PlacesThePointsOnTheAxes) {
  const std::vector<double> best = {100, 150, 200};
  const std::vector<double> average = {50, 75, 100};
  const std::string svg = gep::lab::FitnessChartSvg({best, average}, "Run <1> & more");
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
