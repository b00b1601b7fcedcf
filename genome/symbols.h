#pragma once
// The symbols of a run in their two encodings: the function set of the settings
// followed by the terminal, numbered 1, 2, ... in that order ("*+-/a" gives the codes
// 1 ... 5), and the conversions between the numeric and the character form.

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
  // `functions`: symbols of the repertoire, in code order; `terminal`: the variable.
  SymbolSet(std::string_view functions, char terminal);

  // The characters in code order: code c is Table()[c - 1].
  std::string_view Table() const { return table_; }
  std::int32_t FunctionCount() const { return static_cast<std::int32_t>(table_.size()) - 1; }
  std::int32_t SymbolCount() const { return static_cast<std::int32_t>(table_.size()); }
  std::int32_t TerminalCode() const { return SymbolCount(); }
  bool IsTerminalCode(std::int32_t code) const { return code == TerminalCode(); }
  // The character of a code, 0 for a value that is no code of the set.
  char SymbolOf(std::int32_t code) const {
    return code >= 1 && code <= SymbolCount() ? table_[static_cast<std::size_t>(code - 1)] : '\0';
  }
  // The code of a character, 0 for one that is not in the set.
  std::int32_t CodeOf(char symbol) const { return codeOf_[static_cast<unsigned char>(symbol)]; }
  // Arguments of the symbol of a code: 0 for the terminal.
  std::int32_t ArityOfCode(std::int32_t code) const { return ArityOfFunction(SymbolOf(code)); }
  std::int32_t LargestArity() const;

 private:
  std::string table_;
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
