// The settings value: what follows from it (lengths, maximum fitness, operator counts),
// its validation, and the test shapes the other tests rely on.

#include "genome/run_setup.h"
#include "genome/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "settings_shapes.h"

namespace {

using gep::OperatorCounts;
using gep::Settings;
using gep::SettingsProblem;

// The constants in settings_shapes.h must equal the defaults. If a default changes, this test
// fails first, rather than the tests that rely on those shapes.
TEST(Settings, DefaultsHaveTheShapeTheTestsAssume) {
  const Settings defaults;
  EXPECT_EQ(defaults.populationSize, gep::testing::DefaultPopulationSize);
  EXPECT_EQ(defaults.geneCount, gep::testing::DefaultGeneCount);
  EXPECT_EQ(defaults.headLength, gep::testing::DefaultHeadLength);
  EXPECT_EQ(defaults.TailLength(), gep::testing::DefaultTailLength);
  EXPECT_EQ(defaults.GeneLength(), gep::testing::DefaultGeneLength);
  EXPECT_EQ(defaults.ChromosomeLength(), gep::testing::DefaultChromosomeLength);
  EXPECT_EQ(defaults.PopulationCodes(), gep::testing::DefaultPopulationCodes);
  // Both are read from the symbol set built for one variable, so they also depend on the default
  // function set.
  EXPECT_EQ(gep::testing::OneVariableSymbols(defaults).FunctionCount(), gep::testing::DefaultFunctionCount);
  EXPECT_EQ(gep::testing::OneVariableSymbols(defaults).FirstTerminalCode(), gep::testing::DefaultTerminalCode);
  for (std::int32_t g = 0; g < defaults.geneCount; ++g) {
    // Every gene of the default chromosome must start where the shapes say.
    EXPECT_EQ(defaults.GeneStart(g), gep::testing::DefaultGeneStart(g));
  }
}

TEST(Settings, DefaultsAndTheOtherTestShapesAreValid) {
  // Every named shape other tests use must validate cleanly with gep's fitness cases.
  for (const auto& [name, settings] : gep::testing::SettingsShapes()) {
    EXPECT_EQ(gep::ValidateSettings(settings, gep::GepFitnessCases()), std::vector<SettingsProblem>{}) << name;
  }
}

// 10000 chromosomes of 10 genes: 1300000 codes with gep's head of 6, 9900000 with a
// head of 49 (genes of 99 codes); 100000 chromosomes of 4 genes of 25 codes (head 12):
// 10000000 codes, the most.
TEST(Settings, PopulationsOfTenThousandChromosomesOfTenGenesAreValid) {
  struct Shape {
    std::int32_t population, genes, head, codes;
  };
  // The last shape sits exactly on the codes bound, so that bound is inclusive.
  for (const Shape shape : {Shape{10000, 10, 6, 1300000}, Shape{10000, 10, 49, 9900000}, Shape{100000, 4, 12, 10000000}}) {
    Settings settings;
    settings.populationSize = shape.population;
    settings.geneCount = shape.genes;
    settings.headLength = shape.head;
    EXPECT_EQ(settings.PopulationCodes(), shape.codes);
    EXPECT_EQ(gep::ValidateSettings(settings, gep::GepFitnessCases()), std::vector<SettingsProblem>{})
        << shape.population << " x " << shape.genes << " genes, head " << shape.head;
  }
}

// The cases are a = 1 to 10 with targets 5a^4 + 4a^3 + 3a^2 + 2a + 1. For example, a = 1 gives 15
// and a = 4 gives 1280 + 256 + 48 + 8 + 1 = 1593, the targets in the validation messages below.
TEST(Settings, GepsFitnessCasesAreThePolynomialAtOneToTen) {
  const gep::DataSet cases = gep::GepFitnessCases();
  ASSERT_EQ(cases.RowCount(), 10u);
  ASSERT_EQ(cases.VariableCount(), 1u);
  EXPECT_EQ(cases.variableNames, std::vector<std::string>{"a"});
  for (std::size_t i = 0; i < cases.RowCount(); ++i) {
    const double a = static_cast<double>(i + 1);
    EXPECT_EQ(cases.variables[0][i], a);
    EXPECT_EQ(cases.targets[i], 5 * a * a * a * a + 4 * a * a * a + 3 * a * a + 2 * a + 1) << "a = " << a;
  }
  // A default RunSetup carries these cases as its data.
  EXPECT_EQ(gep::RunSetup{}.data, cases);
}

// Inputs (functions, head, genes) and the lengths expected to follow from them.
struct ShapeCase {
  std::string functions;
  std::int32_t head;
  std::int32_t genes;
  std::int32_t tail;
  std::int32_t geneLength;
  std::int32_t chromosomeLength;
};

// Lets gtest name the parameter by its function set and shape in failure output.
void PrintTo(const ShapeCase& c, std::ostream* out) {
  *out << '"' << c.functions << "\", head " << c.head << ", genes " << c.genes;
}

class SettingsShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The tail holds head x (largest arity - 1) + 1 terminals: enough for every head to read
// as a whole expression, and one even when every function takes a single argument.
TEST_P(SettingsShapeTest, LengthsFollowFromHeadGenesAndLargestArity) {
  const ShapeCase& c = GetParam();
  Settings settings;
  settings.functions = c.functions;
  settings.headLength = c.head;
  settings.geneCount = c.genes;
  settings.populationSize = 20;
  // For "*+-/" (largest arity 2) with head 6, the tail is 6 x 1 + 1 = 7 and the gene is 13. Seven
  // genes then make 91. For "Q" (arity 1) with head 5, the tail is 5 x 0 + 1 = 1 and the gene is
  // 6.
  EXPECT_EQ(settings.TailLength(), c.tail);
  EXPECT_EQ(settings.GeneLength(), c.geneLength);
  EXPECT_EQ(settings.ChromosomeLength(), c.chromosomeLength);
  EXPECT_EQ(settings.PopulationCodes(), 20 * c.chromosomeLength);
  // One terminal for the single variable, added to the functions.
  EXPECT_EQ(gep::testing::OneVariableSymbols(settings).SymbolCount(), static_cast<std::int32_t>(c.functions.size()) + 1);
  // Genes lie end to end. For the first case the seventh gene starts at 6 x 13 = 78.
  EXPECT_EQ(settings.GeneStart(c.genes - 1), (c.genes - 1) * c.geneLength);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsShapeTest,
                         ::testing::Values(ShapeCase{"*+-/", 6, 7, 7, 13, 91}, ShapeCase{"*+-/", 1, 1, 2, 3, 3},
                                           ShapeCase{"Q", 5, 2, 1, 6, 12}, ShapeCase{"QLE", 4, 3, 1, 5, 15},
                                           ShapeCase{"Q*", 4, 3, 5, 9, 27}, ShapeCase{"E-", 10, 1, 11, 21, 21}),
                         [](const auto& info) {
                           // The largest arity of the set, as its tail length tells it.
                           const ShapeCase& c = info.param;
                           // The arity is recovered from the tail as (tail - 1) / head + 1. "*+-/"
                           // with head 6 gives 6 / 6 + 1 = 2, and "QLE" with head 4 gives 0 / 4 +
                           // 1 = 1. Test names must stay unique, and the head and genes keep these
                           // six apart.
                           return "Arity" + std::to_string((c.tail - 1) / c.head + 1) + "Head" + std::to_string(c.head) +
                                  "Genes" + std::to_string(c.genes);
                         });

TEST(Settings, MaximumFitnessIsTheSelectionRangeForEveryCase) {
  // The default selection range of 20 times the 10 fitness cases gives 200.
  EXPECT_EQ(gep::RunSetup{}.MaximumFitness(), 200.0);
  Settings settings;
  settings.selectionRange = 50.0;
  // 50 per cent times 3 cases gives 150.
  EXPECT_EQ(settings.MaximumFitness(3), 150.0);
}

// With the default population of 50, a tenth is 5 chromosomes. Recombinations count whole pairs:
// 15 for one-point and two-point drops to 14, and 5 for gene recombination drops to 4.
TEST(CountsOf, DefaultRatesGiveTheFixedCountsOfGep) {
  const OperatorCounts counts = gep::CountsOf(Settings{});
  EXPECT_EQ(counts.risTransposition, 5);
  EXPECT_EQ(counts.isTransposition, 5);
  EXPECT_EQ(counts.mutationPoints, 100);  // 2/91 of 4550, which doubles leave just below 100
  EXPECT_EQ(counts.geneTransposition, 5);
  EXPECT_EQ(counts.onePointRecombination, 14);
  EXPECT_EQ(counts.twoPointRecombination, 14);
  EXPECT_EQ(counts.geneRecombination, 4);
}

// One case names a change to the default settings and selects, through a member pointer, the one
// count to check. A single test body thus covers every operator.
struct CountCase {
  std::string name;
  std::function<void(Settings&)> change;
  std::int32_t OperatorCounts::*count;
  std::int32_t expected;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class CountsOfTest : public ::testing::TestWithParam<CountCase> {};

// Whole chromosomes (or positions) below rate x units; the recombinations in whole pairs.
TEST_P(CountsOfTest, RateTimesUnitsRoundedDownToWholeGroups) {
  // Examples from the cases below: a tenth of 30 is 3, kept as 1 pair, so 2. A tenth of 49 RIS
  // chromosomes is 4.9, so 4. A hundredth of 4550 positions is 45.5, so 45. A twentieth of 50 is
  // 2.5, so 2.
  const CountCase& c = GetParam();
  Settings settings;
  c.change(settings);
  // .* reads the count the case selected.
  EXPECT_EQ(gep::CountsOf(settings).*(c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, CountsOfTest,
    ::testing::Values(
        CountCase{"OnePointQuarterOf50", [](Settings& s) { s.onePointRecombinationRate = 0.25; },
                  &OperatorCounts::onePointRecombination, 12},
        CountCase{"TwoPointRateZero", [](Settings& s) { s.twoPointRecombinationRate = 0.0; },
                  &OperatorCounts::twoPointRecombination, 0},
        CountCase{"GeneRecombinationAllOf49",
                  [](Settings& s) {
                    // All 49 chromosomes would recombine, but only 24 whole pairs fit, so 48.
                    s.geneRecombinationRate = 1.0;
                    s.populationSize = 49;
                  },
                  &OperatorCounts::geneRecombination, 48},
        CountCase{"GeneRecombinationTenthOf30", [](Settings& s) { s.populationSize = 30; },
                  &OperatorCounts::geneRecombination, 2},
        CountCase{"RisTenthOf49", [](Settings& s) { s.populationSize = 49; }, &OperatorCounts::risTransposition, 4},
        CountCase{"IsAllOf50", [](Settings& s) { s.isTranspositionRate = 1.0; }, &OperatorCounts::isTransposition,
                  50},
        CountCase{"GeneTranspositionTwentiethOf50", [](Settings& s) { s.geneTranspositionRate = 0.05; },
                  &OperatorCounts::geneTransposition, 2},
        CountCase{"MutationHundredthOf4550", [](Settings& s) { s.mutationRate = 0.01; },
                  &OperatorCounts::mutationPoints, 45},
        CountCase{"MutationOfAPopulationOf20", [](Settings& s) { s.populationSize = 20; },
                  &OperatorCounts::mutationPoints, 40},
        CountCase{"MutationOfAShorterChromosome", [](Settings& s) { s.headLength = 4; },
                  &OperatorCounts::mutationPoints, 69},  // 2/91 of 50 x 63 = 69.2
        // Every code of the largest population: 100000 x 4 genes of 25 codes.
        CountCase{"MutationOfEveryCodeOfTheLargestPopulation",
                  [](Settings& s) {
                    // Genes of 25 codes, 4 a chromosome, over 100000 chromosomes: 10000000
                    // positions, all mutated at rate 1.
                    s.populationSize = 100000;
                    s.geneCount = 4;
                    s.headLength = 12;
                    s.mutationRate = 1.0;
                  },
                  &OperatorCounts::mutationPoints, 10000000},
        CountCase{"OnePointOfTenThousand",
                  [](Settings& s) {
                    // A tenth is not involved here. The one-point rate gives 3000 of 10000
                    // chromosomes, an even count that pairing leaves whole.
                    s.populationSize = 10000;
                    s.geneCount = 10;
                  },
                  &OperatorCounts::onePointRecombination, 3000}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsProblem, MessageNamesTheSettingItsValueAndWhatIsAllowed) {
  // A message reads setting = value: allowed.
  EXPECT_EQ((SettingsProblem{"head", "0", "at least 1"}.Message()), "head = 0: at least 1");
}

}  // namespace

namespace gep {
// Defined in gep so gtest finds it through the argument's namespace. It prints the message when
// vectors of problems differ.
void PrintTo(const SettingsProblem& problem, std::ostream* out) { *out << problem.Message(); }
}  // namespace gep

namespace {

// A change to default settings, an optional change to gep's fitness cases, and every problem
// expected, in order.
struct ValidationCase {
  std::string name;
  std::function<void(Settings&)> change;
  std::vector<SettingsProblem> problems;
  std::function<void(gep::DataSet&)> changeData = [](gep::DataSet&) {};  // gep's fitness cases otherwise
};

void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class ValidateSettingsTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateSettingsTest, ReportsEveryProblemWithSettingValueAndAllowed) {
  const ValidationCase& c = GetParam();
  Settings settings;
  c.change(settings);
  gep::DataSet data = gep::GepFitnessCases();
  c.changeData(data);
  // The whole vector is compared, so the count and order of problems matter as well as their
  // content.
  EXPECT_EQ(gep::ValidateSettings(settings, data), c.problems);
}

// The allowed text for functions, shared by every case that breaks the function set. It must match
// ValidateSettings word for word.
const std::string KnownFunctions =
    "one or more different symbols of \"QFTEL*/%P+-SCNHIOABVUK~@\", at least one a function (@ is the constant pi), or an array of their names: \"sqrt\", \"floor\", \"ceil\", \"exp\", \"log\", \"*\", \"/\", \"rem\", \"pow\", \"+\", \"-\", \"sin\", \"cos\", \"tan\", \"tanh\", \"asin\", \"acos\", \"atan\", \"abs\", \"inv\", \"sqr\", \"cube\", \"neg\", \"pi\"";
const std::string CasesAllowed = "finite numbers and a target other than 0";
const std::string RateAllowed = "a rate from 0 to 1";
// 91 is the default chromosome length.
const std::string PopulationAllowed = "from 2 to 100000, with population x 91 (the chromosome length) at most 10000000";
// With a head, genes or function set that no run can have, the chromosome length is unknown.
const std::string PopulationAllowedForAnyShape =
    "from 2 to 100000, with population x the chromosome length at most 10000000";

// IS elements fit the head less 2; RIS elements the head and the tail plus 1.
std::string IsLengthsAllowed(int head) {
  // With the default head of 6, elements may be 1 to 4 long.
  return "one or more lengths from 1 to " + std::to_string(head - 2) + " (the head " + std::to_string(head) +
         " less 2; a longer head allows longer elements)";
}
std::string RisLengthsAllowed(int head, int tail) {
  // Head 6 with tail 7 allows 6. Head 2 with tail 3 allows 2. Head 6 with tail 1 allows only 2.
  return "one or more lengths from 1 to " + std::to_string(std::min(head, tail + 1)) + " (the head " +
         std::to_string(head) + ", and at most the tail " + std::to_string(tail) + " plus 1)";
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// gep's fitness cases with `count` copies of the variable column.
std::function<void(gep::DataSet&)> ColumnsOf(std::size_t count) {
  // Every column is a copy of the first, so each keeps the 10 values and matches the targets row
  // for row.
  return [count](gep::DataSet& d) { d.variables.assign(count, d.variables[0]); };
}
const std::function<void(gep::DataSet&)> ThreeColumns = ColumnsOf(3);
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    BadSettings, ValidateSettingsTest,
    ::testing::Values(
        ValidationCase{"HeadZero", [](Settings& s) { s.headLength = 0; }, {{"head", "0", "from 1 to 1000"}}},
        ValidationCase{"HeadNegative", [](Settings& s) { s.headLength = -3; }, {{"head", "-3", "from 1 to 1000"}}},
        // Lengths beyond 32 bits are refused before any length is computed from them.
        ValidationCase{"HeadAndGenesHuge",
                       [](Settings& s) {
                         // Both are refused by their own ranges, head first then genes, and no
                         // length is derived from them.
                         s.headLength = 2000000000;
                         s.geneCount = 2000000000;
                       },
                       {{"head", "2000000000", "from 1 to 1000"}, {"genes", "2000000000", "from 1 to 1000"}}},
        ValidationCase{"GenesZero", [](Settings& s) { s.geneCount = 0; }, {{"genes", "0", "from 1 to 1000"}}},
        ValidationCase{"NoFunctions", [](Settings& s) { s.functions = ""; }, {{"functions", "\"\"", KnownFunctions}}},
        ValidationCase{"UnknownFunction", [](Settings& s) { s.functions = "*+x"; },
                       {{"functions", "\"*+x\"", KnownFunctions}}},
        ValidationCase{"TerminalAsFunction", [](Settings& s) { s.functions = "*a"; },
                       {{"functions", "\"*a\"", KnownFunctions}}},
        ValidationCase{"RepeatedFunction", [](Settings& s) { s.functions = "*+-*"; },
                       {{"functions", "\"*+-*\"", KnownFunctions}}},
        ValidationCase{"UpperCaseTerminal", [](Settings& s) { s.terminal = 'A'; },
                       {{"terminal", "A", "one lower-case letter"}}},
        ValidationCase{"FunctionAsTerminal", [](Settings& s) { s.terminal = '+'; },
                       {{"terminal", "+", "one lower-case letter"}}},
        ValidationCase{"NoGenerations", [](Settings& s) { s.generationLimit = 0; },
                       {{"generations", "0", "from 1 to 1000000"}}},
        ValidationCase{"TooManyGenerations", [](Settings& s) { s.generationLimit = 1000001; },
                       {{"generations", "1000001", "from 1 to 1000000"}}},
        ValidationCase{"NoFitnessCases", [](Settings&) {}, {{"cases", "none", "at least one fitness case"}},
                       [](gep::DataSet& d) { d = gep::OneVariableData("a", {}, "y", {}); }},
        ValidationCase{"TargetZero", [](Settings&) {}, {{"cases", "case 3 (3, 0)", CasesAllowed}},
                       [](gep::DataSet& d) { d.targets[2] = 0.0; }},
        ValidationCase{"InfiniteInput", [](Settings&) {}, {{"cases", "case 1 (inf, 15)", CasesAllowed}},
                       [](gep::DataSet& d) { d.variables[0][0] = Infinity; }},
        ValidationCase{"TargetNotANumber", [](Settings&) {}, {{"cases", "case 10 (10, nan)", CasesAllowed}},
                       [](gep::DataSet& d) { d.targets[9] = NotANumber; }},
        ValidationCase{"ColumnsPastZ", [](Settings& s) { s.terminal = 'y'; },
                       {{"cases", "3 variable columns", "at most 2 with terminal y: one letter a column, y ... z"}},
                       ThreeColumns},
        ValidationCase{"TwentySevenColumns", [](Settings&) {},
                       {{"cases", "27 variable columns", "at most 26 with terminal a: one letter a column, a ... z"}},
                       ColumnsOf(27)},
        ValidationCase{"NoVariableColumn", [](Settings&) {},
                       {{"cases", "no variable column", "at least one variable column"}},
                       [](gep::DataSet& d) { d.variables.clear(); }},
        ValidationCase{"ColumnShorterThanTheTargets", [](Settings&) {},
                       {{"cases", "variable column 2 of 9 values", "one value for each of the 10 targets"}},
                       [](gep::DataSet& d) {
                         // The second column loses its last value, leaving 9 values for 10
                         // targets.
                         d.variables.push_back(d.variables[0]);
                         d.variables[1].pop_back();
                       }},
        ValidationCase{"InfiniteSecondColumn", [](Settings&) {}, {{"cases", "case 4 (4, inf, 1593)", CasesAllowed}},
                       [](gep::DataSet& d) {
                         // Case 4 lists a, the second column and the target: 4, inf and 1593.
                         d.variables.push_back(d.variables[0]);
                         d.variables[1][3] = Infinity;
                       }},
        ValidationCase{"RateAboveOne", [](Settings& s) { s.mutationRate = 1.5; },
                       {{"mutation_rate", "1.5", RateAllowed}}},
        ValidationCase{"RateBelowZero", [](Settings& s) { s.geneRecombinationRate = -0.1; },
                       {{"gene_recombination_rate", "-0.1", RateAllowed}}},
        ValidationCase{"RateNotANumber", [](Settings& s) { s.risTranspositionRate = NotANumber; },
                       {{"ris_transposition_rate", "nan", RateAllowed}}},
        ValidationCase{"PrecisionAtTheSelectionRange", [](Settings& s) { s.precision = 20.0; },
                       {{"precision", "20", "from 0 up to, not including, the selection range"}}},
        ValidationCase{"NegativePrecision", [](Settings& s) { s.precision = -1.0; },
                       {{"precision", "-1", "from 0 up to, not including, the selection range"}}},
        ValidationCase{"SelectionRangeZero", [](Settings& s) { s.selectionRange = 0.0; },
                       {{"selection_range", "0", "a positive number of per cent, at most 1000000"},
                        {"precision", "0", "from 0 up to, not including, the selection range"}}},
        ValidationCase{"PopulationOfOne", [](Settings& s) { s.populationSize = 1; },
                       {{"population", "1", PopulationAllowed}}},
        ValidationCase{"PopulationBeyondTheLargest", [](Settings& s) { s.populationSize = 100001; },
                       {{"population", "100001", PopulationAllowed}}},
        // 10000 chromosomes of 10 genes of 1001 codes (head 500): 100100000 codes.
        ValidationCase{"PopulationOfTooManyCodes",
                       [](Settings& s) {
                         // Head 500 gives a tail of 501 and genes of 1001 codes, so 10 genes make
                         // 10010. 10000000 / 10010 allows at most 999 chromosomes.
                         s.populationSize = 10000;
                         s.geneCount = 10;
                         s.headLength = 500;
                       },
                       {{"population", "10000",
                         "from 2 to 999, with population x 10010 (the chromosome length) at most 10000000"}}},
        // Rates from 0 to 1 never pick more chromosomes than there are; a rate above 1 is
        // reported alone, and nothing is counted from it.
        ValidationCase{"PairsBeyondThePopulation", [](Settings& s) { s.onePointRecombinationRate = 1.5; },
                       {{"one_point_recombination_rate", "1.5", RateAllowed}}},
        // Functions of one argument, a head of 1 and one gene: chromosomes of 2 symbols.
        ValidationCase{"ChromosomeTooShortForTwoPointRecombination",
                       [](Settings& s) {
                         // "Q" takes one argument, so head 1 gives a tail of 1 and a chromosome of
                         // 2 symbols. The transpositions are turned off so that only the two-point
                         // rule is told.
                         s.functions = "Q";
                         s.headLength = 1;
                         s.geneCount = 1;
                         s.risTranspositionRate = s.isTranspositionRate = s.geneTranspositionRate = 0;
                       },
                       {{"genes", "1", "a chromosome of at least 3 symbols for two-point recombination (or its rate 0)"}}},
        ValidationCase{"OneGeneWithGeneTransposition", [](Settings& s) { s.geneCount = 1; },
                       {{"genes", "1", "at least 2 for gene transposition (or its rate 0)"}}},
        ValidationCase{"HeadTooShortForTranspositions", [](Settings& s) { s.headLength = 2; },
                       {{"head", "2", "at least 3 for RIS transposition (or its rate 0)"},
                        {"head", "2", "at least 3 for IS transposition (or its rate 0)"},
                        {"ris_element_lengths", "[1, 2, 3]", RisLengthsAllowed(2, 3)}}},
        // An IS element must leave the root and one old head symbol: at most head - 2.
        ValidationCase{"IsElementLongerThanTheHeadAllows", [](Settings& s) { s.isElementLengths = {1, 5}; },
                       {{"is_element_lengths", "[1, 5]", IsLengthsAllowed(6)}}},
        ValidationCase{"IsElementOfLengthZero", [](Settings& s) { s.isElementLengths = {0, 1}; },
                       {{"is_element_lengths", "[0, 1]", IsLengthsAllowed(6)}}},
        ValidationCase{"NoIsElementLengths", [](Settings& s) { s.isElementLengths.clear(); },
                       {{"is_element_lengths", "[]", IsLengthsAllowed(6)}}},
        ValidationCase{"RisElementLongerThanTheHead", [](Settings& s) { s.risElementLengths = {7}; },
                       {{"ris_element_lengths", "[7]", RisLengthsAllowed(6, 7)}}},
        // With a tail of one position an RIS element may reach only one position past the head.
        ValidationCase{"RisElementPastTheGene", [](Settings& s) { s.functions = "QE"; },
                       {{"ris_element_lengths", "[1, 2, 3]", RisLengthsAllowed(6, 1)}}},
        // The chromosome length in the message is the one the population multiplies.
        ValidationCase{"PopulationTooLargeForALongerChromosome",
                       [](Settings& s) {
                         // 10000000 / 665 = 15037.6, so 15037 is the largest population of this
                         // shape.
                         s.headLength = 47;
                         s.populationSize = 15038;
                       },
                       {{"population", "15038",
                         "from 2 to 15037, with population x 665 (the chromosome length) at most 10000000"}}},
        ValidationCase{"AChromosomeTooLongForAnyPopulation",
                       [](Settings& s) {
                         // Head 1000 gives genes of 2001 codes, so 10 genes make 20010, longer
                         // than 16383. The default population of 50 is then reported as having no
                         // fit at all.
                         s.headLength = 1000;
                         s.geneCount = 10;
                       },
                       {{"population", "50",
                         "at least 2, with a chromosome length of at most 16383 (this one: 20010): no population "
                         "fits; use a shorter head or fewer genes"}}},
        // Each problem is told, however many others there are.
        ValidationCase{"PopulationWithAHeadNoRunCanHave",
                       [](Settings& s) {
                         // The head of 0 leaves the chromosome length unknown, so the population's
                         // message names no length.
                         s.populationSize = -1;
                         s.headLength = 0;
                       },
                       {{"head", "0", "from 1 to 1000"}, {"population", "-1", PopulationAllowedForAnyShape}}},
        ValidationCase{"PopulationWithElementLengthsBeyondTheHead",
                       [](Settings& s) {
                         // Element lengths do not change the chromosome length, so the population
                         // is still judged against 91. The two problems are told in this order.
                         s.populationSize = -1;
                         s.isElementLengths = {9};
                       },
                       {{"population", "-1", PopulationAllowed}, {"is_element_lengths", "[9]", IsLengthsAllowed(6)}}},
        // With no population to count from, an operator of a rate above 0 is taken as used.
        ValidationCase{"PopulationWithAHeadTooShortForTranspositions",
                       [](Settings& s) {
                         // Head 2 gives a tail of 3 and genes of 5 codes, so 7 genes make 35. The
                         // RIS rate is 0, so only IS is told as needing a longer head.
                         s.populationSize = 1;
                         s.headLength = 2;
                         s.risTranspositionRate = 0;
                       },
                       {{"population", "1",
                         "from 2 to 100000, with population x 35 (the chromosome length) at most 10000000"},
                        {"head", "2", "at least 3 for IS transposition (or its rate 0)"}}},
        ValidationCase{"ARateNoRunCanHaveWithAHeadTooShort",
                       [](Settings& s) {
                         // Only the rates of 2 and 7 are refused for IS. RIS keeps its default
                         // rate, so the short head and its lengths [1, 2, 3] are still told for
                         // RIS.
                         s.mutationRate = 2;
                         s.headLength = 2;
                         s.isTranspositionRate = 7;
                       },
                       {{"mutation_rate", "2", RateAllowed},
                        {"is_transposition_rate", "7", RateAllowed},
                        {"head", "2", "at least 3 for RIS transposition (or its rate 0)"},
                        {"ris_element_lengths", "[1, 2, 3]", RisLengthsAllowed(2, 3)}}},
        // An element is never longer than the head: a list of more lengths than the
        // longest head is refused even while no operator uses it, and named by its start.
        ValidationCase{"MoreElementLengthsThanTheLongestHead",
                       [](Settings& s) {
                         // The value text shows the first ten lengths and then the count.
                         s.risTranspositionRate = 0;
                         s.risElementLengths.assign(1001, 2);
                       },
                       {{"ris_element_lengths", "[2, 2, 2, 2, 2, 2, 2, 2, 2, 2, ... 1001 lengths]",
                         "at most 1000 lengths (as many as the longest head)"}}},
        ValidationCase{"SeveralProblems",
                       [](Settings& s) {
                         // '#' is outside the repertoire. The expected order of the problems is
                         // the order ValidateSettings reports them in.
                         s.functions = "*+#";
                         s.headLength = 0;
                         s.generationLimit = 0;
                         s.mutationRate = 2.0;
                       },
                       {{"functions", "\"*+#\"", KnownFunctions},
                        {"head", "0", "from 1 to 1000"},
                        {"generations", "0", "from 1 to 1000000"},
                        {"cases", "none", "at least one fitness case"},
                        {"mutation_rate", "2", RateAllowed}},
                       [](gep::DataSet& d) { d = gep::OneVariableData("a", {}, "y", {}); }}),
    [](const auto& info) { return info.param.name; });

// The limits themselves are allowed.
INSTANTIATE_TEST_SUITE_P(
    SettingsAtTheirLimits, ValidateSettingsTest,
    ::testing::Values(
        ValidationCase{"Defaults", [](Settings&) {}, {}},
        ValidationCase{"PopulationAtTheDrawRange", [](Settings& s) { s.populationSize = 360; }, {}},
        ValidationCase{"PopulationOfTwo", [](Settings& s) { s.populationSize = 2; }, {}},
        ValidationCase{"OneGeneWithoutGeneTransposition",
                       [](Settings& s) {
                         // One gene is allowed once gene transposition is off.
                         s.geneCount = 1;
                         s.geneTranspositionRate = 0.0;
                       },
                       {}},
        ValidationCase{"HeadOfOneWithoutTranspositions",
                       [](Settings& s) {
                         // With both transpositions off, a head of 1 and an empty IS list pass,
                         // while the same empty list is refused with the default rates.
                         s.headLength = 1;
                         s.risTranspositionRate = 0.0;
                         s.isTranspositionRate = 0.0;
                         s.isElementLengths.clear();
                       },
                       {}},
        ValidationCase{"LongestElements",
                       [](Settings& s) {
                         // IS 4 is the head of 6 less 2, and RIS 6 is min(6, tail 7 + 1): the
                         // longest each allows.
                         s.isElementLengths = {4};
                         s.risElementLengths = {6};
                       },
                       {}},
        ValidationCase{"RatesZeroAndOne",
                       [](Settings& s) {
                         // Both ends of a rate's range.
                         s.mutationRate = 0.0;
                         s.onePointRecombinationRate = 1.0;
                       },
                       {}},
        ValidationCase{"PrecisionJustBelowTheRange", [](Settings& s) { s.precision = 19.99; }, {}},
        ValidationCase{"EveryFunctionOfTheRepertoire", [](Settings& s) { s.functions = "QFTEL*/%P+-"; }, {}},
        ValidationCase{"OtherTerminal", [](Settings& s) { s.terminal = 'z'; }, {}},
        ValidationCase{"AsManyElementLengthsAsTheLongestHead",
                       [](Settings& s) {
                         // Head 1000 gives a chromosome of 2001 codes for one gene, and 16 of them
                         // make 32016 codes. IS 998 and RIS 1000 are the longest for that head,
                         // and 1000 lengths is the most a list may hold.
                         s.headLength = 1000;
                         s.geneCount = 1;
                         s.populationSize = 16;
                         s.geneTranspositionRate = 0.0;
                         s.isElementLengths.assign(1000, 998);
                         s.risElementLengths.assign(1000, 1000);
                       },
                       {}},
        // A letter a variable column, from the terminal up to z.
        ValidationCase{"ThreeColumnsLetteredXToZ", [](Settings& s) { s.terminal = 'x'; }, {}, ThreeColumns},
        ValidationCase{"TwentySixColumnsLetteredAToZ", [](Settings&) {}, {}, ColumnsOf(26)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
