// The two encodings of the symbol set and the conversions between them.

#include "genome/symbols.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct SymbolPair {
  char symbol;
  std::int32_t code;
  bool terminal;
};

constexpr std::array<SymbolPair, 5> SymbolSet = {
    {{'*', 1, false}, {'+', 2, false}, {'-', 3, false}, {'/', 4, false}, {'a', 5, true}}};

TEST(SymbolsTest, TablesHoldTheFiveSymbolsInOrder) {
  EXPECT_EQ(std::string(gep::SymbolTable), "*+-/a");
  for (std::size_t j = 0; j < SymbolSet.size(); ++j) {
    EXPECT_EQ(gep::SymbolTable[j], SymbolSet[j].symbol);
    EXPECT_EQ(gep::SymbolCodes[j], SymbolSet[j].code);
  }
  EXPECT_EQ(gep::TerminalCode, 5);
}

TEST(SymbolsTest, EachCodeAndCharacterConvertBothWays) {
  for (const auto& [symbol, code, terminal] : SymbolSet) {
    std::array<char, 1> symbols = {'?'};
    gep::CodesToSymbols(std::array<std::int32_t, 1>{code}, symbols);
    EXPECT_EQ(symbols[0], symbol) << "code " << code;

    std::array<std::int32_t, 1> codes = {-99};
    gep::SymbolsToCodes(std::array<char, 1>{symbol}, codes);
    EXPECT_EQ(codes[0], code) << "symbol " << symbol;

    EXPECT_EQ(gep::IsTerminalCode(code), terminal) << "code " << code;
  }
}

TEST(SymbolsTest, WholeSequencesConvertPositionByPosition) {
  const std::string text = "a/-+*aa*+";
  const std::vector<std::int32_t> expectedCodes = {5, 4, 3, 2, 1, 5, 5, 1, 2};

  std::vector<std::int32_t> codes(text.size(), 0);
  gep::SymbolsToCodes(text, codes);
  EXPECT_EQ(codes, expectedCodes);

  std::string back(text.size(), '#');
  gep::CodesToSymbols(codes, back);
  EXPECT_EQ(back, text);
}

TEST(SymbolsTest, UnknownValuesLeaveTheirTargetUnchanged) {
  // Known and unknown values mixed, so that a conversion that stops early or shifts
  // positions is caught as well.
  const std::vector<std::int32_t> codes = {0, 1, 6, -1, 5, 42, 2};
  std::string symbols = "ABCDEFG";
  gep::CodesToSymbols(codes, symbols);
  EXPECT_EQ(symbols, "A*CDaF+");

  const std::string text = std::string("x*A") + '\0' + "a#-";
  std::vector<std::int32_t> target = {10, 20, 30, 40, 50, 60, 70};
  gep::SymbolsToCodes(text, target);
  EXPECT_EQ(target, (std::vector<std::int32_t>{10, 1, 30, 40, 5, 60, 3}));
}

TEST(SymbolsTest, OnlyTheTerminalCodeIsATerminal) {
  for (const std::int32_t code : {0, -5, 6, 100}) EXPECT_FALSE(gep::IsTerminalCode(code)) << "code " << code;
}

}  // namespace
