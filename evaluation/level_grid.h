#pragma once
// The level grid: every gene of every chromosome laid out as 7 levels of 7 columns.
// Cell index = chromosome * 343 + gene * 49 + level * 7 + column.

#include <array>
#include <cstdint>

#include "genome/run_constants.h"
#include "genome/symbols.h"

namespace gep {

inline constexpr std::int32_t LevelCount = 7;
inline constexpr std::int32_t ColumnCount = 7;
inline constexpr std::int32_t GeneCells = LevelCount * ColumnCount;          // 49
inline constexpr std::int32_t ChromosomeCells = GeneCount * GeneCells;       // 343
inline constexpr std::int32_t ParseTreeCells = PopulationSize * ChromosomeCells;  // 17150
inline constexpr char EmptyCell = '#';

constexpr std::int32_t CellIndex(std::int32_t chromosome, std::int32_t gene, std::int32_t level,
                                 std::int32_t column) {
  return chromosome * ChromosomeCells + gene * GeneCells + level * ColumnCount + column;
}

// SymbolRepertoire: the arity of every symbol the builder and the evaluator know,
// -1 for any other character. The terminals are the entries of SymbolTable after
// its function symbols.
inline constexpr std::array<std::int8_t, 256> SymbolArity = [] {
  std::array<std::int8_t, 256> arity{};
  arity.fill(-1);
  for (std::int32_t j = FunctionCount; j < SymbolCount; ++j) arity[static_cast<unsigned char>(SymbolTable[j])] = 0;
  for (char s : {'Q', 'F', 'T', 'E', 'L'}) arity[static_cast<unsigned char>(s)] = 1;
  for (char s : {'*', '/', '%', 'P', '+', '-'}) arity[static_cast<unsigned char>(s)] = 2;
  return arity;
}();

constexpr std::int32_t ArityOf(char symbol) { return SymbolArity[static_cast<unsigned char>(symbol)]; }

// A 4-bit class of every character: 1 ... 12 for the symbols of the repertoire, one
// each, and 13 for any other character (the builder treats them all alike).
inline constexpr std::array<std::uint8_t, 256> SymbolClass = [] {
  std::array<std::uint8_t, 256> classes{};
  classes.fill(13);
  std::uint8_t next = 1;
  for (std::int32_t c = 0; c < 256; ++c) {
    if (SymbolArity[static_cast<std::size_t>(c)] >= 0) classes[static_cast<std::size_t>(c)] = next++;
  }
  return classes;
}();
static_assert(SymbolClass[static_cast<unsigned char>('a')] != SymbolClass[0], "every symbol has a class of its own");

constexpr std::uint64_t ClassOf(char symbol) { return SymbolClass[static_cast<unsigned char>(symbol)]; }

}  // namespace gep
