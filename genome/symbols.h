#pragma once
// The symbols of a run in their two encodings: the function set of the settings
// followed by the terminals, one a variable column of the data in column order, then
// the constants of the function set, numbered 1, 2, ... in that order ("*+-/ab" gives
// the codes 1 ... 6, a and b the terminals of columns 0 and 1; "*+@" with "a" gives
// "*+a@", pi the terminal after a), and the conversions between the numeric and the
// character form.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gep {

// Every symbol a run may take besides its variables: the functions the evaluator knows,
// each with its number of arguments and the name a settings file may give it, and the
// constants, terminals of their own that read no data column (arity 0). One character each,
// none a lower-case letter (those are the variables), none that a report, a TOML string or
// a CSV line treats apart.
struct RepertoireSymbol {
  char symbol;
  std::int8_t arity;
  std::string_view name;
};

inline constexpr std::array<RepertoireSymbol, 24> Repertoire = {{
    {'Q', 1, "sqrt"}, {'F', 1, "floor"}, {'T', 1, "ceil"}, {'E', 1, "exp"},  {'L', 1, "log"},  {'*', 2, "*"},
    {'/', 2, "/"},    {'%', 2, "rem"},   {'P', 2, "pow"},  {'+', 2, "+"},    {'-', 2, "-"},    {'S', 1, "sin"},
    {'C', 1, "cos"},  {'N', 1, "tan"},   {'H', 1, "tanh"}, {'I', 1, "asin"}, {'O', 1, "acos"}, {'A', 1, "atan"},
    {'B', 1, "abs"},  {'V', 1, "inv"},   {'U', 1, "sqr"},  {'K', 1, "cube"}, {'~', 1, "neg"},  {'@', 0, "pi"},
}};

// The symbols of Repertoire in its order, as one text.
inline constexpr std::string_view FunctionRepertoire = "QFTEL*/%P+-SCNHIOABVUK~@";

// The constant pi, a terminal that every case reads as 3.14159...
inline constexpr char PiSymbol = '@';

// The constant terminal: in a K-expression a leaf that takes one of its gene's
// constants. It is the last terminal of a set that holds it, and reads no data column.
inline constexpr char ConstantTerminal = '?';

namespace detail {
constexpr bool RepertoireTextMatches() {
  if (FunctionRepertoire.size() != Repertoire.size()) return false;
  for (std::size_t at = 0; at < Repertoire.size(); ++at) {
    if (FunctionRepertoire[at] != Repertoire[at].symbol) return false;
  }
  return true;
}
static_assert(RepertoireTextMatches());

inline constexpr std::array<std::int8_t, 256> FunctionArities = [] {
  std::array<std::int8_t, 256> arities{};
  for (const RepertoireSymbol& entry : Repertoire) arities[static_cast<unsigned char>(entry.symbol)] = entry.arity;
  return arities;
}();
}  // namespace detail

// 1 or 2 for a function of the repertoire, 0 for a constant and for any other character.
constexpr std::int32_t ArityOfFunction(char symbol) {
  return detail::FunctionArities[static_cast<unsigned char>(symbol)];
}

// A symbol of the repertoire: a function or a constant.
constexpr bool IsRepertoireSymbol(char symbol) {
  return symbol != '\0' && FunctionRepertoire.find(symbol) != std::string_view::npos;
}

// A terminal of the repertoire that reads no data column.
constexpr bool IsConstantSymbol(char symbol) { return IsRepertoireSymbol(symbol) && ArityOfFunction(symbol) == 0; }

// The symbol a settings file's name stands for ("sin", "pi", "+" or the symbol itself);
// '\0' for a name that is none of them.
constexpr char SymbolOfName(std::string_view name) {
  for (const RepertoireSymbol& entry : Repertoire) {
    if (name == entry.name || (name.size() == 1 && name.front() == entry.symbol)) return entry.symbol;
  }
  return '\0';
}

class SymbolSet {
 public:
  // `functions`: symbols of the repertoire, in code order, a constant among them taking
  // its code after the variables; `terminals`: one letter a variable, in column order,
  // and last, for a run with numeric constants, ConstantTerminal, which takes the last
  // code of all (after the constants of the repertoire).
  SymbolSet(std::string_view functions, std::string_view terminals);
  // One variable, its letter `terminal`.
  SymbolSet(std::string_view functions, char terminal) : SymbolSet(functions, std::string_view(&terminal, 1)) {}

  // The characters in code order: code c is Table()[c - 1].
  std::string_view Table() const { return table_; }
  std::int32_t FunctionCount() const { return functionCount_; }
  std::int32_t TerminalCount() const { return SymbolCount() - functionCount_; }
  // The terminals that read a data column; the constants (and ConstantTerminal) follow them.
  std::int32_t VariableCount() const { return variableCount_; }
  std::int32_t SymbolCount() const { return static_cast<std::int32_t>(table_.size()); }
  // The terminals follow the functions: codes FirstTerminalCode() ... SymbolCount().
  std::int32_t FirstTerminalCode() const { return functionCount_ + 1; }
  bool IsTerminalCode(std::int32_t code) const { return code > functionCount_ && code <= SymbolCount(); }
  // The leaf column a terminal code reads, 0 for the first terminal: the variables' data
  // columns in order, then one column per constant.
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
  std::int32_t variableCount_;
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
