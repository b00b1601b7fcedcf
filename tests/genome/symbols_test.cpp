// The symbol set of a run: the codes in order of the function set and then the
// terminal, the arity of each symbol, and the conversions between codes and characters.

#include "genome/symbols.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "genome/settings.h"

namespace {

using gep::SymbolSet;

struct SetCase {
  std::string functions;
  char terminal;
  std::string table;  // characters in code order, from code 1
  std::vector<std::int32_t> arities;
  std::int32_t largestArity;
};

void PrintTo(const SetCase& c, std::ostream* out) { *out << '"' << c.functions << "\" and " << c.terminal; }

class SymbolSetTest : public ::testing::TestWithParam<SetCase> {};

// Codes run from 1 to the table size: the functions take codes 1 to count - 1 in the order given,
// and the terminal takes the last code, count. For "*+-/" and 'a', count is 5, '/' is code 4 and
// 'a' is code 5.
TEST_P(SymbolSetTest, CodesFollowTheFunctionSetThenTheTerminal) {
  const SetCase& c = GetParam();
  const SymbolSet set(c.functions, c.terminal);
  EXPECT_EQ(set.Table(), c.table);
  const auto count = static_cast<std::int32_t>(c.table.size());
  EXPECT_EQ(set.SymbolCount(), count);
  EXPECT_EQ(set.FunctionCount(), count - 1);
  EXPECT_EQ(set.FirstTerminalCode(), count);
  EXPECT_EQ(set.LargestArity(), c.largestArity);
  // Each code must round-trip through SymbolOf and CodeOf, have the arity listed at index code -
  // 1, and be a terminal only when it is the last code.
  for (std::int32_t code = 1; code <= count; ++code) {
    const char symbol = c.table[static_cast<std::size_t>(code - 1)];
    EXPECT_EQ(set.SymbolOf(code), symbol) << "code " << code;
    EXPECT_EQ(set.CodeOf(symbol), code) << "symbol " << symbol;
    EXPECT_EQ(set.ArityOfCode(code), c.arities[static_cast<std::size_t>(code - 1)]) << "code " << code;
    EXPECT_EQ(set.IsTerminalCode(code), code == count) << "code " << code;
  }
  // Codes start at 1, so 0, negatives and anything past count are outside the set: SymbolOf gives
  // '\0' for them and none is a terminal.
  for (const std::int32_t other : {0, -1, count + 1, 100}) {
    EXPECT_EQ(set.SymbolOf(other), '\0') << "value " << other;
    EXPECT_FALSE(set.IsTerminalCode(other)) << "value " << other;
  }
}

// Arities come from the repertoire, not from the case. "LT" has only unary functions, so its
// largest arity is 1, while "QE*" reaches 2 through '*'.
INSTANTIATE_TEST_SUITE_P(Sets, SymbolSetTest,
                         ::testing::Values(SetCase{"*+-/", 'a', "*+-/a", {2, 2, 2, 2, 0}, 2},
                                           SetCase{"/-", 'x', "/-x", {2, 2, 0}, 2},
                                           SetCase{"QE*", 'b', "QE*b", {1, 1, 2, 0}, 2},
                                           SetCase{"LT", 'a', "LTa", {1, 1, 0}, 1},
                                           SetCase{"QFTEL*/%P+-", 'z', "QFTEL*/%P+-z",
                                                   {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0}, 2}),
                         [](const auto& info) {
                           // The test name is built from the function count and the terminal
                           // letter, so it keeps to letters, digits and underscores. The two cases
                           // with two functions stay distinct only through their terminals 'x' and
                           // 'a'.
                           return "Functions" + std::to_string(info.param.functions.size()) + "Terminal_" +
                                  std::string(1, info.param.terminal);
                         });

// CodeOf gives 0 for any character the set does not hold. This covers repertoire functions left
// out of this set ('Q', '%'), other letters, '\0' and a byte with the high bit set. Each character
// is printed as an int because some of them do not print readably.
TEST(SymbolSet, CharactersOutsideTheSetHaveNoCode) {
  const SymbolSet set("*+-/", 'a');
  for (const char symbol : {'b', 'Q', '%', '#', '\0', static_cast<char>(0xE9)}) {
    EXPECT_EQ(set.CodeOf(symbol), 0) << "character " << static_cast<int>(symbol);
  }
}

TEST(ArityOfFunction, OneForTheFirstFiveOfTheRepertoireTwoForTheRest) {
  for (const char symbol : std::string("QFTEL")) EXPECT_EQ(gep::ArityOfFunction(symbol), 1) << symbol;
  for (const char symbol : std::string("*/%P+-")) EXPECT_EQ(gep::ArityOfFunction(symbol), 2) << symbol;
  // The length 5 keeps the trailing '\0' in the string, which a plain literal would drop.
  // Terminals and unknown characters all have arity 0.
  for (const char symbol : std::string("aqx#\0", 5)) EXPECT_EQ(gep::ArityOfFunction(symbol), 0) << symbol;
}

TEST(SymbolConversions, WholeSequencesConvertPositionByPosition) {
  const SymbolSet set("*+-/", 'a');
  const std::string text = "a/-+*aa*+";
  const std::vector<std::int32_t> expectedCodes = {5, 4, 3, 2, 1, 5, 5, 1, 2};

  // Both targets are sized in advance, and the string is filled with '#', so a position the
  // conversion skips would still show in the result.
  std::vector<std::int32_t> codes(text.size(), 0);
  gep::SymbolsToCodes(set, text, codes);
  EXPECT_EQ(codes, expectedCodes);

  std::string back(text.size(), '#');
  gep::CodesToSymbols(set, codes, back);
  EXPECT_EQ(back, text);
  EXPECT_EQ(gep::SymbolText(set, codes), text);
}

// A code means whatever its own set puts there. With "Q*E" and 'x', codes 1 to 4 read "Q*Ex", and
// code 5 lies past that set's 4 symbols, so it shows as '?'.
TEST(SymbolConversions, TheSameCodesReadAsTheSymbolsOfTheirOwnSet) {
  const std::vector<std::int32_t> codes = {1, 2, 3, 4, 5};
  EXPECT_EQ(gep::SymbolText(SymbolSet("*+-/", 'a'), codes), "*+-/a");
  EXPECT_EQ(gep::SymbolText(SymbolSet("Q*E", 'x'), codes), "Q*Ex?");
}

TEST(SymbolConversions, ValuesOutsideTheSetLeaveTheirTargetUnchanged) {
  // Known and unknown values mixed, so that a conversion that stops early or shifts
  // positions is caught as well.
  const SymbolSet set("*+-/", 'a');
  // Trace: 0, 6, -1 and 42 keep 'A', 'C', 'D' and 'F', while 1, 5 and 2 write '*', 'a' and '+',
  // giving "A*CDaF+".
  const std::vector<std::int32_t> codes = {0, 1, 6, -1, 5, 42, 2};
  std::string symbols = "ABCDEFG";
  gep::CodesToSymbols(set, codes, symbols);
  EXPECT_EQ(symbols, "A*CDaF+");

  // The '\0' is appended on its own because a literal would end there. 'x', 'A', '\0' and '#' have
  // no code, so 10, 30, 40 and 60 stay, while '*', 'a' and '-' write 1, 5 and 3.
  const std::string text = std::string("x*A") + '\0' + "a#-";
  std::vector<std::int32_t> target = {10, 20, 30, 40, 50, 60, 70};
  gep::SymbolsToCodes(set, text, target);
  EXPECT_EQ(target, (std::vector<std::int32_t>{10, 1, 30, 40, 5, 60, 3}));

  // A symbol of the repertoire that the set leaves out is no code of it either.
  std::array<std::int32_t, 3> fromOtherSet = {7, 8, 9};
  // In "Q+" with 'b', '+' is code 2, while '*' and 'a' have no code, so only the middle slot
  // changes. The target here is a std::array rather than a vector.
  gep::SymbolsToCodes(SymbolSet("Q+", 'b'), std::string("*+a"), fromOtherSet);
  EXPECT_EQ(fromOtherSet, (std::array<std::int32_t, 3>{7, 2, 9}));
}

TEST(SymbolConversions, TextShowsCodesOutsideTheSetAsQuestionMarks) {
  // SymbolText shows each code outside 1 to 4 as '?' and gives an empty string for no codes.
  EXPECT_EQ(gep::SymbolText(SymbolSet("*+-/", 'a'), std::vector<std::int32_t>{5, 0, 1, 6}), "a?*?");
  EXPECT_EQ(gep::SymbolText(SymbolSet("*+-/", 'a'), std::vector<std::int32_t>{}), "");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The symbols of a run: a terminal for each variable column

namespace {

// name labels the case in test names and failure output, and variables is the number of data
// columns to build.
struct RunSymbolsCase {
  const char* name;
  std::string functions;
  char terminal;
  std::size_t variables;
  std::string table;
};

void PrintTo(const RunSymbolsCase& c, std::ostream* out) { *out << c.name; }

class RunSymbolsTest : public ::testing::TestWithParam<RunSymbolsCase> {};

// The terminals follow the functions, one a column in column order, lettered on from the
// terminal; code FirstTerminalCode() + t reads column t.
TEST_P(RunSymbolsTest, EachColumnHasATerminalAfterTheFunctions) {
  const RunSymbolsCase& c = GetParam();
  gep::Settings settings;
  settings.functions = c.functions;
  settings.terminal = c.terminal;
  gep::DataSet data;
  // The data gets c.variables columns of one value each and a single target, so only the column
  // count drives the symbol set.
  data.variables.assign(c.variables, std::vector<double>{1.0});
  data.targets = {1.0};
  const SymbolSet set = gep::SymbolsOf(settings, data);
  EXPECT_EQ(set.Table(), c.table);
  const auto functions = static_cast<std::int32_t>(c.functions.size());
  const auto terminals = static_cast<std::int32_t>(c.variables);
  EXPECT_EQ(set.FunctionCount(), functions);
  EXPECT_EQ(set.TerminalCount(), terminals);
  EXPECT_EQ(set.FirstTerminalCode(), functions + 1);
  for (std::int32_t code = 1; code <= functions + terminals; ++code) {
    EXPECT_EQ(set.IsTerminalCode(code), code > functions) << "code " << code;
    EXPECT_EQ(set.ArityOfCode(code) == 0, code > functions) << "code " << code;
    if (code > functions) {
      // Columns count from 0 at the first terminal code. With "*+-/" and three columns, code 5
      // reads column 0 and code 7 reads column 2.
      EXPECT_EQ(set.ColumnOf(code), code - functions - 1) << "code " << code;
    }
  }
  // The codes just past the last terminal and code 0 are both outside the set.
  EXPECT_FALSE(set.IsTerminalCode(functions + terminals + 1));
  EXPECT_FALSE(set.IsTerminalCode(0));
}

// Terminal letters continue from the given terminal: 'x' with three columns gives "xyz", and 'a'
// with 26 columns runs through to 'z'.
INSTANTIATE_TEST_SUITE_P(Columns, RunSymbolsTest,
                         ::testing::Values(RunSymbolsCase{"OneColumn", "*+-/", 'a', 1, "*+-/a"},
                                           RunSymbolsCase{"TwoColumns", "*+-/", 'a', 2, "*+-/ab"},
                                           RunSymbolsCase{"ThreeColumns", "*+-/", 'a', 3, "*+-/abc"},
                                           RunSymbolsCase{"ThreeColumnsUpToZ", "Q*", 'x', 3, "Q*xyz"},
                                           RunSymbolsCase{"EveryLetter", "QFTEL*/%P+-", 'a', 26,
                                                          "QFTEL*/%P+-abcdefghijklmnopqrstuvwxyz"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One column gives the set of the function set and the terminal alone.
TEST(RunSymbolsTest, OneColumnGivesTheSetOfTheTerminal) {
  // The test expects default Settings and GepFitnessCases() to give the same table as the set
  // built from "*+-/" and 'a'.
  const gep::Settings settings;
  EXPECT_EQ(gep::SymbolsOf(settings, gep::GepFitnessCases()).Table(), SymbolSet("*+-/", 'a').Table());
}

}  // namespace
