#include "genome/symbols.h"

#include <cassert>

namespace gep {

void CodesToSymbols(std::span<const std::int32_t> codes, std::span<char> symbols) {
  assert(codes.size() == symbols.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::int32_t j = 0; j < SymbolCount; ++j) {
      if (SymbolCodes[j] == codes[i]) {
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
