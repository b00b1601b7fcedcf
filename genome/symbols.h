#pragma once
// The symbols of a run in their two encodings: the function set of the settings
// followed by the terminals, one a variable column of the data in column order,
// numbered 1, 2, ... in that order ("*+-/ab" gives the codes 1 ... 6, a and b the
// terminals of columns 0 and 1), and the conversions between the numeric and the
// character form.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gep {

// Every function the evaluator knows, each with its number of arguments.
inline constexpr std::string_view FunctionRepertoire = "QFTEL*/%P+-";

namespace detail {
inline constexpr std::array<std::int8_t, 256> FunctionArities = [] {
  std::array<std::int8_t, 256> arities{};
  for (std::size_t at = 0; at < FunctionRepertoire.size(); ++at) {
    arities[static_cast<unsigned char>(FunctionRepertoire[at])] = at < 5 ? 1 : 2;
  }
  return arities;
}();
}  // namespace detail

// 1 or 2 for a function of the repertoire ("QFTEL" take one argument), 0 for any other
// character.
constexpr std::int32_t ArityOfFunction(char symbol) {
  return detail::FunctionArities[static_cast<unsigned char>(symbol)];
}

class SymbolSet {
 public:
  // `functions`: symbols of the repertoire, in code order; `terminals`: one letter a
  // variable, in column order.
  SymbolSet(std::string_view functions, std::string_view terminals);
  // One variable, its letter `terminal`.
  SymbolSet(std::string_view functions, char terminal) : SymbolSet(functions, std::string_view(&terminal, 1)) {}

  // The characters in code order: code c is Table()[c - 1].
  std::string_view Table() const { return table_; }
  std::int32_t FunctionCount() const { return functionCount_; }
  std::int32_t TerminalCount() const { return SymbolCount() - functionCount_; }
  std::int32_t SymbolCount() const { return static_cast<std::int32_t>(table_.size()); }
  // The terminals follow the functions: codes FirstTerminalCode() ... SymbolCount().
  std::int32_t FirstTerminalCode() const { return functionCount_ + 1; }
  bool IsTerminalCode(std::int32_t code) const { return code > functionCount_ && code <= SymbolCount(); }
  // The variable column a terminal code reads, 0 for the first terminal.
  std::int32_t ColumnOf(std::int32_t terminalCode) const { return terminalCode - FirstTerminalCode(); }
  // The character of a code, 0 for a value that is no code of the set.
  char SymbolOf(std::int32_t code) const {
    return code >= 1 && code <= SymbolCount() ? table_[static_cast<std::size_t>(code - 1)] : '\0';
  }
  // The code of a character, 0 for one that is not in the set.
  std::int32_t CodeOf(char symbol) const { return codeOf_[static_cast<unsigned char>(symbol)]; }
  // Arguments of the symbol of a code: 0 for a terminal.
  std::int32_t ArityOfCode(std::int32_t code) const { return ArityOfFunction(SymbolOf(code)); }
  std::int32_t LargestArity() const;

 private:
  std::string table_;
  std::int32_t functionCount_;
  std::array<std::int32_t, 256> codeOf_{};
};

// Writes the character of each code into the same position of `symbols`.
// A code that is not in the set leaves its target position as it was.
void CodesToSymbols(const SymbolSet& set, std::span<const std::int32_t> codes, std::span<char> symbols);

// Writes the code of each character into the same position of `codes`.
// A character that is not in the set leaves its target position as it was.
void SymbolsToCodes(const SymbolSet& set, std::span<const char> symbols, std::span<std::int32_t> codes);

// The symbols of a chromosome as text.
std::string SymbolText(const SymbolSet& set, std::span<const std::int32_t> codes);

}  // namespace gep
