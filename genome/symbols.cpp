#include "genome/symbols.h"

#include <array>
#include <cassert>

namespace gep {

namespace {

// The character of each small code, as the linear search finds it (the first table
// entry that holds the code); 0 where no entry does. Codes beyond the table are
// searched for.
constexpr std::int32_t SmallCodeLimit = 8;
constexpr std::array<char, SmallCodeLimit> SymbolOfSmallCode = [] {
  std::array<char, SmallCodeLimit> symbols{};
  for (std::int32_t j = SymbolCount - 1; j >= 0; --j) {
    if (SymbolCodes[j] >= 0 && SymbolCodes[j] < SmallCodeLimit) symbols[SymbolCodes[j]] = SymbolTable[j];
  }
  return symbols;
}();

constexpr bool EverySymbolIsNonZero() {
  for (std::int32_t j = 0; j < SymbolCount; ++j) {
    if (SymbolTable[j] == 0) return false;
  }
  return true;
}
static_assert(EverySymbolIsNonZero(), "0 marks a code without a symbol");

}  // namespace

void CodesToSymbols(std::span<const std::int32_t> codes, std::span<char> symbols) {
  assert(codes.size() == symbols.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::int32_t code = codes[i];
    if (code >= 0 && code < SmallCodeLimit) {
      const char symbol = SymbolOfSmallCode[code];
      if (symbol != 0) symbols[i] = symbol;
      continue;
    }
    for (std::int32_t j = 0; j < SymbolCount; ++j) {
      if (SymbolCodes[j] == code) {
        symbols[i] = SymbolTable[j];
        break;
      }
    }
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
