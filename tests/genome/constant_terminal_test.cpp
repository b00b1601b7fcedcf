// The constant pi in a function set: a terminal that reads no data column. It takes its
// code after the variables, tails draw it as they draw the variables, roots never.

#include <gtest/gtest.h>

#include <cstdint>

#include "genome/settings.h"
#include "genome/symbols.h"
#include "several_variables.h"

namespace {

struct SetCase {
  const char* functions;
  const char* variables;
  const char* table;
  std::int32_t functionCount;
  std::int32_t variableCount;
  std::int32_t terminalCount;
};

TEST(ConstantSymbolSetTest, PiFollowsTheVariablesWhereverTheFunctionsNameIt) {
  for (const SetCase& c : {SetCase{"*+@", "a", "*+a@", 2, 1, 2}, SetCase{"@*+", "a", "*+a@", 2, 1, 2},
                           SetCase{"S@-", "xyz", "S-xyz@", 2, 3, 4}, SetCase{"*+-/", "a", "*+-/a", 4, 1, 1}}) {
    SCOPED_TRACE(c.functions);
    const gep::SymbolSet set(c.functions, c.variables);
    EXPECT_EQ(set.Table(), c.table);
    EXPECT_EQ(set.FunctionCount(), c.functionCount);
    EXPECT_EQ(set.VariableCount(), c.variableCount);
    EXPECT_EQ(set.TerminalCount(), c.terminalCount);
    EXPECT_EQ(set.LargestArity(), 2);
  }
  const gep::SymbolSet set("S@-", "xyz");
  EXPECT_EQ(set.CodeOf('@'), 6);
  EXPECT_TRUE(set.IsTerminalCode(6));
  EXPECT_EQ(set.ColumnOf(6), 3);  // the column after the three variables'
  EXPECT_EQ(set.ArityOfCode(6), 0);
  EXPECT_EQ(set.ArityOfCode(1), 1);
}

TEST(ConstantSymbolSetTest, SettingsLetterTheVariablesAndKeepPiLast) {
  gep::Settings settings;
  settings.functions = "+@S";
  const gep::SymbolSet set = gep::SymbolsOf(settings, gep::testing::ProductPlusThird());
  EXPECT_EQ(set.Table(), "+Sabc@");
  EXPECT_EQ(settings.TailLength(), 7);  // head 6 x (2 - 1) + 1: pi adds no argument
}

}  // namespace
