// The numeric constant terminal '?' of a run with constants: the last terminal of its
// set (after the variables and pi), drawn by heads and tails among the terminals with
// equal chances; a run without constants has no '?' at all.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "several_variables.h"

namespace {

struct SetCase {
  const char* functions;
  std::int32_t constants;
  const char* table;
  std::int32_t variableCount;
  std::int32_t terminalCount;
};

TEST(NumericConstantSymbolsTest, TheConstantTerminalIsLastAndOnlyWithConstants) {
  // Three variables a, b, c.
  for (const SetCase& c : {SetCase{"*+-/", 0, "*+-/abc", 3, 3}, SetCase{"*+-/", 1, "*+-/abc?", 3, 4},
                           SetCase{"@*+", 4, "*+abc@?", 3, 5}, SetCase{"+@S", 0, "+Sabc@", 3, 4}}) {
    SCOPED_TRACE(c.table);
    gep::Settings settings;
    settings.functions = c.functions;
    settings.constants = c.constants;
    const gep::SymbolSet set = gep::SymbolsOf(settings, gep::testing::ProductPlusThird());
    EXPECT_EQ(set.Table(), c.table);
    EXPECT_EQ(set.VariableCount(), c.variableCount);
    EXPECT_EQ(set.TerminalCount(), c.terminalCount);
  }
  const gep::SymbolSet set("*+@", "ab?");
  EXPECT_EQ(set.Table(), "*+ab@?");
  EXPECT_EQ(set.CodeOf('?'), 6);
  EXPECT_TRUE(set.IsTerminalCode(6));
  EXPECT_EQ(set.ArityOfCode(6), 0);
}

// A terminal beside gep's one variable a, code 6: '?' (numeric constants) or '@' (pi).
struct ExtraTerminalCase {
  const char* name;
  std::string functions;
  std::int32_t constants;
  char symbol;
};

// With gep's cases and an extra terminal, over the populations of 20 seeds: roots draw
// functions only, heads and tails the extra terminal with the same chance as a.
TEST(ExtraTerminalDrawTest, HeadsAndTailsDrawItAsOftenAsTheVariableRootsNever) {
  const ExtraTerminalCase cases[] = {{"numeric constant", "+-*/", 3, '?'}, {"pi", "+-*/@", 0, '@'}};
  for (const ExtraTerminalCase& c : cases) {
    gep::Settings settings;
    settings.functions = c.functions;
    settings.constants = c.constants;
    const gep::SymbolSet symbols = gep::SymbolsOf(settings, gep::GepFitnessCases());
    const std::int32_t extra = symbols.CodeOf(c.symbol);
    ASSERT_EQ(extra, 6) << c.name;
    std::int32_t tailExtras = 0, tails = 0, headExtras = 0, headVariables = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      gep::RandomSource random(seed);
      std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()), 99);
      gep::GeneratePopulation(settings, symbols, random, codes);
      for (std::size_t p = 0; p < codes.size(); ++p) {
        const auto place = static_cast<std::int32_t>(p) % settings.GeneLength();
        const std::int32_t code = codes[p];
        if (place == 0) {
          ASSERT_TRUE(code >= 1 && code <= 4) << c.name << ": root " << p << " holds " << code;
        } else if (place < settings.headLength) {
          ASSERT_TRUE(code >= 1 && code <= 6) << c.name << ": head place " << p << " holds " << code;
          headExtras += code == extra;
          headVariables += code == 5;
        } else {
          ASSERT_TRUE(code == 5 || code == extra) << c.name << ": tail place " << p << " holds " << code;
          ++tails;
          tailExtras += code == extra;
        }
      }
    }
    EXPECT_GT(tailExtras, tails * 0.45) << c.name;
    EXPECT_LT(tailExtras, tails * 0.55) << c.name;
    // Equal chances among the terminals in the head too.
    EXPECT_GT(headExtras, headVariables * 0.8) << c.name;
    EXPECT_LT(headExtras, headVariables * 1.25) << c.name;
  }
}

}  // namespace
