// Study files: the configurations they expand to, every problem told with its line
// before anything runs, and the description that ties a database to one study.

#include "lab/studies/study_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "case_name.h"
#include "file_problems.h"
#include "lab/inputs/settings_text.h"
#include "test_files.h"

namespace gep::lab {

// Googletest looks up PrintTo in the namespace of StudyConfiguration, so it must sit in gep::lab;
// with it, a failed comparison of configuration lists shows each configuration's index, varied
// values and full settings text instead of raw bytes.
void PrintTo(const StudyConfiguration& configuration, std::ostream* out) {
  *out << "\n[configuration " << configuration.index << ":";
  // The values follow in the order of the study's varied keys, each after a space, so
  // "[configuration 1: 8 2]" reads as head 8, genes 2 in the first test.
  for (const std::string& value : configuration.variedValues) *out << " " << value;
  *out << "]\n" << SettingsText(configuration.setup);
}

}  // namespace gep::lab

namespace {

using gep::Settings;
using gep::lab::ReadStudyFile;
using gep::lab::SettingsFileProblem;
using gep::lab::Study;
using gep::lab::StudyConfiguration;
using gep::lab::StudyDescription;
using gep::lab::StudyFileError;
using gep::testing::TempDir;

// The folder holding study-head.toml, which TheExampleVariesTheHeadOnGepsOwnProblem reads in place
// rather than copying it into a temporary folder.
const std::filesystem::path ExamplesDir = GEP_EXAMPLES_DIR;

// The setting names in the order the error messages list them; several expected messages end with
// this whole text, so a setting added to or reordered in the messages must be changed here too.
const std::string AllSettings =
    "population, generations, genes, head, functions, terminal, selection_range, precision, cases, target, "
    "mutation_rate, one_point_recombination_rate, two_point_recombination_rate, gene_recombination_rate, "
    "gene_transposition_rate, is_transposition_rate, is_element_lengths, ris_transposition_rate, "
    "ris_element_lengths, constants, constant_range, whole_constants, constant_index_mutation_rate, "
    "constant_index_transposition_rate, constant_index_inversion_rate, constant_mutation_rate, fitness, constant_fitting, "
    "fitted_chromosomes, generator, test_cases, holdout, split_seed, max_evaluations, time_limit, selection, tournament_size";

// A folder with a study file study.toml beside the settings and CSV files it may name.
class StudyFolder {
 public:
  // Every folder gets the same helper files, so a bad study can name a settings, problem or CSV
  // file without writing it; moreFiles are written last and so replace a helper of the same name.
  explicit StudyFolder(const std::string& study, const std::map<std::string, std::string>& moreFiles = {}) {
    Write("study.toml", study);
    Write("p60.toml", "population = 60\n");
    Write("bad-base.toml", "head = 0\nzeta = 1\n");
    // Valid apart from its second line, which lets a problem be told at a line other than 1.
    Write("head0.toml", "population = 40\nhead = 0\n");
    Write("two.csv", "a,y\n1,3\n2,-5.5\n");
    // The third line uses a semicolon, so a study naming this file expects a problem at bad.csv:3.
    Write("bad.csv", "a,y\n1,3\n2;4\n");
    // Its cases name two.csv relative to base/, which is why base/two.csv is written next; a study
    // naming this file loads base/two.csv, not the top-level two.csv.
    Write("base/base.toml", "population = 60\nmutation_rate = 0.05\ncases = \"two.csv\"\n");
    Write("base/two.csv", "a,y\n1,3\n2,-5.5\n");
    // A single row without a header, read as variable a and target y, as the expectations for
    // base/one.csv show.
    Write("base/one.csv", "0.5,0.25\n");
    for (const auto& [name, content] : moreFiles) Write(name, content);
  }
  // The path ReadStudyFile reads; a Study's file member is expected to equal it.
  std::filesystem::path File() const { return dir_ / "study.toml"; }
  // The folder as text, given to the problem checks so "{dir}" in an expected message can be
  // matched against it.
  std::string Folder() const { return dir_.path().string(); }

 private:
  // Parent folders are created first so names such as "base/base.toml" or "suite/2.toml" can be
  // written; binary mode keeps each "\n" as written, so the line numbers in expected problems
  // match the bytes on disk.
  void Write(const std::string& name, const std::string& content) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  // Every file of the folder lives under this directory, so each test's files are kept apart from
  // every other test's.
  TempDir dir_;
};

// A read that throws is turned into a test failure carrying the error's text, and an empty Study
// comes back, so the test's later expectations fail on their own instead of the whole test ending
// with an uncaught exception.
Study Read(const StudyFolder& folder) {
  try {
    return ReadStudyFile(folder.File());
  } catch (const StudyFileError& error) {
    ADD_FAILURE() << error.what();
    return {};
  }
}

// The whole configuration list expected of a study: its values and settings.
struct Expected {
  // The varied values as the study keeps them, in the TOML spelling of the file: strings keep
  // their quotes and arrays read "[1, 2]".
  std::vector<std::string> values;
  // Applied to a copy of the base setup to give the settings and data one configuration is
  // expected to have.
  std::function<void(gep::RunSetup&)> change;
};

// The configurations of a study that varies settings away from gep's, all on the
// long-period generator when none states another.
std::vector<StudyConfiguration> Configurations(const gep::RunSetup& base, const std::vector<Expected>& expected,
                                               gep::GeneratorKind generator = gep::GeneratorKind::LongPeriod) {
  // Built in the order of the expected list, which is the order the study must produce them.
  std::vector<StudyConfiguration> configurations;
  for (const Expected& e : expected) {
    StudyConfiguration configuration;
    // Indexes count from 0 by position, so three expectations get indexes 0, 1 and 2.
    configuration.index = static_cast<std::uint32_t>(configurations.size());
    configuration.variedValues = e.values;
    configuration.setup = base;
    // The generator is set before the change, so a change that sets its own generator wins over
    // the default.
    configuration.setup.settings.generator = generator;
    e.change(configuration.setup);
    configurations.push_back(configuration);
  }
  return configurations;
}

TEST(StudyFileTest, TwoVariedSettingsOnASettingsFileWithAnOverride) {
  // The settings file's cases are relative to its own folder; the study file's own
  // mutation_rate wins over the settings file's; head comes first because the file
  // writes it first, though genes sorts before it.
  const StudyFolder folder(
      "seeds = \"3..7\"\n"
      "settings = \"base/base.toml\"\n"
      "mutation_rate = 0.04\n"
      "[vary]\n"
      "head = [8, 5]\n"
      "genes = [3, 2, 4]\n");
  // Seeds 3..7 hold five seeds; head is written before genes, so head varies slowest.
  const Study study = Read(folder);
  EXPECT_EQ(study.file, folder.File());
  EXPECT_EQ(study.seeds.first, 3u);
  EXPECT_EQ(study.seeds.last, 7u);
  // Varied keys keep the file's order, head then genes, even though genes sorts first.
  EXPECT_EQ(study.variedKeys, (std::vector<std::string>{"head", "genes"}));
  gep::RunSetup base;
  base.settings.populationSize = 60;
  // The study file's 0.04 replaces base.toml's 0.05, while base.toml's population 60 stays.
  base.settings.mutationRate = 0.04;
  // The data of base/two.csv, found relative to base/ where base.toml lies: column a is the
  // variable, y the target.
  base.data = gep::OneVariableData("a", {1, 2}, "y", {3, -5.5});
  const auto shape = [](std::int32_t head, std::int32_t genes) {
    return [=](gep::RunSetup& r) {
      gep::Settings& s = r.settings;
      s.headLength = head;
      s.geneCount = genes;
    };
  };
  // Every head with every genes value, the last key fastest: (8,3), (8,2), (8,4), then the same
  // genes for head 5; genes keep the file's order 3, 2, 4 and are not sorted.
  EXPECT_EQ(study.configurations, Configurations(base, {{{"8", "3"}, shape(8, 3)},
                                                        {{"8", "2"}, shape(8, 2)},
                                                        {{"8", "4"}, shape(8, 4)},
                                                        {{"5", "3"}, shape(5, 3)},
                                                        {{"5", "2"}, shape(5, 2)},
                                                        {{"5", "4"}, shape(5, 4)}}));
  // Six configurations times five seeds (3, 4, 5, 6, 7) gives 30 runs.
  EXPECT_EQ(study.RunCount(), 30u);
}

// A study's `target` names a column of the cases of its settings file: the target so far
// becomes a variable again, after the others.
TEST(StudyFileTest, ATargetOfItsOwnRetargetsTheSettingsFilesCases) {
  // three.csv's last column f is its target; the study's target x2 takes that place, and f joins
  // the variables.
  const StudyFolder folder("seeds = \"1..2\"\nsettings = \"base/three.toml\"\ntarget = \"x2\"\n[vary]\nhead = [5]\n",
                           {{"base/three.toml", "cases = \"three.csv\"\n"},
                            {"base/three.csv", "x1,x2,x3,f\n1,2,3,4\n5,6,7,8\n"}});
  const Study study = Read(folder);
  ASSERT_EQ(study.configurations.size(), 1u);
  // Variables are held column by column: x1 {1, 5}, x3 {3, 7}, then the former target f {4, 8}
  // last; x2's column {2, 6} becomes the targets.
  const gep::DataSet expected{{"x1", "x3", "f"}, {{1, 5}, {3, 7}, {4, 8}}, "x2", {2, 6}};
  EXPECT_EQ(study.configurations.front().setup.data, expected);
}

// The forms TOML has for the same table, and values of every kind, kept as the file writes them.
TEST(StudyFileTest, ReadsEveryFormOfTheVariedTableInTheFilesOrder) {
  // One study text with the varied keys and the configurations it must expand to.
  struct Case {
    std::string toml;
    std::vector<std::string> keys;
    std::vector<Expected> configurations;
  };
  // The cases cover dotted vary keys, an inline vary table written before seeds, a [vary] table of
  // CSV paths, a function set given as names beside symbols, and a multi-line array with a
  // trailing comma; single-quoted 'Q*' is kept as "\"Q*\"", a float written 1 as "1", and the
  // names ["+", "sin", "pi"] become the symbols "+S@".
  const std::vector<Case> cases = {
      {"seeds = \"1..2\"\nvary.population = [40, 30]\nvary.functions = [\"+-*/\", 'Q*']\n",
       {"population", "functions"},
       {{{"40", "\"+-*/\""}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.populationSize = 40, s.functions = "+-*/"; }},
        {{"40", "\"Q*\""}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.populationSize = 40, s.functions = "Q*"; }},
        {{"30", "\"+-*/\""}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.populationSize = 30, s.functions = "+-*/"; }},
        {{"30", "\"Q*\""}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.populationSize = 30, s.functions = "Q*"; }}}},
      {"vary = { mutation_rate = [0.05, 1], is_element_lengths = [[1, 2], [3]] }\nseeds = \"1..2\"\n",
       {"mutation_rate", "is_element_lengths"},
       {{{"0.05", "[1, 2]"}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.mutationRate = 0.05, s.isElementLengths = {1, 2}; }},
        {{"0.05", "[3]"}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.mutationRate = 0.05, s.isElementLengths = {3}; }},
        {{"1", "[1, 2]"}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.mutationRate = 1, s.isElementLengths = {1, 2}; }},
        {{"1", "[3]"}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.mutationRate = 1, s.isElementLengths = {3}; }}}},
      // An inline head is replaced by the varied one; cases are relative to the study file.
      {"seeds = \"1..2\"\nhead = 9\n[vary]\ncases = [\"two.csv\", \"base/one.csv\"]\n",
       {"cases"},
       {{{"\"two.csv\""}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.headLength = 9, r.data = gep::OneVariableData("a", {1, 2}, "y", {3, -5.5}); }},
        {{"\"base/one.csv\""}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.headLength = 9, r.data = gep::OneVariableData("a", {0.5}, "y", {0.25}); }}}},
      // A function set as an array of names beside one as a string of symbols.
      {"seeds = \"1..2\"\n[vary]\nfunctions = [[\"+\", \"sin\", \"pi\"], \"+C@\"]\n",
       {"functions"},
       {{{"[\"+\", \"sin\", \"pi\"]"}, [](gep::RunSetup& r) { r.settings.functions = "+S@"; }},
        {{"\"+C@\""}, [](gep::RunSetup& r) { r.settings.functions = "+C@"; }}}},
      {"seeds = \"1..2\"\nhead = 9\n[vary]\nhead = [\n  7,\n  5,\n]\n",
       {"head"},
       {{{"7"}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.headLength = 7; }}, {{"5"}, [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.headLength = 5; }}}},
  };
  // Each case gets a fresh folder and the default setup as base; the study text follows each
  // failure, telling which case failed.
  for (const Case& c : cases) {
    const StudyFolder folder(c.toml);
    const Study study = Read(folder);
    EXPECT_EQ(study.variedKeys, c.keys) << c.toml;
    EXPECT_EQ(study.configurations, Configurations(gep::RunSetup{}, c.configurations)) << c.toml;
  }
}

TEST(StudyFileTest, TheExampleVariesTheHeadOnGepsOwnProblem) {
  // Read directly and not through Read, so an error in the example fails the test with its
  // exception.
  const Study study = ReadStudyFile(ExamplesDir / "study-head.toml");
  EXPECT_EQ(study.seeds.first, 1u);
  // Seeds 1..500 give 500 runs for each of the eight heads.
  EXPECT_EQ(study.seeds.last, 500u);
  EXPECT_EQ(study.variedKeys, std::vector<std::string>{"head"});
  std::vector<Expected> expected;
  for (const std::int32_t head : {5, 6, 7, 8, 10, 12, 16, 20}) {
    // The head is captured by value, so each lambda keeps its own head after the loop moves on.
    expected.push_back({{std::to_string(head)}, [head](gep::RunSetup& r) { r.settings.headLength = head; }});
  }
  // Unlike the other studies, the expected generator is Gep, which the example file states.
  EXPECT_EQ(study.configurations, Configurations(gep::RunSetup{}, expected, gep::GeneratorKind::Gep))
      << "the example states gep's generator, as its results in the README were found with it";
}

// Problem files in a folder of their own, each a settings file of its own data; the study's
// settings file below them, the study file's own keys above them.
const std::map<std::string, std::string> ProblemFiles = {
    {"suite/2.toml", "cases = \"two.csv\"\npopulation = 70\nhead = 7\n"},
    {"suite/10.toml", "cases = \"one.csv\"\n"},
    {"suite/two.csv", "x,y\n1,3\n2,-5.5\n"},
    {"suite/one.csv", "x,y\n0.5,0.25\n"},
    {"suite/notes.txt", "not a problem\n"},
    {"method.toml", "population = 60\nhead = 9\ngenerations = 33\n"}};

// The pattern matches suite/2.toml and suite/10.toml but not suite/notes.txt; 2 comes before 10 as
// numbers would, where a plain text sort would put "10" first.
TEST(StudyFileTest, AStudyOverTheProblemsAPatternMatches) {
  // Problems in natural order (2 before 10); head 5 of the study file wins over the
  // problem's 4, the problem's population 70 over the settings file's 60.
  const StudyFolder folder("seeds = \"1..3\"\nsettings = \"method.toml\"\nproblems = \"suite/*.toml\"\nhead = 5\n",
                           ProblemFiles);
  const Study study = Read(folder);
  // A study over problems varies the single key "problem", whose values are the matched paths.
  EXPECT_EQ(study.variedKeys, std::vector<std::string>{"problem"});
  EXPECT_TRUE(study.OverProblems());
  gep::RunSetup base;
  base.settings.populationSize = 60;
  // The study file's head 5 is above every layer: method.toml's head 9 and suite/2.toml's head 7
  // both give way.
  base.settings.headLength = 5;
  // Comes from method.toml only; no problem file sets generations.
  base.settings.generationLimit = 33;
  std::vector<StudyConfiguration> expected =
      Configurations(base, {{{"suite/2.toml"}, [](gep::RunSetup& r) {
                               // suite/2.toml's own population sits above method.toml's 60;
                               // suite/10.toml sets none, so it keeps 60.
                               r.settings.populationSize = 70;
                               // suite/2.toml's cases name two.csv relative to suite/, so its data
                               // has the column names x and y.
                               r.data = gep::OneVariableData("x", {1, 2}, "y", {3, -5.5});
                             }},
                            {{"suite/10.toml"}, [](gep::RunSetup& r) {
                               r.data = gep::OneVariableData("x", {0.5}, "y", {0.25});
                             }}});
  // Configurations leaves problem empty; a study over problems sets it to the path each
  // configuration runs.
  expected[0].problem = "suite/2.toml";
  expected[1].problem = "suite/10.toml";
  EXPECT_EQ(study.configurations, expected);
}

TEST(StudyFileTest, TheProblemIsTheOutermostVariedSettingWhereverTheFileWritesIt) {
  const StudyFolder folder("seeds = \"1..2\"\n[vary]\ngenes = [2, 3]\nproblem = [\"suite/10.toml\", \"suite/2.toml\"]\n",
                           ProblemFiles);
  const Study study = Read(folder);
  // "problem" is moved to the front although the file writes genes first, so the problem varies
  // slowest.
  EXPECT_EQ(study.variedKeys, (std::vector<std::string>{"problem", "genes"}));
  ASSERT_EQ(study.configurations.size(), 4u);
  // The problems keep the order the file lists them, 10 before 2, with no natural sorting of an
  // explicit list.
  const std::vector<std::vector<std::string>> values = {
      {"suite/10.toml", "2"}, {"suite/10.toml", "3"}, {"suite/2.toml", "2"}, {"suite/2.toml", "3"}};
  for (std::size_t c = 0; c < values.size(); ++c) {
    EXPECT_EQ(study.configurations[c].variedValues, values[c]);
    EXPECT_EQ(study.configurations[c].problem, values[c][0]);
    // Genes alternate fastest: configurations 0 to 3 get 2, 3, 2, 3, which is c % 2 + 2.
    EXPECT_EQ(study.configurations[c].setup.settings.geneCount, static_cast<std::int32_t>(c % 2 + 2));
  }
  // Configuration 2 is the first of suite/2.toml; no study key overrides it, so the problem file's
  // population and head show through.
  EXPECT_EQ(study.configurations[2].setup.settings.populationSize, 70) << "the problem's own setting";
  EXPECT_EQ(study.configurations[2].setup.settings.headLength, 7) << "the problem's own setting";
  // The same study with a pattern beside one varied setting.
  const StudyFolder pattern("seeds = \"1..2\"\nproblems = [\"suite/10.toml\", \"suite/2.*\"]\n[vary]\ngenes = [2, 3]\n",
                            ProblemFiles);
  // A list of a path and a pattern, with "suite/2.*" matching only suite/2.toml, gives the same
  // configurations as vary.problem.
  EXPECT_EQ(Read(pattern).configurations, study.configurations);
  // Swapping the two entries reverses the problems, and the description must differ, since it
  // covers the configurations in order.
  EXPECT_NE(StudyDescription(Read(pattern)), StudyDescription(Read(StudyFolder(
                                                  "seeds = \"1..2\"\nproblems = [\"suite/2.*\", \"suite/10.toml\"]\n"
                                                  "[vary]\ngenes = [2, 3]\n",
                                                  ProblemFiles))))
      << "the order of the problems is the order of the configurations";
}

// One invalid study: the case's name, the file's text, and every problem expected from it in line
// order.
struct BadStudy {
  // Shown when a case fails and turned by CaseName into the parameterized test's name.
  const char* what;
  std::string toml;
  // Each problem's line and text; "{dir}" stands for the study file's folder.
  std::vector<SettingsFileProblem> problems;
};

// Prints a case by its name alone instead of dumping the struct's bytes.
void PrintTo(const BadStudy& study, std::ostream* out) { *out << study.what; }

class BadStudyTest : public ::testing::TestWithParam<BadStudy> {};

TEST_P(BadStudyTest, TellsEveryProblemWithItsLine) {
  const BadStudy& bad = GetParam();
  // The study text is written beside the helper files, so cases can name bad-base.toml, head0.toml
  // or bad.csv.
  const StudyFolder folder(bad.toml);
  // The reader lambda throws for the check to catch; the folder is passed so "{dir}" in the
  // expected texts can stand for it.
  gep::testing::ExpectFileProblems([](const auto& file) { ReadStudyFile(file); }, folder.File(), folder.Folder(),
                                   bad.problems, bad.what);
}

// Arrays of whole numbers first ... first + count - 1.
std::string Numbers(int first, int count) {
  // For example, Numbers(1, 3) builds "1", then "1, 2", then "1, 2, 3", and returns "[1, 2, 3]".
  std::string text;
  for (int n = first; n < first + count; ++n) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return "[" + text + "]";
}

// Appended last, so a case's own keys keep their line numbers; its two heads give two
// configurations.
const std::string VaryHead = "[vary]\nhead = [5, 6]\n";
const std::string Seeds = "seeds = \"1..10\"\n";

INSTANTIATE_TEST_SUITE_P(
    Problems, BadStudyTest,
    ::testing::Values(
        BadStudy{"a target that names no column of gep's cases", Seeds + "target = \"f\"\n" + VaryHead,
                 {{2, "target = \"f\": a column of gep's own cases: a, y"}}},
        BadStudy{"a target that names no column of the settings file's cases",
                 Seeds + "settings = \"base/base.toml\"\ntarget = \"f\"\n" + VaryHead,
                 {{3, "target = \"f\": a column of the cases: a, y"}}},
        BadStudy{"no seeds", VaryHead, {{0, "seeds: missing; the seeds each configuration runs, e.g. seeds = \"1..500\""}}},
        BadStudy{"seeds as a number",
                 "seeds = 500\n" + VaryHead,
                 {{1, "seeds = 500: a seed range A..B as a string, e.g. \"1..500\""}}},
        BadStudy{"seeds not a range",
                 "\nseeds = \"1-500\"\n" + VaryHead,
                 {{2, "seeds = \"1-500\": invalid seed range '1-500': expected A..B, for example 1..1000"}}},
        BadStudy{"seeds backwards",
                 "seeds = \"9..1\"\n" + VaryHead,
                 {{1, "seeds = \"9..1\": invalid seed range '9..1': the first seed is above the last"}}},
        BadStudy{"more seeds than a study runs",
                 "seeds = \"0..10000000\"\n" + VaryHead,
                 {{1, "seeds = \"0..10000000\": invalid seed range '0..10000000': more than 10000000 seeds"}}},
        BadStudy{"more runs than a study runs",
                 "seeds = \"1..4000000\"\n[vary]\nhead = [5, 6, 7]\n",
                 {{1, "3 configurations x 4000000 seeds = 12000000 runs; a study runs at most 10000000"}}},
        BadStudy{"more configurations than a study has",
                 Seeds + "[vary]\nhead = " + Numbers(1, 101) + "\ngenes = " + Numbers(1, 100) + "\n",
                 {{2, "vary: 10100 configurations; a study has at most 10000"}}},
        BadStudy{"an unknown key",
                 Seeds + "seed = 4\n" + VaryHead,
                 {{2, "seed = 4: not a key of this file; its keys are seeds, settings, vary, problems and the settings " +
                          AllSettings}}},
        BadStudy{"a setting of the wrong type, told once",
                 Seeds + "population = \"many\"\n" + VaryHead,
                 {{2, "population = \"many\": a whole number"}}},
        BadStudy{"an invalid setting of the study file",
                 Seeds + "mutation_rate = 2\n" + VaryHead,
                 {{2, "mutation_rate = 2: a rate from 0 to 1"}}},
        BadStudy{"a default made invalid by another key",
                 Seeds + "genes = 1000\nhead = 8\n[vary]\nmutation_rate = [0.1, 0.2]\n",
                 {{0, "population = 50 (not in the study file): at least 2, with a chromosome length of at most 16383 "
                      "(this one: 17000): no population fits; use a shorter head or fewer genes"}}},
        BadStudy{"a settings file that cannot be read",
                 Seeds + "settings = \"none.toml\"\n" + VaryHead,
                 {{2, "settings = \"none.toml\": {dir}/none.toml: cannot be opened for reading: No such file or directory"}}},
        BadStudy{"a settings file with problems",
                 Seeds + "settings = \"bad-base.toml\"\n" + VaryHead,
                 {{2, "settings = \"bad-base.toml\": {dir}/bad-base.toml:1: head = 0: from 1 to 1000"},
                  {2, "settings = \"bad-base.toml\": {dir}/bad-base.toml:2: zeta = 1: not a setting; the settings "
                      "are " + AllSettings}}},
        BadStudy{"settings not a path",
                 Seeds + "settings = [\"a.toml\"]\n" + VaryHead,
                 {{2, "settings = [\"a.toml\"]: the path of a settings file, relative to the study file"}}},
        BadStudy{"no vary", Seeds,
                 {{0, "vary: missing; one or two settings to vary, each with an array of values, e.g. vary.head = "
                      "[5, 6, 8], or the problems to run, e.g. problems = \"feynman/*.toml\""}}},
        BadStudy{"vary not a table",
                 Seeds + "vary = \"head\"\n",
                 {{2, "vary = \"head\": a table of one or two settings, each with an array of values, e.g. "
                      "vary.head = [5, 6, 8]"}}},
        BadStudy{"an empty vary",
                 Seeds + "[vary]\n",
                 {{2, "vary: no setting to vary; one or two, each with an array of values, e.g. vary.head = [5, 6, "
                      "8]"}}},
        BadStudy{"three varied settings",
                 Seeds + "[vary]\nhead = [5]\ngenes = [3]\npopulation = [40]\n",
                 {{5, "vary.population = [40]: more than two varied settings; a study varies one or two"}}},
        BadStudy{"a varied target",
                 Seeds + "[vary]\ntarget = [\"a\", \"y\"]\n",
                 {{3, "vary.target = [\"a\", \"y\"]: the target column is the same for every configuration; name it "
                      "with target = \"NAME\" beside the seeds"}}},
        BadStudy{"a varied key that is not a setting",
                 Seeds + "vary.heads = [5, 6]\n",
                 {{2, "vary.heads = [5, 6]: not a setting; the settings are " + AllSettings}}},
        BadStudy{"a varied setting without an array",
                 Seeds + "[vary]\nhead = 6\ngenes = []\n",
                 {{3, "vary.head = 6: an array of one or more values of head"},
                  {4, "vary.genes = []: an array of one or more values of genes"}}},
        BadStudy{"values of the wrong type, each at its line",
                 Seeds + "[vary]\nhead = [\n  5,\n  \"6\",\n  7.5,\n]\n",
                 {{5, "vary.head value \"6\": a whole number"}, {6, "vary.head value 7.5: a whole number"}}},
        BadStudy{"a CSV file of a varied value",
                 Seeds + "[vary]\ncases = [\"two.csv\", \"bad.csv\"]\n",
                 {{3, "vary.cases value \"bad.csv\": {dir}/bad.csv:3: \"2;4\": two numbers a,y separated by a "
                      "comma"}}},
        BadStudy{"a repeated value, however written",
                 Seeds + "[vary]\nmutation_rate = [\n  1,\n  0.5,\n  1.0,\n]\n",
                 {{6, "vary.mutation_rate value 1.0: repeated; the same setting as 1 (line 4)"}}},
        BadStudy{"a value invalid on its own, with every value of the other setting",
                 Seeds + "[vary]\nhead = [\n  6,\n  0,\n]\ngenes = [3, 5]\n",
                 {{5, "vary.head value 0: from 1 to 1000"}}},
        BadStudy{"a value beyond 32 bits, told with its setting's range",
                 Seeds + "[vary]\ngenerations = [5, 3000000000]\n",
                 {{3, "vary.generations value 3000000000: from 1 to 1000000"}}},
        BadStudy{"a value that makes another setting invalid",
                 Seeds + "head = 8\n[vary]\ngenes = [7, 1000]\n",
                 {{4, "vary.genes value 1000: population = 50: at least 2, with a chromosome length of at most 16383 "
                      "(this one: 17000): no population fits; use a shorter head or fewer genes"}}},
        // (3, 100) has both problems. Each problem of a value is told once, with the figures of
        // the value on the base settings.
        BadStudy{"values invalid on their own, however the other setting's values change the figures",
                 Seeds + "population = 2000\n[vary]\nhead = [3, 6]\ngenes = [7, 1000]\n",
                 {{4, "vary.head value 3: is_element_lengths = [1, 2, 3]: one or more lengths from 1 to 1 (the head 3 "
                      "less 2; a longer head allows longer elements)"},
                  {5, "vary.genes value 1000: population = 2000: from 2 to 769, with population x 13000 (the "
                      "chromosome length) at most 10000000"}}},
        BadStudy{"values invalid only together",
                 Seeds + "ris_transposition_rate = 0\n[vary]\nhead = [2, 6]\nis_transposition_rate = [0, 0.1]\n",
                 {{5, "configuration head = 2, is_transposition_rate = 0.1: head = 2: at least 3 for IS "
                      "transposition (or its rate 0)"}}},
        BadStudy{"every problem, in line order",
                 "zeta = 1\nseeds = \"1..\"\n[vary]\nhead = [0, 6]\nterminal = [\"x\", \"A\"]\n",
                 {{1, "zeta = 1: not a key of this file; its keys are seeds, settings, vary, problems and the settings " +
                          AllSettings},
                  {2, "seeds = \"1..\": invalid seed range '1..': invalid seed '': expected a whole number 0 ... 4294967295"},
                  {4, "vary.head value 0: from 1 to 1000"},
                  {5, "vary.terminal value \"A\": one lower-case letter"}}},
        BadStudy{"a pattern of problems that matches no file",
                 Seeds + "problems = [\n  \"base/*.toml\",\n  \"suite/*.toml\",\n]\n",
                 {{4, "problems = [\"base/*.toml\", \"suite/*.toml\"]: \"suite/*.toml\" matches no file in {dir}"}}},
        BadStudy{"problems that are no pattern",
                 Seeds + "problems = 3\n",
                 {{2, "problems = 3: a pattern of problem files relative to the study file, or an array of them, e.g. "
                      "problems = \"feynman/*.toml\""}}},
        BadStudy{"problems named twice",
                 Seeds + "problems = \"base/*.toml\"\n[vary]\nproblem = [\"p60.toml\"]\n",
                 {{4, "vary.problem = [\"p60.toml\"]: the problems are named twice; name them with `problems` or with "
                      "vary.problem, not both"}}},
        BadStudy{"two more varied settings beside the problems",
                 Seeds + "problems = \"base/*.toml\"\n[vary]\nhead = [5]\ngenes = [3]\n",
                 {{5, "vary.genes = [3]: beside the problems of `problems` a study varies one more setting at most"}}},
        BadStudy{"a problem file that cannot be read, one with problems, one named twice",
                 Seeds + "[vary]\nproblem = [\n  \"none.toml\",\n  \"bad-base.toml\",\n  \"p60.toml\",\n  \"./p60.toml\",\n"
                         "  \"head0.toml\",\n]\n",
                 {{4, "vary.problem value none.toml: {dir}/none.toml: cannot be opened for reading: No such file or "
                      "directory"},
                  {5, "vary.problem value bad-base.toml: {dir}/bad-base.toml:2: zeta = 1: not a setting; the settings "
                      "are " + AllSettings},
                  {7, "vary.problem value ./p60.toml: repeated; the same problem as p60.toml (line 6)"},
                  {8, "vary.problem value head0.toml: {dir}/head0.toml:2: head = 0: from 1 to 1000"}}},
        BadStudy{"problems not an array of paths",
                 Seeds + "[vary]\nproblem = \"p60.toml\"\n",
                 {{3, "vary.problem = \"p60.toml\": an array of one or more problem files, relative to the study file"}}}),
    [](const auto& info) { return gep::testing::CaseName(info.param.what); });

// A file that cannot be opened is reported with its path and the system's reason, without any
// line.
TEST(StudyFileSyntaxTest, TellsTheFileThatCannotBeReadAndTheFirstSyntaxError) {
  const TempDir dir;
  // A missing file and a directory both fail to open, each with its own reason.
  for (const auto& [path, reason] : {std::pair<std::filesystem::path, std::string>{dir / "missing.toml", "No such file or directory"},
                                      std::pair<std::filesystem::path, std::string>{dir.path(), "Is a directory"}}) {
    try {
      ReadStudyFile(path);
      // Reached only when the read does not throw, so silence counts as a failure.
      FAIL() << path << ": no error";
    } catch (const StudyFileError& error) {
      EXPECT_EQ(std::string(error.what()), path.string() + ": cannot be opened for reading: " + reason);
    }
  }
  const StudyFolder folder("seeds = \"1..5\"\n[vary]\nhead = [5, 6\n");
  try {
    ReadStudyFile(folder.File());
    FAIL() << "no error";
  } catch (const StudyFileError& error) {
    // Exactly one problem: the read stops at the first syntax error instead of going on to check
    // keys.
    ASSERT_EQ(error.Problems().size(), 1u);
    EXPECT_EQ(error.Problems().front().line, 3);
    // Only the message's start is fixed, so the column and wording after it are left to the TOML
    // parser.
    EXPECT_TRUE(error.Problems().front().text.starts_with("TOML syntax error at column ")) << error.what();
  }
}

// One study written five ways: comments, key order, a key in a settings file or in the
// study file, a number written as a float.
TEST(StudyDescriptionTest, IsTheSameForFilesThatRunTheSameRuns) {
  // The fifth file's settings say population 70, but the study file's own 60 sits above it, so it
  // runs the same runs as the others; 0.10, 1e-1 and 0.1 are the same double.
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> files = {
      {"seeds = \"1..5\"\npopulation = 60\nmutation_rate = 0.1\n[vary]\nhead = [5, 6]\ngenes = [3, 4]\n", {}},
      {"# a study\nvary.head = [5, 6] # heads\nvary.genes = [3, 4]\nseeds = \"1..5\"\nmutation_rate = 0.10\n"
       "population = 60\n",
       {}},
      {"seeds = \"1..5\"\nsettings = \"p60.toml\"\nmutation_rate = 1e-1\nvary = { head = [5, 6], genes = [3, 4] }\n",
       {}},
      {"seeds = \"1..5\"\nsettings = \"m.toml\"\n[vary]\nhead = [5, 6]\ngenes = [3, 4]\n",
       {{"m.toml", "mutation_rate = 0.1\npopulation = 60\n"}}},
      {"seeds = \"1..5\"\nsettings = \"m.toml\"\npopulation = 60\n[vary]\nhead = [5, 6]\ngenes = [3, 4]\n",
       {{"m.toml", "mutation_rate = 0.1\npopulation = 70\n"}}},
  };
  // A set collapses equal descriptions, so a single element means all five files describe the same
  // study.
  std::set<std::string> descriptions;
  for (const auto& [toml, more] : files) {
    const StudyFolder folder(toml, more);
    descriptions.insert(StudyDescription(Read(folder)));
  }
  EXPECT_EQ(descriptions.size(), 1u);
}

TEST(StudyDescriptionTest, ChangesWithTheSeedsTheValuesTheirOrderAndEverySetting) {
  const std::string rest = "population = 60\n[vary]\nhead = [5, 6]\ngenes = [3, 4]\n";
  // Twelve studies, each differing from the first in one thing: seed range, population, one value,
  // the order of values or keys, one varied setting fewer, a rate one double away, or one CSV
  // value.
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> files = {
      {"seeds = \"1..5\"\n" + rest, {}},
      {"seeds = \"1..6\"\n" + rest, {}},
      {"seeds = \"0..5\"\n" + rest, {}},
      {"seeds = \"1..5\"\npopulation = 61\n[vary]\nhead = [5, 6]\ngenes = [3, 4]\n", {}},
      {"seeds = \"1..5\"\npopulation = 60\n[vary]\nhead = [5, 7]\ngenes = [3, 4]\n", {}},
      {"seeds = \"1..5\"\npopulation = 60\n[vary]\nhead = [6, 5]\ngenes = [3, 4]\n", {}},
      {"seeds = \"1..5\"\npopulation = 60\n[vary]\ngenes = [3, 4]\nhead = [5, 6]\n", {}},
      {"seeds = \"1..5\"\npopulation = 60\n[vary]\nhead = [5, 6]\ngenes = [3]\n", {}},
      {"seeds = \"1..5\"\npopulation = 60\n[vary]\nhead = [5, 6]\n", {}},
      // The next double after 0.1: numbers are told in full.
      {"seeds = \"1..5\"\nmutation_rate = 0.10000000000000002\n" + rest, {}},
      {"seeds = \"1..5\"\ncases = \"c.csv\"\n" + rest, {{"c.csv", "1,3\n2,5\n"}}},
      {"seeds = \"1..5\"\ncases = \"c.csv\"\n" + rest, {{"c.csv", "1,3\n2,5.000000001\n"}}},
  };
  std::set<std::string> descriptions;
  for (const auto& [toml, more] : files) {
    const StudyFolder folder(toml, more);
    descriptions.insert(StudyDescription(Read(folder)));
  }
  // Every study must give its own description, so the set keeps all twelve.
  EXPECT_EQ(descriptions.size(), files.size());
}

// Every field of the settings reaches the text: a change of any one gives another text.
TEST(StudyDescriptionTest, TheSettingsTextHoldsEveryField) {
  // The first change leaves the defaults, so its text is the one the final expectation spells out.
  const std::vector<std::function<void(gep::RunSetup&)>> changes = {
      [](gep::RunSetup&) {},
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.populationSize = 51; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.generationLimit = 101; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.geneCount = 6; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.headLength = 7; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.functions = "+*-/"; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.functions = "*+-/\""; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.terminal = 'b'; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.selectionRange = 20.5; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.precision = 0.01; },
      [](gep::RunSetup& r) { r.data.variables[0][3] = 4.25; },
      [](gep::RunSetup& r) { r.data.targets[3] = 4.25; },
      [](gep::RunSetup& r) {
        // Both lose their last row so the variable and target columns stay the same length.
        r.data.variables[0].pop_back();
        r.data.targets.pop_back();
      },
      [](gep::RunSetup& r) { r.data.variables.push_back(r.data.variables[0]); },
      [](gep::RunSetup& r) {
        r.data.variables.push_back(r.data.variables[0]);
        r.data.variables[1][3] = 4.25;
      },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.mutationRate = 0.022; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.onePointRecombinationRate = 0.2; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.twoPointRecombinationRate = 0.2; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.geneRecombinationRate = 0.2; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.geneTranspositionRate = 0.2; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.isTranspositionRate = 0.2; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.isElementLengths = {1, 2}; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.isElementLengths = {1, 2, 3, 3}; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.risTranspositionRate = 0.2; },
      [](gep::RunSetup& r) { gep::Settings& s = r.settings; s.risElementLengths = {1, 2}; },
  };
  std::set<std::string> texts;
  for (const auto& change : changes) {
    gep::RunSetup setup;
    change(setup);
    texts.insert(gep::lab::SettingsText(setup));
  }
  // Any two changes giving the same text would shrink the set below the number of changes.
  EXPECT_EQ(texts.size(), changes.size());
  // Each row of cases is the variables then the target, and the default mutation rate is written
  // with every digit needed to read back the same double.
  EXPECT_EQ(gep::lab::SettingsText(gep::RunSetup{}),
            "population = 50\ngenerations = 100\ngenes = 7\nhead = 6\nfunctions = \"*+-/\"\nterminal = \"a\"\n"
            "selection_range = 20\nprecision = 0\n"
            "cases = [[1, 15], [2, 129], [3, 547], [4, 1593], [5, 3711], [6, 7465], [7, 13539], [8, 22737], "
            "[9, 35983], [10, 54321]]\n"
            "mutation_rate = 0.02197802197802198\none_point_recombination_rate = 0.3\n"
            "two_point_recombination_rate = 0.3\ngene_recombination_rate = 0.1\ngene_transposition_rate = 0.1\n"
            "is_transposition_rate = 0.1\nis_element_lengths = [1, 2, 3]\nris_transposition_rate = 0.1\n"
            "ris_element_lengths = [1, 2, 3]\n");
}

}  // namespace
