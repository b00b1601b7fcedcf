#include "genome/symbols.h"

#include <array>
#include <cassert>

namespace gep {

namespace {

// The character of each code, as a linear search over the table finds it (the first
// entry holding the code); 0 where no entry does. Every code of the table is small.
constexpr std::int32_t CodeLimit = 8;
constexpr std::array<char, CodeLimit> SymbolOfCode = [] {
  std::array<char, CodeLimit> symbols{};
  for (std::int32_t j = SymbolCount - 1; j >= 0; --j) symbols[SymbolCodes[j]] = SymbolTable[j];
  return symbols;
}();

constexpr bool EveryCodeFitsAndEverySymbolIsNonZero() {
  for (std::int32_t j = 0; j < SymbolCount; ++j) {
    if (SymbolCodes[j] < 0 || SymbolCodes[j] >= CodeLimit || SymbolTable[j] == 0) return false;
  }
  return true;
}
static_assert(EveryCodeFitsAndEverySymbolIsNonZero(), "codes index the lookup table; 0 marks a code without a symbol");

}  // namespace

void CodesToSymbols(std::span<const std::int32_t> codes, std::span<char> symbols) {
  assert(codes.size() == symbols.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::int32_t code = codes[i];
    if (code < 0 || code >= CodeLimit || SymbolOfCode[code] == 0) continue;
    symbols[i] = SymbolOfCode[code];
  }
}

void SymbolsToCodes(std::span<const char> symbols, std::span<std::int32_t> codes) {
  assert(codes.size() == symbols.size());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    for (std::int32_t j = 0; j < SymbolCount; ++j) {
      if (SymbolTable[j] == symbols[i]) {
        codes[i] = SymbolCodes[j];
        break;
      }
    }
  }
}

bool IsTerminalCode(std::int32_t code) {
  for (std::int32_t j = FunctionCount; j < SymbolCount; ++j) {
    if (SymbolCodes[j] == code) return true;
  }
  return false;
}

}  // namespace gep
