// Reports of runs with settings other than gep's, written through the core: read back
// with the settings of their own header, the run's best fitness and program, and shown
// with the formula and the values at their own fitness cases; headers that disagree
// with themselves are damage at their line.

#include <gtest/gtest.h>

#include <ginac/ginac.h>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/run_driver.h"
#include "genome/run_setup.h"
#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

// The cases of a run listed in its header: the terminal names the variable, y the target.
gep::DataSet Cases(char terminal, std::vector<double> inputs, std::vector<double> targets) {
  // The terminal letter becomes the one variable's name and the target is always named y, so a
  // setup's terminal setting and its data's variable name must be given the same letter.
  const std::string name(1, terminal);
  return gep::OneVariableData(name, std::move(inputs), "y", std::move(targets));
}

// Eight cases, so with the selection range of 20 that the Kepler header states, the maximum
// fitness is 20 x 8 = 160; both the plot test and the damage cases rely on that figure.
const gep::DataSet Kepler = Cases('a', {0.387, 0.723, 1, 1.524, 5.203, 9.537, 19.19, 30.07},
                                  {0.241, 0.615, 1, 1.881, 11.86, 29.46, 84.01, 164.8});

gep::RunSetup KeplerSettings() {
  gep::RunSetup setup;
  gep::Settings& settings = setup.settings;
  settings.populationSize = 30;
  settings.generationLimit = 60;
  settings.geneCount = 3;
  settings.headLength = 5;
  settings.functions = "+-*/Q";
  setup.data = Kepler;
  settings.precision = 1;
  return setup;
}

// One gene holding all eleven function symbols, with terminal x, so the header, the case table and
// the GiNaC symbol all use x rather than a.
gep::RunSetup EveryFunctionOneGene() {
  gep::RunSetup setup;
  gep::Settings& settings = setup.settings;
  settings.populationSize = 20;
  settings.generationLimit = 30;
  settings.geneCount = 1;
  settings.headLength = 8;
  settings.functions = "QFTEL*/%P+-";
  settings.terminal = 'x';
  // The data must be named by the same letter as settings.terminal on the line above.
  setup.data = Cases('x', {-2, -1, 0.5, 1, 3}, {4, 1, 0.25, 1, 9});
  settings.selectionRange = 10;
  settings.geneTranspositionRate = 0;
  settings.isElementLengths = {1};
  return setup;
}

// Chromosomes of 612 symbols: listing lines longer than any line of gep's own reports.
gep::RunSetup LongChromosomes() {
  // '*' and '+' have arity 2, so head 25 gives tail 26 and a gene of 51; 12 genes make the 612
  // symbols.
  gep::RunSetup setup;
  gep::Settings& settings = setup.settings;
  settings.populationSize = 10;
  settings.generationLimit = 20;
  settings.geneCount = 12;
  settings.headLength = 25;
  settings.functions = "*+";
  // A wide selection range: a first population in which no chromosome scores is
  // generated anew, and long chromosomes of * and + rarely come near 5a^4 + ... .
  setup.data = Cases('a', {1, 2, 3}, {20, 40, 60});
  settings.selectionRange = 100;
  return setup;
}

// Keeps the report text beside the outcome the core returned, so a test can compare what the
// parser reads back with what the run actually did.
struct WrittenRun {
  std::string report;
  gep::RunOutcome outcome;
};

// The header goes into the in-memory stream before PerformRun writes the listing, giving the same
// order as a report file; ValidateSettings must find nothing, otherwise the setup is not one a run
// can have.
WrittenRun WriteRun(const gep::RunSetup& setup, std::uint32_t seed) {
  EXPECT_TRUE(gep::ValidateSettings(setup.settings, setup.data).empty());
  std::ostringstream out;
  gep::RandomSource random(seed);
  gep::ReportWriter writer(setup.settings, &out, nullptr);
  writer.WriteReportHeader(setup.data);
  WrittenRun run;
  run.outcome = gep::PerformRun(setup.settings, setup.data, random, writer);
  run.report = out.str();
  return run;
}

// A number as a listing or show writes fitnesses: 7 significant digits.
std::string Figure(double value) {
  std::ostringstream text;
  text << std::setprecision(7) << value;
  return text.str();
}

// A number as the header writes the fitness cases: 6 significant digits.
std::string CaseFigure(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Returns the rest of the line after the first occurrence of label, or an empty string if the
// label is absent; for "Ending: maximum\n" and label "Ending: " it returns "maximum".
std::string Field(const std::string& out, const std::string& label) {
  const auto start = out.find(label);
  if (start == std::string::npos) return "";
  const auto from = start + label.size();
  return out.substr(from, out.find('\n', from) - from);
}

// The rows of show's fitness-case table: input, target, program value.
std::vector<std::array<std::string, 3>> CaseRows(const std::string& out) {
  std::vector<std::array<std::string, 3>> rows;
  // 17 is the length of "  Fitness cases:\n", so reading starts on the line of column titles.
  std::istringstream lines(out.substr(out.find("  Fitness cases:\n") + 17));
  std::string line;
  std::getline(lines, line);  // the column titles
  // The table ends at the first line that is not indented by four spaces; each row is split on
  // whitespace, so no value in it may contain a blank.
  while (std::getline(lines, line) && line.starts_with("    ")) {
    std::istringstream words(line);
    std::array<std::string, 3> row;
    words >> row[0] >> row[1] >> row[2];
    rows.push_back(row);
  }
  return rows;
}

struct Named {
  const char* name;
  gep::RunSetup setup;
};

TEST(OtherSettingsReportTest, IsReadBackWithItsOwnSettingsAndShownWithItsOwnCases) {
  const Named table[] = {{"Kepler", KeplerSettings()},
                         {"EveryFunctionOneGene", EveryFunctionOneGene()},
                         {"LongChromosomes", LongChromosomes()}};
  // A single directory serves every setup and seed, because report.txt is truncated and rewritten
  // before each show.
  const TempDir dir;
  for (const auto& [name, setup] : table) {
    const gep::Settings& settings = setup.settings;
    const gep::DataSet& data = setup.data;
    for (const std::uint32_t seed : {3u, 1234u}) {
      const WrittenRun written = WriteRun(setup, seed);
      const gep::lab::ReportContents contents = gep::lab::ParseReport(written.report);
      // The message reads a damage reason only when a run exists and has damage, so a failure
      // never dereferences an empty damage.
      ASSERT_FALSE(contents.Damaged()) << name << ": " << (contents.runs.empty() || !contents.runs[0].damage
                                                                ? std::string()
                                                                : contents.runs[0].damage->reason);
      ASSERT_EQ(contents.runs.size(), 1u) << name;
      const gep::lab::ReportRun& run = contents.runs[0];
      EXPECT_TRUE(run.headerRead) << name;
      EXPECT_EQ(run.settings, settings) << name;
      EXPECT_EQ(run.data, data) << name;
      EXPECT_EQ(static_cast<std::int32_t>(run.generations.size()), written.outcome.generationsListed) << name;
      // Both fitnesses pass through Figure, because the report stores fitness to 7 significant
      // digits and not as exact bits.
      EXPECT_EQ(Figure(run.bestFitness), Figure(written.outcome.bestFitness)) << name;
      EXPECT_EQ(run.bestProgram, written.outcome.bestProgram) << name;
      // Maps the core's ending to the parser's; any ending that is neither maximum fitness nor the
      // generation limit is expected to read back as extinction.
      const auto ending = written.outcome.ending == gep::RunEnding::MaximumFitness    ? gep::lab::ReportEnding::MaximumFitness
                          : written.outcome.ending == gep::RunEnding::GenerationLimit ? gep::lab::ReportEnding::GenerationLimit
                                                                                      : gep::lab::ReportEnding::Extinction;
      EXPECT_EQ(run.ending, ending) << name;

      // Binary mode writes the report's bytes unchanged, with no newline translation.
      std::ofstream(dir / "report.txt", std::ios::binary | std::ios::trunc) << written.report;
      const auto shown = RunLab({"show", "report.txt"}, dir);
      ASSERT_EQ(shown.status, 0) << name << shown.err;
      EXPECT_EQ(Field(shown.out, "Final best fitness: "), Figure(written.outcome.bestFitness)) << name;
      EXPECT_EQ(Field(shown.out, "Ending: "), gep::lab::DescribeEnding(run)) << name;
      // The values are empty when the program cannot be evaluated, and each table row must then
      // show "invalid" instead of a number.
      const auto values = gep::lab::EvaluateProgram(settings, data, written.outcome.bestProgram);
      const auto rows = CaseRows(shown.out);
      ASSERT_EQ(rows.size(), data.RowCount()) << name << shown.out;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // Inputs and targets are compared at the header's 6 digits, while program values use
        // Figure's 7 digits.
        EXPECT_EQ(rows[i][0], CaseFigure(data.variables[0][i])) << name;
        EXPECT_EQ(rows[i][1], CaseFigure(data.targets[i])) << name;
        EXPECT_EQ(rows[i][2], values ? Figure((*values)[i]) : "invalid") << name;
      }

      // The printed formula has the program's values, read back by GiNaC's own parser
      // where it holds only functions GiNaC knows.
      const std::string formula = Field(shown.out, "Simplified (GiNaC): ");
      ASSERT_FALSE(formula.empty()) << name;
      // floor, ceil and rem left in the simplified formula must come with the note that it has no
      // canonical form, and such a formula is not re-parsed.
      const bool kept = formula.find("floor(") != std::string::npos || formula.find("ceil(") != std::string::npos ||
                        formula.find("rem(") != std::string::npos;
      EXPECT_EQ(kept, Field(shown.out, "Note: ").find("no canonical form") != std::string::npos) << name << shown.out;
      if (kept || !values || formula.starts_with("not simplified")) continue;
      GiNaC::symtab symbols;
      // The symbol is named by the run's terminal letter, so GiNaC's parser resolves the formula's
      // variable to x.
      const GiNaC::symbol x(std::string(1, settings.terminal));
      symbols[std::string(1, settings.terminal)] = x;
      GiNaC::parser reader(symbols);
      const GiNaC::ex parsed = reader(formula);
      for (std::size_t i = 0; i < data.RowCount(); ++i) {
        const double exact =
            GiNaC::ex_to<GiNaC::numeric>(parsed.subs(x == GiNaC::numeric(data.variables[0][i])).evalf())
                .to_double();
        // The tolerance is relative, 1e-9 of the exact value, but never below 1e-9 absolute,
        // because of std::max(1.0, ...).
        EXPECT_NEAR(exact, (*values)[i], 1e-9 * std::max(1.0, std::abs(exact))) << name << ": " << formula;
      }
    }
  }
}

// The chart's fitness axis runs up to the run's own maximum fitness.
TEST(OtherSettingsReportTest, PlotsUpToTheRunsOwnMaximumFitness) {
  const TempDir dir;
  std::ofstream(dir / "kepler.txt", std::ios::binary) << WriteRun(KeplerSettings(), 7).report;
  const auto result = RunLab({"show", "kepler.txt", "--plot", "kepler.svg"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string svg = ReadFile(dir / "kepler.svg");
  // The maximum fitness is 20 % x 8 cases = 160; the test expects ticks at 160 and 80 and none at
  // 200, so the axis stops at the run's own maximum.
  EXPECT_NE(svg.find(">160<"), std::string::npos) << "20 % x 8 cases";
  EXPECT_NE(svg.find(">80<"), std::string::npos);
  EXPECT_EQ(svg.find(">200<"), std::string::npos);
  EXPECT_NE(result.out.find("maximum fitness 160"), std::string::npos) << result.out;
}

// number counts from 1; the loop skips number - 1 newlines, and the newline that ended the old
// line is kept. For "a\nb\nc" with number 2, start is 2 and end is 3, giving "a\n" + line + "\nc".
std::string ReplaceLine(const std::string& text, std::size_t number, const std::string& line) {
  std::size_t start = 0;
  for (std::size_t i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  return text.substr(0, start) + line + text.substr(end);
}

// Drops the whole line together with its newline, so every later line moves up by one.
std::string RemoveLine(const std::string& text, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

// "1, 1, ..., 1" as the header writes a list of `count` lengths.
std::string OnesList(int count) {
  // For count 3 this gives "1, 1, 1".
  std::string list = "1";
  for (int i = 1; i < count; ++i) list += ", 1";
  return list;
}

// A header that disagrees with itself, states settings no run can have or is written
// otherwise than the report writer writes it: damage at its line, with the reason.
TEST(OtherSettingsReportTest, AnInconsistentHeaderIsDamageAtItsLine) {
  // Lines of the Kepler header: 2 terminal, 3 ... 10 cases, 13 the set, 15 population,
  // 16 generations, 17 head, 18 gene length, 21 chromosome length, 23 mutation rate,
  // 29 IS lengths, 33 number of cases, 35 selection range, 36 precision, 37 maximum fitness.
  const std::string good = WriteRun(KeplerSettings(), 5).report;
  struct Case {
    std::string bytes;
    std::size_t line;
    const char* reason;
  };
  const Case cases[] = {
      {ReplaceLine(good, 18, "Gene length: 12"), 18, "the gene length 12 is not head 5 + tail 6 for the function set \"+-*/Q\""},
      {ReplaceLine(good, 21, "Chromosome length: 34"), 21, "the chromosome length 34 is not 3 genes x gene length 11"},
      {ReplaceLine(good, 33, "Number of fitness cases: 10"), 33, "the number of fitness cases 10 is not the 8 cases listed"},
      {RemoveLine(good, 10), 32, "the number of fitness cases 8 is not the 7 cases listed"},
      {ReplaceLine(good, 37, "Maximum fitness: 200"), 37, "is not the selection range 20 x 8 fitness cases = 160"},
      {ReplaceLine(good, 35, "Selection range: 25%"), 37, "is not the selection range 25 x 8 fitness cases = 200"},
      {ReplaceLine(good, 13, "+  -  *  /  Q  b  "), 13, "does not end in the terminal a"},
      {ReplaceLine(good, 13, "+  -  *  /  R  a  "), 13, "is not one or more different symbols of"},
      {ReplaceLine(good, 13, "+  +  *  /  Q  a  "), 13, "is not one or more different symbols of"},
      {ReplaceLine(good, 13, "+ -  *  /  Q  a  "), 13, "each symbol followed by two blanks"},
      {ReplaceLine(good, 2, "terminal a     f(b)"), 2, "expected \"terminal x     f(x)\""},
      {ReplaceLine(good, 17, "Head length: 0"), 17, "not ones a run can have: head = 0: from 1 to 1000"},
      {ReplaceLine(good, 15, "Population size: 1"), 15, "not ones a run can have: population = 1"},
      {ReplaceLine(good, 15, "Population size: 030"), 15, "not a whole number as a report writes it"},
      {ReplaceLine(good, 16, "Number of generations: 0"), 16, "not ones a run can have: generations = 0"},
      {ReplaceLine(good, 36, "Precision: 25%"), 36, "not ones a run can have: precision = 25"},
      {ReplaceLine(good, 35, "Selection range: 20"), 35, "the selection range in per cent"},
      {ReplaceLine(good, 23, "Mutation rate: 0.0219780"), 23, "not a number as a report writes it"},
      {ReplaceLine(good, 23, "Mutation rate: 2"), 23, "not ones a run can have: mutation_rate = 2"},
      {ReplaceLine(good, 29, "Lengths of IS elements: " + OnesList(1001)), 29, "not ones a run can have: is_element_lengths = [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, ... 1001 lengths]: at most "
           "1000 lengths"},
      {ReplaceLine(good, 5, "      1\t  0"), 5, "fitness case 3 is not one a run can have"},
      {ReplaceLine(good, 4, " 0.723\t  0.615"), 4, "not right-aligned in 7 columns"},
      {ReplaceLine(good, 4, "  0.723  0.615"), 4, "expected a fitness case"},
  };
  // Each damaged text is parsed on its own; the expected reason only has to appear somewhere in
  // the parser's reason.
  for (const auto& c : cases) {
    const gep::lab::ReportContents contents = gep::lab::ParseReport(c.bytes);
    ASSERT_EQ(contents.runs.size(), 1u) << c.reason;
    const gep::lab::ReportRun& run = contents.runs[0];
    ASSERT_TRUE(run.damage) << c.reason;
    EXPECT_EQ(run.damage->line, c.line) << c.reason << ": " << run.damage->reason;
    EXPECT_NE(run.damage->reason.find(c.reason), std::string::npos) << run.damage->reason;
    // A damaged header leaves headerRead false, even though the run itself is still returned.
    EXPECT_FALSE(run.headerRead) << c.reason;
  }
  // The unedited report parses without damage, so each damage above comes from its own edit.
  EXPECT_FALSE(gep::lab::ParseReport(good).Damaged());
}

}  // namespace

TEST(OtherSettingsReportTest, ARunThatNeverDrewAScoringGenerationZeroIsReadAsExtinct) {
  gep::RunSetup setup;
  gep::Settings& settings = setup.settings;
  settings.populationSize = 10;
  settings.geneCount = 1;
  // With '+' as the only function, head 3 gives tail 4, so a gene sums at most 4 a's, which is at
  // most 8 over these inputs and far from 1e300; no chromosome of generation zero can score.
  settings.headLength = 3;
  settings.functions = "+";
  settings.geneTranspositionRate = 0.0;
  settings.isElementLengths = {1};
  settings.risElementLengths = {1};
  setup.data = Cases('a', {1.0, 2.0}, {1e300, 2e300});  // out of reach of sums of a few a's
  const WrittenRun written = WriteRun(setup, 7);
  // The checks below depend on the run having ended in extinction.
  ASSERT_EQ(written.outcome.ending, gep::RunEnding::Extinction);

  const gep::lab::ReportContents contents = gep::lab::ParseReport(written.report);
  ASSERT_EQ(contents.runs.size(), 1u);
  EXPECT_FALSE(contents.Damaged()) << contents.runs[0].damage->reason;
  EXPECT_EQ(contents.runs[0].ending, gep::lab::ReportEnding::Extinction);
  // No generation scored, so the report lists none, and it still reads back as an undamaged
  // extinct run.
  EXPECT_TRUE(contents.runs[0].generations.empty());
}
