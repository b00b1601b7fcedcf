/*
 * Builds a SymbolSet's code table and its reverse lookup, and converts between codes and
 * characters. Both conversions leave any position whose code or character lies outside the set as
 * it was.
 */
#include "genome/symbols.h"

#include <algorithm>
#include <cassert>

namespace gep {

SymbolSet::SymbolSet(std::string_view functions, std::string_view terminals) {
  // A trailing ConstantTerminal is taken off, so that VariableCount counts letters only, and is
  // put back last: "*+@" with "a?" gives the table "*+a@?".
  const bool constantTerminal = terminals.ends_with(ConstantTerminal);
  if (constantTerminal) terminals.remove_suffix(1);
  variableCount_ = static_cast<std::int32_t>(terminals.size());
  std::string constants;
  // Repertoire constants leave the function run and follow the variables, so functionCount_ counts
  // only the symbols placed before the first terminal.
  for (const char symbol : functions) (IsConstantSymbol(symbol) ? constants : table_) += symbol;
  functionCount_ = static_cast<std::int32_t>(table_.size());
  table_.append(terminals).append(constants);
  if (constantTerminal) table_ += ConstantTerminal;
  // The first entry holding a character gives its code, as a search from the front would.
  for (std::int32_t code = SymbolCount(); code >= 1; --code) {
    codeOf_[static_cast<unsigned char>(table_[static_cast<std::size_t>(code - 1)])] = code;
  }
}

std::int32_t SymbolSet::LargestArity() const {
  std::int32_t largest = 0;
  // Terminals add arity 0 here, so a set with no functions gives 0.
  for (char symbol : table_) largest = std::max(largest, ArityOfFunction(symbol));
  return largest;
}

void CodesToSymbols(const SymbolSet& set, std::span<const std::int32_t> codes, std::span<char> symbols) {
  assert(codes.size() == symbols.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (const char symbol = set.SymbolOf(codes[i]); symbol != '\0') symbols[i] = symbol;
  }
}

void SymbolsToCodes(const SymbolSet& set, std::span<const char> symbols, std::span<std::int32_t> codes) {
  assert(codes.size() == symbols.size());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (const std::int32_t code = set.CodeOf(symbols[i]); code != 0) codes[i] = code;
  }
}

std::string SymbolText(const SymbolSet& set, std::span<const std::int32_t> codes) {
  // Positions whose code is not in the set keep the '?' they start with.
  std::string text(codes.size(), '?');
  CodesToSymbols(set, codes, text);
  return text;
}

}  // namespace gep
