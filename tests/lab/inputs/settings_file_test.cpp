// Settings files: every key reaches its setting, every problem is told with its line,
// and the example files are what they say.

#include "lab/inputs/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "case_name.h"
#include "file_problems.h"
#include "genome/constant_draws.h"
#include "genome/random_source.h"
#include "genome/setting_table.h"
#include "test_files.h"

namespace {

using gep::Settings;
using gep::lab::ReadSettingsFile;
using gep::lab::SettingsFileError;
using gep::lab::SettingsFileProblem;
using gep::testing::TempDir;

// Example settings files are read from the folder the GEP_EXAMPLES_DIR macro names, not from a
// temporary folder.
const std::filesystem::path ExamplesDir = GEP_EXAMPLES_DIR;

// A folder with a settings file s.toml and the CSV files it may name.
class SettingsFolder {
 public:
  // Writes the settings text as s.toml, then the CSV files cases may name: two.csv with two good
  // rows, bad.csv whose third line uses a semicolon, data/one.csv in a subfolder with no header
  // line, three.csv with three variables, and wide.csv. Every file goes into this object's own
  // TempDir, so no case sees another case's files.
  explicit SettingsFolder(const std::string& toml) {
    // Binary mode keeps line endings as a bare \n. Each stream is a temporary, so it is closed at
    // the end of its statement and its text is written before any read.
    std::ofstream(dir_ / "s.toml", std::ios::binary) << toml;
    std::ofstream(dir_ / "two.csv", std::ios::binary) << "a,y\n1,3\n2,-5.5\n";
    std::ofstream(dir_ / "bad.csv", std::ios::binary) << "a,y\n1,3\n2;4\n";
    // The subfolder must exist before one.csv can be opened inside it.
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "one.csv", std::ios::binary) << "0.5,0.25\n";
    std::ofstream(dir_ / "three.csv", std::ios::binary) << "x1,x2,x3,f\n1,2,3,4\n5,6,7,8\n";
    // 27 variables: one more than the letters a ... z.
    std::ofstream wide(dir_ / "wide.csv", std::ios::binary);
    // The header names v0 to v26, each with a trailing comma, so the target y closes the line. The
    // one data row holds 0 to 26 and then the target 1, so both lines have 28 fields.
    for (int v = 0; v < 27; ++v) wide << 'v' << v << ',';
    wide << "y\n";
    for (int v = 0; v < 27; ++v) wide << v << ',';
    wide << "1\n";
  }
  // This is the path handed to ReadSettingsFile; CSV paths written in the file are relative to the
  // settings file, so data/one.csv is found in this folder.
  std::filesystem::path File() const { return dir_ / "s.toml"; }
  // The folder as a string, for the expected problem texts that write {dir}.
  std::string Folder() const { return dir_.path().string(); }

 private:
  TempDir dir_;
};

// One file that must be read. It holds the TOML text and a function that applies to a default
// RunSetup the changes the file should make, so each case lists only what differs from the
// defaults.
struct GoodFile {
  std::string toml;
  std::function<void(gep::RunSetup&)> expected;  // what the file changes in the defaults
};

// GoogleTest finds this overload by argument-dependent lookup, and prints a parameter as its TOML
// text in failure output instead of as raw bytes.
void PrintTo(const GoodFile& file, std::ostream* out) { *out << file.toml; }

// Each INSTANTIATE_TEST_SUITE_P over this fixture below adds its cases to the same test.
class GoodFileTest : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodFileTest, SetsItsKeysAndLeavesTheRestAtTheDefaults) {
  const SettingsFolder folder(GetParam().toml);
  // The expected setup starts at the defaults and the case's function then makes the file's
  // changes. A function that does nothing means the file must read as exactly the defaults.
  gep::RunSetup expected;
  GetParam().expected(expected);
  // A file that leaves the generator out and sets anything other than gep's values runs
  // on the long-period generator.
  if (expected != gep::RunSetup{} && GetParam().toml.find("generator") == std::string::npos) {
    expected.settings.generator = gep::GeneratorKind::LongPeriod;
  }
  // A refused file throws SettingsFileError. Catching it turns the throw into a failure that shows
  // the file and the error text, instead of an uncaught exception.
  try {
    EXPECT_EQ(ReadSettingsFile(folder.File()), expected) << GetParam().toml;
  } catch (const SettingsFileError& error) {
    FAIL() << GetParam().toml << "\n" << error.what();
  }
}

// The test name of a settings file: its text in words, as many whole lines as fit in 40
// characters ("selection_range = 12.5" -> "SelectionRange12_5"), the symbols of a functions
// line spelt out ("functions = \"+-*/Q\"" -> "FunctionsPlusMinusTimesOverQ").
std::string FileCaseName(const std::string& toml) {
  // text gathers the lines read so far; name holds the last joined form that still fits in 40
  // characters.
  std::string text;
  std::string name;
  std::istringstream lines(toml);
  for (std::string line; std::getline(lines, line);) {
    // Only a functions line has its symbols turned into words. Each word is padded with spaces, so
    // "+-" becomes " Plus  Minus " and each symbol stands as a word of its own.
    if (line.starts_with("functions")) {
      std::string spelt;
      for (const char c : line) {
        switch (c) {
          case '+': spelt += " Plus "; break;
          case '-': spelt += " Minus "; break;
          case '*': spelt += " Times "; break;
          case '/': spelt += " Over "; break;
          case '%': spelt += " Mod "; break;
          default: spelt += c;
        }
      }
      line = spelt;
    }
    text += line + "\n";
    // The whole text so far is joined again for each line, so the name always covers whole lines.
    const std::string longer = gep::testing::JoinedWords(text);
    // The first line that takes the joined words past 40 characters ends the name: AndMore follows
    // the lines that fitted. If the first line alone is too long, the name is just AndMore.
    if (longer.size() > 40) return name + "AndMore";
    name = longer;
  }
  // An empty file gives no lines and so an empty name, which GoogleTest does not accept as a test
  // name; it is named EmptyFile instead.
  return name.empty() ? std::string("EmptyFile") : name;
}

// GoogleTest needs the generated names to be unique within the suite, so no two cases here may
// join to the same words within their first 40 characters.
INSTANTIATE_TEST_SUITE_P(
    Keys, GoodFileTest,
    ::testing::Values(
        GoodFile{"", [](gep::RunSetup&) {}},
        GoodFile{"# nothing but a comment\n", [](gep::RunSetup&) {}},
        GoodFile{"population = 60", [](gep::RunSetup& r) { r.settings.populationSize = 60; }},
        GoodFile{"generations = 1000000", [](gep::RunSetup& r) { r.settings.generationLimit = 1000000; }},
        GoodFile{"genes = 3", [](gep::RunSetup& r) { r.settings.geneCount = 3; }},
        GoodFile{"head = 9", [](gep::RunSetup& r) { r.settings.headLength = 9; }},
        GoodFile{"functions = \"+-*/Q\"", [](gep::RunSetup& r) { r.settings.functions = "+-*/Q"; }},
        GoodFile{"functions = 'QFTEL*/%P+-'", [](gep::RunSetup& r) { r.settings.functions = "QFTEL*/%P+-"; }},
        GoodFile{"functions = '+SCNHIOABVUK~@'", [](gep::RunSetup& r) { r.settings.functions = "+SCNHIOABVUK~@"; }},
        GoodFile{"functions = [\"+\", \"-\", \"*\", \"/\", \"sin\", \"pi\"]",
                 [](gep::RunSetup& r) { r.settings.functions = "+-*/S@"; }},
        GoodFile{"functions = [\"pow\", \"rem\", \"tanh\", \"cube\", \"@\"]",
                 [](gep::RunSetup& r) { r.settings.functions = "P%HK@"; }},
        GoodFile{"functions = [\"sqrt\", \"floor\", \"ceil\", \"exp\", \"log\", \"cos\", \"tan\", \"asin\", "
                 "\"acos\", \"atan\", \"abs\", \"inv\", \"sqr\", \"neg\", \"-\"]",
                 [](gep::RunSetup& r) { r.settings.functions = "QFTELCNIOABVU~-"; }},
        GoodFile{"terminal = \"x\"", [](gep::RunSetup& r) { r.settings.terminal = 'x'; }},
        GoodFile{"selection_range = 12.5", [](gep::RunSetup& r) { r.settings.selectionRange = 12.5; }},
        GoodFile{"selection_range = 100", [](gep::RunSetup& r) { r.settings.selectionRange = 100; }},
        GoodFile{"precision = 1", [](gep::RunSetup& r) { r.settings.precision = 1; }},
        GoodFile{"precision = 0.125", [](gep::RunSetup& r) { r.settings.precision = 0.125; }},
        GoodFile{"cases = \"two.csv\"", [](gep::RunSetup& r) { r.data = gep::OneVariableData("a", {1, 2}, "y", {3, -5.5}); }},
        GoodFile{"cases = \"data/one.csv\"", [](gep::RunSetup& r) { r.data = gep::OneVariableData("a", {0.5}, "y", {0.25}); }},
        GoodFile{"cases = \"three.csv\"",
                 [](gep::RunSetup& r) {
                   // Data read from three.csv: the three variable names, then one vector per
                   // variable holding its column down the rows (x1 is 1 from the first row and 5
                   // from the second), then the target name f with its column 4, 8.
                   r.data = {{"x1", "x2", "x3"}, {{1, 5}, {2, 6}, {3, 7}}, "f", {4, 8}};
                 }},
        // The target is found whichever key comes first.
        GoodFile{"target = \"x2\"\ncases = \"three.csv\"",
                 [](gep::RunSetup& r) {
                   // With target x2, that column, 2 and 6, leaves the variables to become the
                   // target, while x1, x3 and f stay as variables in their file order.
                   r.data = {{"x1", "x3", "f"}, {{1, 5}, {3, 7}, {4, 8}}, "x2", {2, 6}};
                 }},
        GoodFile{"cases = \"two.csv\"\ntarget = \"a\"",
                 [](gep::RunSetup& r) { r.data = gep::OneVariableData("y", {3, -5.5}, "a", {1, 2}); }},
        // gep's own cases named by their columns: y is their target already.
        GoodFile{"target = \"y\"", [](gep::RunSetup&) {}},
        GoodFile{"mutation_rate = 0.05", [](gep::RunSetup& r) { r.settings.mutationRate = 0.05; }},
        GoodFile{"one_point_recombination_rate = 0.5", [](gep::RunSetup& r) { r.settings.onePointRecombinationRate = 0.5; }},
        GoodFile{"two_point_recombination_rate = 0", [](gep::RunSetup& r) { r.settings.twoPointRecombinationRate = 0; }},
        GoodFile{"gene_recombination_rate = 1", [](gep::RunSetup& r) { r.settings.geneRecombinationRate = 1; }},
        GoodFile{"gene_transposition_rate = 0.2", [](gep::RunSetup& r) { r.settings.geneTranspositionRate = 0.2; }},
        GoodFile{"is_transposition_rate = 0.3", [](gep::RunSetup& r) { r.settings.isTranspositionRate = 0.3; }},
        GoodFile{"is_element_lengths = [4, 1]\nhead = 6", [](gep::RunSetup& r) { r.settings.isElementLengths = {4, 1}; }},
        GoodFile{"ris_transposition_rate = 0.04", [](gep::RunSetup& r) { r.settings.risTranspositionRate = 0.04; }},
        GoodFile{"ris_element_lengths = [\n  5,\n  6,\n]", [](gep::RunSetup& r) { r.settings.risElementLengths = {5, 6}; }},
        // Lengths no operator uses, and so need not fit the head.
        GoodFile{"is_transposition_rate = 0\nis_element_lengths = []",
                 [](gep::RunSetup& r) {
                   gep::Settings& s = r.settings;
                   s.isTranspositionRate = 0;
                   s.isElementLengths = {};
                 }},
        GoodFile{"genes = 1\nhead = 2\nfunctions = \"Q\"\ngene_transposition_rate = 0.0\n"
                 "is_transposition_rate = 0\nris_transposition_rate = 0\n",
                 [](gep::RunSetup& r) {
                   // A head of 2 is below the 3 that IS and RIS transposition need, as the BadFile
                   // messages say, so the file sets both rates to 0. With the RIS rate 0, the
                   // default RIS lengths [1, 2, 3] are let pass here, unlike in the every-problem
                   // case below.
                   gep::Settings& s = r.settings;
                   s.geneCount = 1;
                   s.headLength = 2;
                   s.functions = "Q";
                   s.geneTranspositionRate = 0;
                   s.isTranspositionRate = 0;
                   s.risTranspositionRate = 0;
                 }}),
    [](const auto& info) { return FileCaseName(info.param.toml); });

// One file that must be refused: a description that also names the test case, the TOML text, and
// every expected problem in the order it is told.
struct BadFile {
  const char* what;
  std::string toml;
  // Each problem's line and text; "{dir}" stands for the settings file's folder.
  std::vector<SettingsFileProblem> problems;
};

// Prints the description rather than the TOML, which is long for some cases.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.what; }

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, TellsEveryProblemWithItsLine) {
  const BadFile& bad = GetParam();
  const SettingsFolder folder(bad.toml);
  // The lambda only reads the file and drops the result, since each case expects the read to be
  // refused.
  gep::testing::ExpectFileProblems([](const auto& file) { ReadSettingsFile(file); }, folder.File(), folder.Folder(),
                                   bad.problems, bad.what);
}

// The expected tail of every not-a-setting message. Cases compare whole texts, so this must match
// the reader's list character for character.
const std::string AllKeys =
    "population, generations, genes, head, functions, terminal, selection_range, precision, cases, target, "
    "mutation_rate, one_point_recombination_rate, two_point_recombination_rate, gene_recombination_rate, "
    "gene_transposition_rate, is_transposition_rate, is_element_lengths, ris_transposition_rate, "
    "ris_element_lengths, constants, constant_range, whole_constants, constant_index_mutation_rate, "
    "constant_index_transposition_rate, constant_index_inversion_rate, constant_mutation_rate, fitness, constant_fitting, "
    "fitted_chromosomes, generator, test_cases, holdout, split_seed, max_evaluations, time_limit, selection, tournament_size";

// Every accepted function name, quoted, in the order the messages list them; the bad-name messages
// add the symbol string after this list.
const std::string FunctionNames =
    "\"sqrt\", \"floor\", \"ceil\", \"exp\", \"log\", \"*\", \"/\", \"rem\", \"pow\", \"+\", \"-\", \"sin\", \"cos\", "
    "\"tan\", \"tanh\", \"asin\", \"acos\", \"atan\", \"abs\", \"inv\", \"sqr\", \"cube\", \"neg\", \"pi\"";
// The rule text for a function set, shared by refusals told in symbols. An array of names is
// turned into symbols before it is checked, so a refusal quotes the symbols: ["sin", "S"] is told
// as "SS".
const std::string FunctionSetAllowed = "one or more different symbols of \"QFTEL*/%P+-SCNHIOABVUK~@\", at least one a "
                                       "function (@ is the constant pi), or an array of their names: " + FunctionNames;

INSTANTIATE_TEST_SUITE_P(
    Problems, BadFileTest,
    ::testing::Values(
        BadFile{"an unknown key",
                "population = 50\npopulaton = 60\n",
                {{2, "populaton = 60: not a setting; the settings are " + AllKeys}}},
        BadFile{"a table",
                "\n[run]\nseed = 1\n",
                {{2, "run = a table: not a setting; the settings are " + AllKeys}}},
        BadFile{"a whole number written as a float", "population = 50.0", {{1, "population = 50.0: a whole number"}}},
        BadFile{"a whole number as a string", "head = \"6\"", {{1, "head = \"6\": a whole number"}}},
        BadFile{"a whole number beyond 32 bits, told with the setting's range",
                "generations = 3000000000",
                {{1, "generations = 3000000000: from 1 to 1000000"}}},
        BadFile{"a head whose lengths would not fit 32 bits", "head = 40000", {{1, "head = 40000: from 1 to 1000"}}},
        BadFile{"too many genes", "genes = 2000000000", {{1, "genes = 2000000000: from 1 to 1000"}}},
        BadFile{"a rate as a string", "mutation_rate = \"0.1\"", {{1, "mutation_rate = \"0.1\": a number"}}},
        BadFile{"a boolean precision", "precision = true", {{1, "precision = true: a number"}}},
        BadFile{"functions as a number",
                "functions = 5",
                {{1, "functions = 5: a string of function symbols, e.g. \"+-*/Q\", or an array of names, e.g. "
                     "[\"+\", \"sin\", \"pi\"]"}}},
        BadFile{"an unknown function name",
                "functions = [\"+\", \"sine\"]",
                {{1, "functions = [\"+\", \"sine\"]: \"sine\" is no function name; the names are " + FunctionNames +
                         " (or their symbols \"QFTEL*/%P+-SCNHIOABVUK~@\")"}}},
        BadFile{"a function name that is no string",
                "functions = [\"+\", 3]",
                {{1, "functions = [\"+\", 3]: 3 is no function name; the names are " + FunctionNames +
                         " (or their symbols \"QFTEL*/%P+-SCNHIOABVUK~@\")"}}},
        BadFile{"a lower-case symbol among the names",
                "functions = [\"+\", \"x\"]",
                {{1, "functions = [\"+\", \"x\"]: \"x\" is no function name; the names are " + FunctionNames +
                         " (or their symbols \"QFTEL*/%P+-SCNHIOABVUK~@\")"}}},
        // A set of names that no run can have is told as the symbols it stands for.
        BadFile{"the constant alone", "functions = [\"pi\"]", {{1, "functions = \"@\": " + FunctionSetAllowed}}},
        BadFile{"a function named twice", "functions = [\"sin\", \"S\"]",
                {{1, "functions = \"SS\": " + FunctionSetAllowed}}},
        BadFile{"no function names", "functions = []", {{1, "functions = \"\": " + FunctionSetAllowed}}},
        BadFile{"a terminal of two letters", "terminal = \"ab\"", {{1, "terminal = \"ab\": a string of one lower-case letter"}}},
        BadFile{"lengths not all whole numbers",
                "is_element_lengths = [1, 2.5]",
                {{1, "is_element_lengths = [1, 2.5]: an array of whole numbers, e.g. [1, 2, 3]"}}},
        BadFile{"lengths as a number",
                "ris_element_lengths = 3",
                {{1, "ris_element_lengths = 3: an array of whole numbers, e.g. [1, 2, 3]"}}},
        BadFile{"a target that names no column",
                "cases = \"three.csv\"\ntarget = \"F\"",
                {{2, "target = \"F\": a column of three.csv: x1, x2, x3, f"}}},
        BadFile{"a target that names no column of gep's cases",
                "target = \"force\"",
                {{1, "target = \"force\": a column of gep's own cases: a, y"}}},
        BadFile{"a target that is no name",
                "target = 3",
                {{1, "target = 3: the name of a column of the cases file, e.g. \"y\""}}},
        BadFile{"more variables than letters",
                "cases = \"wide.csv\"",
                {{1, "cases = 27 variable columns: at most 26 with terminal a: one letter a column, a ... z"}}},
        BadFile{"more variables than letters from the terminal on",
                "terminal = \"y\"\ncases = \"three.csv\"",
                {{2, "cases = 3 variable columns: at most 2 with terminal y: one letter a column, y ... z"}}},
        BadFile{"cases as a number",
                "cases = 3",
                {{1, "cases = 3: the path of a CSV file a,y, relative to the settings file"}}},
        BadFile{"a CSV file that does not exist",
                "# the data\ncases = \"missing.csv\"",
                {{2, "cases = \"missing.csv\": {dir}/missing.csv: cannot be opened for reading: No such file or directory"}}},
        BadFile{"a bad line in the CSV file",
                "cases = \"bad.csv\"",
                {{1, "cases = \"bad.csv\": {dir}/bad.csv:3: \"2;4\": two numbers a,y separated by a comma"}}},
        BadFile{"a population too small",
                "population = 1",
                {{1, "population = 1: from 2 to 100000, with population x 91 (the chromosome length) at most "
                     "10000000"}}},
        BadFile{"a rate above 1", "\n\nmutation_rate = 1.5", {{3, "mutation_rate = 1.5: a rate from 0 to 1"}}},
        // A range this wide once made every fitness sum infinite and the run abort.
        BadFile{"a selection range beyond a million per cent",
                "selection_range = 1e306",
                {{1, "selection_range = 1e+306: a positive number of per cent, at most 1000000"}}},
        BadFile{"a precision at the selection range",
                "selection_range = 10\nprecision = 10",
                {{2, "precision = 10: from 0 up to, not including, the selection range"}}},
        BadFile{"an unknown function",
                "functions = \"+-x\"",
                {{1, "functions = \"+-x\": " + FunctionSetAllowed}}},
        BadFile{"the constant pi alone", "functions = \"@\"", {{1, "functions = \"@\": " + FunctionSetAllowed}}},
        BadFile{"a capital terminal", "terminal = \"A\"", {{1, "terminal = A: one lower-case letter"}}},
        BadFile{"IS lengths beyond the head",
                "is_element_lengths = [1, 5]",
                {{1, "is_element_lengths = [1, 5]: one or more lengths from 1 to 4 (the head 6 less 2; a longer "
                     "head allows longer elements)"}}},
        BadFile{"a default made invalid by another key",
                "genes = 1000\nhead = 8",
                {{0, "population = 50 (the default; not in the file): at least 2, with a chromosome length of at "
                     "most 16383 (this one: 17000): no population fits; use a shorter head or fewer genes"}}},
        BadFile{"a key that cannot be read keeps its default and is told once",
                "population = \"many\"\ngenes = 1000\nhead = 8",
                {{1, "population = \"many\": a whole number"}}},
        BadFile{"every problem, in line order",
                "zeta = 1\nhead = 2\ngenes = \"7\"\n\nalpha = 2\n",
                {{1, "zeta = 1: not a setting; the settings are " + AllKeys},
                 {2, "head = 2: at least 3 for RIS transposition (or its rate 0)"},
                 {2, "head = 2: at least 3 for IS transposition (or its rate 0)"},
                 {3, "genes = \"7\": a whole number"},
                 {5, "alpha = 2: not a setting; the settings are " + AllKeys},
                 {0, "ris_element_lengths = [1, 2, 3] (the default; not in the file): one or more lengths from 1 "
                     "to 2 (the head 2, and at most the tail 3 plus 1)"}}}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// Every problem of the values, once, each with the range its setting really has and the
// figures that make it: no problem is hidden behind another.
std::string ManyLengths(std::size_t count) {
  // Builds a TOML array of count ones: count 3 gives "[1, 1, 1]" and count 0 gives "[]". Only the
  // first element has no leading comma.
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) list += i == 0 ? "1" : ", 1";
  return list + "]";
}

// The top of a population's range is 10000000 divided by the chromosome length, rounded down. For
// example, head 47 gives length 665, and 10000000 / 665 = 15037.6, so the top is 15037; genes =
// 400 gives 5200 and a top of 1923. Where the quotient passes 100000, as for length 35, the top
// stays 100000. These lengths come from keys on later lines, so the population is judged only
// after the whole file is read.
INSTANTIATE_TEST_SUITE_P(
    Ranges, BadFileTest,
    ::testing::Values(
        BadFile{"a population beyond what the chromosome length allows",
                "population = 20000\nhead = 47\n",
                {{1, "population = 20000: from 2 to 15037, with population x 665 (the chromosome length) at most "
                     "10000000"}}},
        BadFile{"a population beyond 32 bits, with the range the later keys give it",
                "population = 3000000000\ngenes = 400\n",
                {{1, "population = 3000000000: from 2 to 1923, with population x 5200 (the chromosome length) at "
                     "most 10000000"}}},
        BadFile{"a population below any range, with a head no run can have",
                "population = -1\nhead = 0\n",
                {{1, "population = -1: from 2 to 100000, with population x the chromosome length at most 10000000"},
                 {2, "head = 0: from 1 to 1000"}}},
        BadFile{"a population and lengths beyond the head",
                "population = -1\nis_element_lengths = [9]\n",
                {{1, "population = -1: from 2 to 100000, with population x 91 (the chromosome length) at most "
                     "10000000"},
                 {2, "is_element_lengths = [9]: one or more lengths from 1 to 4 (the head 6 less 2; a longer head "
                     "allows longer elements)"}}},
        BadFile{"generations below any whole number", "generations = -3000000000",
                {{1, "generations = -3000000000: from 1 to 1000000"}}},
        BadFile{"every key wrong",
                "population = -1\ngenerations = 0\nmutation_rate = 2\nis_element_lengths = [9]\nprecision = -1\n"
                "two_point_recombination_rate = 1.5\nhead = 2\n",
                {{1, "population = -1: from 2 to 100000, with population x 35 (the chromosome length) at most "
                     "10000000"},
                 {2, "generations = 0: from 1 to 1000000"},
                 {3, "mutation_rate = 2: a rate from 0 to 1"},
                 {5, "precision = -1: from 0 up to, not including, the selection range"},
                 {6, "two_point_recombination_rate = 1.5: a rate from 0 to 1"},
                 {7, "head = 2: at least 3 for RIS transposition (or its rate 0)"},
                 {7, "head = 2: at least 3 for IS transposition (or its rate 0)"},
                 {0, "ris_element_lengths = [1, 2, 3] (the default; not in the file): one or more lengths from 1 to 2 "
                     "(the head 2, and at most the tail 3 plus 1)"}}},
        // More lengths than the longest head has positions: refused even while unused.
        BadFile{"more element lengths than the longest head",
                "is_transposition_rate = 0\nis_element_lengths = " + ManyLengths(1001) + "\n",
                {{2, "is_element_lengths = [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, ... 1001 lengths]: at most 1000 lengths (as "
                     "many as the longest head)"}}}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// Syntax errors come from the TOML library: its description, with the line and column.
TEST(SettingsFileSyntaxTest, TellsTheLineOfTheFirstSyntaxError) {
  // The column is kept as text because it is spliced straight into the expected prefix.
  struct Case {
    std::string toml;
    std::int64_t line;
    std::string column;
  };
  // Four syntax errors: a key with no value, a key given twice, a string never closed, and a value
  // of two tokens. The lines and columns expected are those the TOML library reports.
  for (const Case& c : {Case{"population = 50\nhead = \n", 2, "8"}, Case{"genes = 3\ngenes = 4\n", 2, "9"},
                        Case{"# comment\nfunctions = \"+-\n", 2, "16"}, Case{"population = 5 0\n", 1, "16"}}) {
    const SettingsFolder folder(c.toml);
    try {
      ReadSettingsFile(folder.File());
      FAIL() << c.toml << ": no error";
    } catch (const SettingsFileError& error) {
      // A syntax error must yield exactly one problem, even where lines follow it.
      ASSERT_EQ(error.Problems().size(), 1u) << c.toml;
      const SettingsFileProblem& problem = error.Problems().front();
      EXPECT_EQ(problem.line, c.line) << c.toml;
      const std::string prefix = "TOML syntax error at column " + c.column + ": ";
      // Only the prefix is fixed. The description after it is the library's own, so the test only
      // asks that some text follows the prefix.
      EXPECT_TRUE(problem.text.starts_with(prefix)) << c.toml << "\n" << problem.text;
      EXPECT_GT(problem.text.size(), prefix.size()) << c.toml;
      // what() must be the same text the Message helper builds from the file path and the problem.
      EXPECT_EQ(std::string(error.what()), gep::testing::Message(folder.File().string(), problem));
    }
  }
}

// Two paths that cannot be read: a file that does not exist, and a folder given in place of a
// file.
TEST(SettingsFileSyntaxTest, NamesAFileThatCannotBeOpened) {
  const TempDir dir;
  for (const auto& [path, reason] : {std::pair<std::filesystem::path, std::string>{dir / "missing.toml", "No such file or directory"},
                                      std::pair<std::filesystem::path, std::string>{dir.path(), "Is a directory"}}) {
    try {
      ReadSettingsFile(path);
      FAIL() << path << ": no error";
    } catch (const SettingsFileError& error) {
      EXPECT_EQ(error.Problems(), (std::vector<SettingsFileProblem>{{0, "cannot be opened for reading: " + reason}}));
      // For a line-0 problem, what() is the path, a colon and the text, with no line number in
      // between.
      EXPECT_EQ(std::string(error.what()), path.string() + ": cannot be opened for reading: " + reason);
    }
  }
}

// examples/settings.toml names every key, each at gep's own value: it reads back as exactly the defaults.
TEST(SettingsFileExamplesTest, TheCommentedExampleHoldsEveryKeyAtItsDefault) {
  // The example is read twice: as raw text, to see each key written, and through ReadSettingsFile,
  // to see the values.
  const std::string example = gep::testing::ReadFile(ExamplesDir / "settings.toml");
  for (const char* key :
       {"population", "generations", "genes", "head", "functions", "terminal", "selection_range", "precision",
        "cases", "mutation_rate", "one_point_recombination_rate", "two_point_recombination_rate",
        "gene_recombination_rate", "gene_transposition_rate", "is_transposition_rate", "is_element_lengths",
        "ris_transposition_rate", "ris_element_lengths", "generator"}) {
    // A key counts only right after a newline and followed by " = ". So a key inside a comment
    // line, or at the start of a longer key, does not count; a key on the very first line would
    // not be found either.
    EXPECT_NE(example.find(std::string("\n").append(key).append(" = ")), std::string::npos) << key;
  }
  // Equality with a default RunSetup also covers the generator, so the example must leave it at
  // gep's value.
  EXPECT_EQ(ReadSettingsFile(ExamplesDir / "settings.toml"), gep::RunSetup{});
}

// The generator a file gets: the one it states; left out, gep's for gep's settings and
// data (whether or not the file writes them), the long-period one for any other value.
TEST(SettingsFileGeneratorTest, StatedOrChosenByWhetherEverythingElseIsGeps) {
  struct Case {
    const char* toml;
    gep::GeneratorKind generator;
  };
  // When the file leaves the generator out, an empty file and one that writes only default values
  // (population 50, head 6) get gep's generator; any other value moves the run to the long-period
  // one. A stated generator wins either way, and "pcg32" names the long-period one.
  const Case cases[] = {
      {"", gep::GeneratorKind::Gep},
      {"population = 50\nhead = 6\n", gep::GeneratorKind::Gep},
      {"population = 60\n", gep::GeneratorKind::LongPeriod},
      {"generator = \"gep\"\npopulation = 60\n", gep::GeneratorKind::Gep},
      {"generator = \"pcg32\"\n", gep::GeneratorKind::LongPeriod},
      {"precision = 0.5\n", gep::GeneratorKind::LongPeriod},
  };
  for (const Case& c : cases) {
    const SettingsFolder folder(c.toml);
    EXPECT_EQ(ReadSettingsFile(folder.File()).settings.generator, c.generator) << c.toml;
  }
  // An unknown generator name must be refused. ADD_FAILURE rather than FAIL lets the test go on to
  // the end. The expected text carries ":1:", the file line of the key, before the key and the
  // names allowed.
  const SettingsFolder bad("generator = \"mt19937\"\n");
  try {
    ReadSettingsFile(bad.File());
    ADD_FAILURE() << "an unknown generator was accepted";
  } catch (const SettingsFileError& error) {
    EXPECT_NE(std::string(error.what()).find(":1: generator = \"mt19937\": \"gep\" (gep's own, a period of 2^32) or "
                                             "\"pcg32\" (a period of 2^64)"),
              std::string::npos)
        << error.what();
  }
}

TEST(SettingsFileExamplesTest, TheKeplerExampleRunsThePlanetsWithASquareRoot) {
  // The Kepler example: a and y columns of eight rows, with Q, the symbol of sqrt, among its
  // functions.
  const gep::RunSetup kepler = ReadSettingsFile(ExamplesDir / "kepler" / "kepler.toml");
  EXPECT_EQ(kepler.data, gep::OneVariableData("a", {0.387, 0.723, 1.000, 1.524, 5.203, 9.537, 19.19, 30.07}, "y",
                                              {0.241, 0.615, 1.000, 1.881, 11.86, 29.46, 84.01, 164.8}));
  EXPECT_NE(kepler.settings.functions.find('Q'), std::string::npos);
  EXPECT_EQ(kepler.settings.precision, 1.0);
  // a x sqrt(a) hits every period within the precision.
  for (std::size_t planet = 0; planet < kepler.data.RowCount(); ++planet) {
    const double a = kepler.data.variables[0][planet];
    const double period = kepler.data.targets[planet];
    // The relative error is in per cent, as the precision is. For example, for a = 5.203, a
    // sqrt(a) is about 11.868 against 11.86, an error near 0.07 per cent, within the precision of
    // 1.
    EXPECT_LE(std::abs((a * std::sqrt(a) - period) / period) * 100, kepler.settings.precision) << a;
  }
}

TEST(SettingsFileExamplesTest, TheCentripetalExampleRunsThreeVariables) {
  // The centripetal example: its CSV columns m, v, r and F become three variables and the target.
  const gep::RunSetup circle = ReadSettingsFile(ExamplesDir / "centripetal" / "circle.toml");
  EXPECT_EQ(circle.data.variableNames, (std::vector<std::string>{"m", "v", "r"}));
  EXPECT_EQ(circle.data.targetName, "F");
  ASSERT_EQ(circle.data.RowCount(), 12u);
  EXPECT_EQ(circle.data.variables[1][6], 6.0);  // the seventh row: 1.5 kg at 6 m/s on 4 m: 13.5 N
  EXPECT_EQ(circle.data.targets[6], 13.5);
  // m v^2 / r hits every force within the precision.
  for (std::size_t row = 0; row < circle.data.RowCount(); ++row) {
    const double m = circle.data.variables[0][row];
    const double v = circle.data.variables[1][row];
    const double r = circle.data.variables[2][row];
    const double force = circle.data.targets[row];
    // The same per-cent check as for Kepler, with m v^2 / r for each row against the file's own
    // precision.
    EXPECT_LE(std::abs((m * v * v / r - force) / force) * 100, circle.settings.precision) << row;
  }
}

}  // namespace

namespace {

// The settings of numeric constants, read and refused.
INSTANTIATE_TEST_SUITE_P(
    Constants, GoodFileTest,
    ::testing::Values(
        GoodFile{"constants = 10", [](gep::RunSetup& r) { r.settings.constants = 10; }},
        GoodFile{"constants = 100\nconstant_range = [-1.5, 2]\nwhole_constants = false",
                 [](gep::RunSetup& r) {
                   // The file's whole_constants = false equals the default, so only the count and
                   // the range appear among the expected changes.
                   r.settings.constants = 100;
                   r.settings.constantRange = {-1.5, 2.0};
                 }},
        GoodFile{"constants = 2\nconstant_range = [0.5, 1.5]\nwhole_constants = true",
                 [](gep::RunSetup& r) {
                   r.settings.constants = 2;
                   r.settings.constantRange = {0.5, 1.5};
                   r.settings.wholeConstants = true;
                 }},
        GoodFile{"constant_index_mutation_rate = 0.5\nconstant_index_transposition_rate = 0\n"
                 "constant_index_inversion_rate = 1\nconstant_mutation_rate = 0.25",
                 [](gep::RunSetup& r) {
                   // The four constant rates are read and kept even though the file leaves
                   // constants at its default.
                   r.settings.constantIndexMutationRate = 0.5;
                   r.settings.constantIndexTranspositionRate = 0.0;
                   r.settings.constantIndexInversionRate = 1.0;
                   r.settings.constantMutationRate = 0.25;
                 }}));

// The rule text shared by range refusals. A range fails it when it has no width, is reversed, or,
// with whole constants, holds no whole number, as [0.25, 0.75] does.
const std::string RangeAllowed =
    "[LOW, HIGH], two finite numbers with LOW below HIGH and HIGH - LOW finite; for whole constants at least one and "
    "at most 2147483647 "
    "whole numbers from LOW to HIGH";

// This suite has the same name as the good Constants cases, but under BadFileTest instead of
// GoodFileTest, so the full test names still differ.
INSTANTIATE_TEST_SUITE_P(
    Constants, BadFileTest,
    ::testing::Values(
        BadFile{"too many constants", "constants = 101", {{1, "constants = 101: from 0 to 100"}}},
        BadFile{"fewer than no constants", "constants = -1", {{1, "constants = -1: from 0 to 100"}}},
        BadFile{"a range of one number", "constant_range = [1, 1]", {{1, "constant_range = [1, 1]: " + RangeAllowed}}},
        BadFile{"a reversed range", "constant_range = [3, -3.5]",
                {{1, "constant_range = [3, -3.5]: " + RangeAllowed}}},
        BadFile{"a range without a whole number for whole constants",
                "whole_constants = true\nconstant_range = [0.25, 0.75]",
                {{2, "constant_range = [0.25, 0.75]: " + RangeAllowed}}},
        BadFile{"a range of three numbers", "constant_range = [1, 2, 3]",
                {{1, "constant_range = [1, 2, 3]: an array of two numbers [LOW, HIGH], e.g. [-10, 10]"}}},
        BadFile{"a range of a text", "constant_range = [1, \"2\"]",
                {{1, "constant_range = [1, \"2\"]: an array of two numbers [LOW, HIGH], e.g. [-10, 10]"}}},
        BadFile{"whole constants as a number", "whole_constants = 1", {{1, "whole_constants = 1: true or false"}}},
        // 100 genes of 13 codes: (65536 - 1300 - 200 - 100 x 24 - 40) / (25 x 100) = 24.
        BadFile{"more constants than a listed chromosome's line holds", "genes = 100\nconstants = 30",
                {{2, "constants = 30: at most 24 for 100 genes of tail 7, so that a listed chromosome fits a report "
                     "line of 64 KiB (or fewer genes)"}}},
        BadFile{"a constant rate beyond 1", "constant_mutation_rate = 1.5",
                {{1, "constant_mutation_rate = 1.5: a rate from 0 to 1"}}}));

// Every numeric setting at the ends of a double, as infinities, NaN and subnormal
// numbers: refused at its line under its key, or taken as a finite value; a constant
// range taken draws finite constants within it (one whose width overflowed once drew
// only infinities).
TEST(SettingsFileExtremesTest, EveryNumericSettingIsRefusedAtItsKeyOrTakenFinite) {
  // The values tried are the largest doubles of each sign, the largest finite double written out,
  // both infinities, NaN, the smallest subnormal of each sign, and the smallest normal double.
  const std::string extremes[] = {"1e308", "-1e308", "1.7976931348623157e308", "inf", "-inf", "nan",
                                  "5e-324", "-5e-324", "2.2250738585072014e-308"};
  // The ways a value is placed for each kind: alone, as an element of a length list, or at either
  // end of a range against a huge or a small partner. Kinds without numbers give no texts and so
  // are skipped.
  const auto texts = [&](const gep::SettingEntry& entry, const std::string& value) -> std::vector<std::string> {
    switch (entry.kind) {
      case gep::SettingKind::WholeNumber:
      case gep::SettingKind::Number:
      case gep::SettingKind::Rate:
        return {value};
      case gep::SettingKind::Lengths:
        return {"[" + value + "]", "[1, " + value + "]"};
      case gep::SettingKind::NumberRange:
        return {"[" + value + ", 1e308]", "[-1e308, " + value + "]", "[" + value + ", 1]", "[-1, " + value + "]"};
      default:
        return {};
    }
  };
  // These totals are counted over every entry, value and text, and checked at the end.
  int taken = 0;
  int refused = 0;
  for (const gep::SettingEntry& entry : gep::SettingTable()) {
    const std::string key(entry.key);
    // A run with constants, short; the setting under test on line 1.
    std::string others;
    // Adds constants = 2 and generations = 3 on later lines unless the key under test is one of
    // them. Matching the key followed by a space keeps this to that exact key.
    for (const std::string other : {"constants = 2", "generations = 3"}) {
      if (!other.starts_with(key + " ")) others += "\n" + other;
    }
    for (const std::string& value : extremes) {
      for (const std::string& text : texts(entry, value)) {
        const std::string assignment = key + " = " + text;
        const SettingsFolder folder(assignment + others);
        try {
          // A read that succeeds counts as taken. For Number and Rate the stored double must then
          // be finite; whole numbers cannot hold infinity or NaN at all.
          const gep::RunSetup setup = ReadSettingsFile(folder.File());
          ++taken;
          if (entry.kind == gep::SettingKind::Number || entry.kind == gep::SettingKind::Rate) {
            EXPECT_TRUE(std::isfinite(gep::FieldOf<double>(setup.settings, entry))) << assignment;
          }
          if (entry.kind != gep::SettingKind::NumberRange) continue;
          // A range that is taken must draw usable constants: 1000 draws from a long-period source
          // seeded 1 must all be finite and lie from low to high inclusive. The fixed seed makes
          // the draws the same on every run.
          const gep::ConstantRange range = setup.settings.ConstantsRange();
          gep::RandomSource random(gep::GeneratorKind::LongPeriod, 1);
          std::vector<double> constants(1000);
          gep::DrawConstants(random, range, constants);
          for (const double constant : constants) {
            ASSERT_TRUE(std::isfinite(constant) && constant >= range.low && constant <= range.high)
                << assignment << ": drew " << constant;
          }
        } catch (const SettingsFileError& error) {
          ASSERT_FALSE(error.Problems().empty()) << assignment;
          EXPECT_EQ(error.Problems()[0].line, 1) << assignment << ": " << error.what();
          EXPECT_TRUE(error.Problems()[0].text.starts_with(key + " = ")) << assignment << ": " << error.what();
          ++refused;
        }
      }
    }
  }
  // Subnormal rates and the like are taken; infinities and NaN never.
  EXPECT_GT(taken, 10);
  // These are lower bounds rather than exact counts, so adding settings or values to the walk
  // keeps them met.
  EXPECT_GT(refused, 100);
}

// A table of keys given apart from any file, with data given beside it: read, checked and
// completed as a file's, every problem named by the name given and told in a file's words.
TEST(SettingsTableTest, ReadsKeysAsAFileDoesWithTheDataGiven) {
  // The data are given directly rather than through a cases key: y is twice x.
  const gep::DataSet data = gep::OneVariableData("x", {1, 2, 3}, "y", {2, 4, 6});
  toml::table table;
  table.insert("population", 80);
  // An array of names is turned into symbols as in a file: "+" and "sin" become "+S".
  table.insert("functions", toml::array{"+", "sin"});
  const gep::RunSetup setup = gep::lab::ReadSettingsTable(table, data, "keywords");
  EXPECT_EQ(setup.settings.populationSize, 80);
  EXPECT_EQ(setup.settings.functions, "+S");
  EXPECT_EQ(setup.data, data);
  EXPECT_EQ(setup.settings.generator, gep::GeneratorKind::LongPeriod);  // the data are not gep's
  // An empty table with gep's own cases keeps gep's generator, just as an empty file does.
  EXPECT_EQ(gep::lab::ReadSettingsTable(toml::table{}, gep::GepFitnessCases(), "keywords").settings.generator,
            gep::GeneratorKind::Gep);

  struct Case {
    const char* name;
    toml::table table;
    gep::DataSet data;
    std::string message;
  };
  // Each message starts with the name given, keywords, where a file's message would start with its
  // path. In "a target 0 in the data", the second row has target 0 and is refused as case 2.
  const Case cases[] = {
      {"a rate beyond 1", toml::table{{"mutation_rate", 1.5}}, data,
       "keywords: mutation_rate = 1.5: a rate from 0 to 1"},
      {"a key of no setting", toml::table{{"populaton", 80}}, data, "keywords: populaton = 80: not a setting; the settings are population, "},
      {"a target 0 in the data", toml::table{}, gep::OneVariableData("x", {1, 2}, "y", {1, 0}),
       "keywords: cases = case 2 (2, 0): finite numbers and a target other than 0"},
      {"no population fits", toml::table{{"genes", 1000}, {"head", 8}}, data,
       "keywords: population = 50 (the default; not in the file): at least 2, with a chromosome length of at most 16383"},
  };
  for (const Case& c : cases) {
    try {
      gep::lab::ReadSettingsTable(c.table, c.data, "keywords");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SettingsFileError& error) {
      // rfind at position 0 checks only a prefix, so an expected message can stop early, as the
      // key list and the population text do here.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.name << ": " << error.what();
    }
  }
}

}  // namespace
