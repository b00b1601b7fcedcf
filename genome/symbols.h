#pragma once
// The five symbols of the function and terminal set in their two encodings,
// and the conversions between the numeric and the character form.

#include <cstdint>
#include <span>

#include "genome/run_constants.h"

namespace gep {

inline constexpr char SymbolTable[FunctionCount + TerminalCount + 1] = "*+-/a";
inline constexpr std::int32_t SymbolCodes[FunctionCount + TerminalCount] = {1, 2, 3, 4, 5};
inline constexpr std::int32_t SymbolCount = FunctionCount + TerminalCount;
inline constexpr std::int32_t TerminalCode = SymbolCodes[FunctionCount];  // the code of "a"

// Writes the character of each code into the same position of `symbols`.
// A code that is not in the table leaves its target position as it was.
void CodesToSymbols(std::span<const std::int32_t> codes, std::span<char> symbols);

// Writes the code of each character into the same position of `codes`.
// A character that is not in the table leaves its target position as it was.
void SymbolsToCodes(std::span<const char> symbols, std::span<std::int32_t> codes);

// True when the code stands for a terminal (the entries after the function codes).
bool IsTerminalCode(std::int32_t code);

}  // namespace gep
