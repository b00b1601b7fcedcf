#pragma once
// How the code of a gene's place is drawn, for a new gene and for a mutated place: a
// root among the functions, any other head place among all symbols, a tail place among
// the terminals, each with equal chances. Every draw of a symbol code goes through
// here, and two rules here exist only to keep the fixed program's draw sequence:
// - with one terminal a tail place takes no draw at all (a draw from a range of one
//   value would still use up raw values);
// - each draw is RandomSource::RandomInt or FillRandomInts, with their 15-bit bands
//   chosen by the top of the range.

#include <algorithm>
#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/symbols.h"

namespace gep {

// Whether a tail place takes a draw: only when there is more than one terminal to
// choose from.
inline bool TailTakesDraws(const SymbolSet& symbols) { return symbols.TerminalCount() > 1; }

// Roots, among the functions, one after another.
inline void DrawRootCodes(RandomSource& random, const SymbolSet& symbols, std::span<std::int32_t> codes) {
  random.FillRandomInts(1, symbols.FunctionCount(), codes);
}

// Head places after the root, among all symbols, one after another.
inline void DrawHeadCodes(RandomSource& random, const SymbolSet& symbols, std::span<std::int32_t> codes) {
  random.FillRandomInts(1, symbols.SymbolCount(), codes);
}

// Tail places, among the terminals, one after another.
inline void DrawTailCodes(RandomSource& random, const SymbolSet& symbols, std::span<std::int32_t> codes) {
  if (!TailTakesDraws(symbols)) {
    std::fill(codes.begin(), codes.end(), symbols.FirstTerminalCode());
    return;
  }
  random.FillRandomInts(symbols.FirstTerminalCode(), symbols.SymbolCount(), codes);
}

// A mutated head place: a symbol drawn among all until it differs from `current`.
inline std::int32_t DrawOtherHeadCode(RandomSource& random, const SymbolSet& symbols, std::int32_t current) {
  const std::int32_t last = symbols.SymbolCount();
  std::int32_t code;
  do {
    code = random.RandomInt(1, last);
  } while (code == current);
  return code;
}

// A mutated tail place: a terminal drawn until it differs from `current`. With one
// terminal there is no other, and the place keeps its own without a draw.
inline std::int32_t DrawOtherTailCode(RandomSource& random, const SymbolSet& symbols, std::int32_t current) {
  if (!TailTakesDraws(symbols)) return current;
  const std::int32_t first = symbols.FirstTerminalCode();
  const std::int32_t last = symbols.SymbolCount();
  std::int32_t code;
  do {
    code = random.RandomInt(first, last);
  } while (code == current);
  return code;
}

}  // namespace gep
