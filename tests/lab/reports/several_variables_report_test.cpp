// Reports of runs on data of several variables: the header names the column of each
// terminal and of the target, a run replays byte for byte from its seed, the header reads
// back into the very settings and data, every listed fitness is the one the data give,
// show writes the formulas with the columns' names, and a header whose column lines
// break the layout is damage at its line.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lab/reports/algebra.h"
#include "lab/reports/k_expression.h"
#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab/text/number_text.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// force = mass * speed * speed / radius, over six rows, its columns in an order of their own.
constexpr const char* ForceCsv =
    "# force from mass, speed and radius\n"
    "mass,speed,radius,force\n"
    "1,2,1,4\n"
    "2,3,2,9\n"
    "3,1,3,1\n"
    "4,5,2,50\n"
    "5,2,5,4\n"
    "2,4,1,32\n";

constexpr const char* ForceToml =
    "cases = \"force.csv\"\n"
    "functions = \"*/+-\"\n"
    "population = 30\n"
    "generations = 40\n"
    "genes = 3\n";

// The header's first lines as the writer must write them for ForceCsv.
constexpr const char* ForceHeaderStart =
    "Fitness cases: \n"
    "terminals a b c     f(a,b,c)\n"
    "column a: mass\n"
    "column b: speed\n"
    "column c: radius\n"
    "target: force\n"
    "      1\t      2\t      1\t  4\n"
    "      2\t      3\t      2\t  9\n"
    "      3\t      1\t      3\t  1\n"
    "      4\t      5\t      2\t  50\n"
    "      5\t      2\t      5\t  4\n"
    "      2\t      4\t      1\t  32\n"
    "\n"
    "Function and terminal set: \n"
    "*  /  +  -  a  b  c  \n";

// A folder with the data and settings, and the report of seed 11 run on them.
class ForceRun {
 public:
  ForceRun() {
    std::ofstream(dir_ / "force.csv") << ForceCsv;
    std::ofstream(dir_ / "force.toml") << ForceToml;
    const auto result = RunLab({"run", "--seed", "11", "--report", "r.txt", "--settings", "force.toml", "--quiet"}, dir_);
    EXPECT_EQ(result.status, 0) << result.err;
  }
  const TempDir& Dir() const { return dir_; }
  std::string Report() const { return ReadFile(dir_ / "r.txt"); }

 private:
  TempDir dir_;
};

// Every listing line of a report: the chromosome and the fitness as written.
struct ListedChromosome {
  std::string chromosome;
  std::string fitness;
};

std::vector<ListedChromosome> ListedChromosomes(const std::string& report) {
  std::vector<ListedChromosome> listed;
  const std::regex line(R"(^(\S+)-\[ ?\d+\] = (\S+)$)");
  std::istringstream lines(report);
  bool inListing = false;
  for (std::string text; std::getline(lines, text);) {
    if (text.starts_with("Generation N: ")) {
      inListing = true;
      continue;
    }
    if (text.empty()) inListing = false;
    std::smatch match;
    if (inListing && std::regex_match(text, match, line)) listed.push_back({match[1], match[2]});
  }
  return listed;
}

TEST(SeveralVariablesReportTest, TheHeaderNamesTheColumnsAndTheRunReplaysFromItsSeed) {
  const ForceRun run;
  const std::string report = run.Report();
  EXPECT_TRUE(report.starts_with(ForceHeaderStart)) << report.substr(0, 400);
  // The same seed again: the same report, byte for byte.
  const auto again = RunLab({"run", "--seed", "11", "--report", "again.txt", "--settings", "force.toml", "--quiet"},
                            run.Dir());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFile(run.Dir() / "again.txt"), report);
}

TEST(SeveralVariablesReportTest, IsReadBackWithItsDataAndEveryListedFitnessRecomputed) {
  const ForceRun run;
  const gep::lab::ReportContents contents = gep::lab::ReadReportFile(run.Dir() / "r.txt");
  ASSERT_EQ(contents.runs.size(), 1u);
  const gep::lab::ReportRun& read = contents.runs.front();
  ASSERT_FALSE(read.damage) << read.damage->reason;
  ASSERT_TRUE(read.headerRead);
  const gep::DataSet expected{{"mass", "speed", "radius"},
                              {{1, 2, 3, 4, 5, 2}, {2, 3, 1, 5, 2, 4}, {1, 2, 3, 2, 5, 1}},
                              "force",
                              {4, 9, 1, 50, 4, 32}};
  EXPECT_EQ(read.data, expected);
  EXPECT_EQ(read.settings.functions, "*/+-");
  EXPECT_EQ(read.settings.terminal, 'a');
  EXPECT_EQ(read.settings.populationSize, 30);
  EXPECT_EQ(read.settings.geneCount, 3);
  EXPECT_EQ(read.generations.size(), 40u);

  const std::vector<ListedChromosome> listed = ListedChromosomes(run.Report());
  ASSERT_EQ(listed.size(), 40u * 30u);
  std::set<char> terminalsUsed;
  for (const ListedChromosome& chromosome : listed) {
    EXPECT_EQ(gep::lab::ListingFigure(gep::lab::ProgramFitness(read.settings, read.data, chromosome.chromosome)),
              chromosome.fitness)
        << chromosome.chromosome;
    for (const char symbol : chromosome.chromosome) {
      if (symbol >= 'a' && symbol <= 'z') terminalsUsed.insert(symbol);
    }
  }
  // Every column takes part, and no letter beyond them.
  EXPECT_EQ(terminalsUsed, (std::set<char>{'a', 'b', 'c'}));
}

TEST(SeveralVariablesReportTest, ShowWritesTheFormulasWithTheColumnsNames) {
  const ForceRun run;
  const auto shown = RunLab({"show", "r.txt"}, run.Dir());
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("      mass  speed  radius    target           program\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\n         4      5       2        50"), std::string::npos) << shown.out;
  // Each name in the formulas is a column's: no terminal letter is left.
  for (const std::string label : {"  Sum of the genes: ", "  Simplified (GiNaC): "}) {
    const auto start = shown.out.find(label);
    ASSERT_NE(start, std::string::npos) << label;
    const std::string formula = shown.out.substr(start + label.size(), shown.out.find('\n', start) - start - label.size());
    const std::regex name("[A-Za-z_][A-Za-z0-9_]*");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(formula.begin(), formula.end(), name); it != std::sregex_iterator(); ++it) {
      names.insert(it->str());
    }
    EXPECT_FALSE(names.empty()) << formula;
    for (const std::string& found : names) {
      EXPECT_TRUE(found == "mass" || found == "speed" || found == "radius") << found << " in " << formula;
    }
  }
}

// A gene with the columns' names: speed*radius-mass for b*c-a.
TEST(SeveralVariablesReportTest, FormulasNameTheTerminalsByTheirColumns) {
  const gep::lab::TerminalNames names = {{'a', "mass"}, {'b', "speed"}, {'c', "radius"}};
  const gep::lab::ExpressionTree gene = gep::lab::ReadKExpression("-*abcab");
  EXPECT_EQ(gep::lab::InfixFormula(gene), "b*c-a");
  EXPECT_EQ(gep::lab::InfixFormula(gene, names), "speed*radius-mass");
  const auto formula = gep::lab::SimplifySum({gene, gep::lab::ReadKExpression("/aabcab")}, names);
  EXPECT_EQ(formula.unsimplified, "speed*radius-mass+mass/mass");
  ASSERT_TRUE(formula.simplified);
  // The sum's terms by falling degree, then by their text without sign, the constant
  // last; a product's factors by their text.
  EXPECT_EQ(*formula.simplified, "radius*speed-mass+1");
}

// GiNaC keeps terms in an order that follows its hash values, which differ from process to
// process (they follow where the system loaded the library, and the symbols made before):
// show writes the same bytes every time, in every format.
TEST(SeveralVariablesReportTest, ShowWritesTheSameBytesInEveryProcess) {
  const ForceRun run;
  const std::vector<std::vector<std::string>> commands = {
      {"show", "r.txt"}, {"show", "r.txt", "--format", "latex"}, {"show", "r.txt", "--format", "c"},
      {"show", "r.txt", "--format", "python"}};
  std::vector<std::string> first;
  for (int round = 0; round < 3; ++round) {
    // Each round in another order of formats, so that each process made other symbols first.
    for (std::size_t k = 0; k < commands.size(); ++k) {
      const std::size_t command = (k + static_cast<std::size_t>(round)) % commands.size();
      const auto shown = RunLab(commands[command], run.Dir());
      ASSERT_EQ(shown.status, 0) << shown.err;
      if (round == 0) {
        first.resize(commands.size());
        first[command] = shown.out;
      } else {
        EXPECT_EQ(shown.out, first[command]) << commands[command].back();
      }
    }
  }
}

std::string ReplaceLine(const std::string& text, std::size_t number, const std::string& line) {
  std::istringstream lines(text);
  std::string result;
  std::size_t at = 1;
  for (std::string current; std::getline(lines, current); ++at) result += (at == number ? line : current) + "\n";
  return result;
}

TEST(SeveralVariablesReportTest, AColumnLineThatBreaksTheLayoutIsDamageAtItsLine) {
  const ForceRun run;
  const std::string good = run.Report();
  struct Damage {
    std::string report;
    std::size_t line;
    std::string reason;
  };
  const std::vector<Damage> damages = {
      {ReplaceLine(good, 2, "terminals a b c     f(a,b)"), 2,
       "expected \"terminals x y ...     f(x,y,...)\" for two or more terminals in letter order, found \"terminals a b "
       "c     f(a,b)\""},
      {ReplaceLine(good, 2, "terminals a c     f(a,c)"), 2,
       "expected \"terminals x y ...     f(x,y,...)\" for two or more terminals in letter order, found \"terminals a c  "
       "   f(a,c)\""},
      {ReplaceLine(good, 3, "column b: mass"), 3,
       "expected \"column a: NAME\", the column of terminal a, found \"column b: mass\""},
      {ReplaceLine(good, 5, "column c: mass"), 5, "the column of terminal c repeats the name \"mass\" of another column"},
      {ReplaceLine(good, 6, "target: "), 6, "the target column has no name"},
      {ReplaceLine(good, 6, "target: speed"), 6, "the target column repeats the name \"speed\" of another column"},
      {ReplaceLine(good, 6, "      1\t      2\t      1\t  4"), 6,
       "expected \"target: \" in the report header, found \"      1\\t      2\\t      1\\t  4\""},
      {ReplaceLine(good, 8, "      2\t      3\t  9"), 8,
       "expected a fitness case (each input and a tab, two blanks, target) or an empty line, found \"      2\\t      "
       "3\\t  9\""},
      {ReplaceLine(good, 15, "*  /  +  -  a  b  "), 15, "the set \"*/+-ab\" does not end in the terminals abc"},
  };
  for (const Damage& damage : damages) {
    const gep::lab::ReportContents contents = gep::lab::ParseReport(damage.report);
    ASSERT_EQ(contents.runs.size(), 1u) << damage.reason;
    ASSERT_TRUE(contents.runs.front().damage) << damage.reason;
    EXPECT_EQ(contents.runs.front().damage->line, damage.line) << damage.reason;
    EXPECT_EQ(contents.runs.front().damage->reason, damage.reason);
  }
}

}  // namespace
