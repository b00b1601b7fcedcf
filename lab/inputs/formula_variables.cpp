#include "lab/inputs/formula_variables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ginac/ginac.h>
#include <map>
#include <string_view>

namespace gep::lab {

namespace {

// Names GiNaC's reader takes as its constants whatever its symbol table holds.
constexpr std::string_view ReaderConstants[] = {"I", "Pi", "Euler", "Catalan"};

bool IsReaderConstant(std::string_view name) {
  return std::find(std::begin(ReaderConstants), std::end(ReaderConstants), name) != std::end(ReaderConstants);
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The end of the number starting at `start`, read as GiNaC's reader reads one: digits and
// points, then an exponent (e or E, a sign, digits).
std::size_t NumberEnd(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) ++end;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    while (end < text.size() && IsDigit(text[end])) ++end;
  }
  return end;
}

std::size_t NameEnd(std::string_view text, std::size_t start) {
  std::size_t end = start + 1;
  while (end < text.size() && IsNameCharacter(text[end])) ++end;
  return end;
}

bool OpensCall(std::string_view text, std::size_t end) {
  while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) != 0) ++end;
  return end < text.size() && text[end] == '(';
}

// How deep GiNaC's reader recurses into `text`: a level for each bracket and for each sign
// before an operand (a sign's level lasts until its bracket closes, at most a level too
// many). The reader's recursion has no bound of its own.
std::int64_t NestingDepth(std::string_view text) {
  std::vector<std::int64_t> opened;  // the depth at each open bracket
  std::int64_t depth = 0;
  std::int64_t deepest = 0;
  bool operandExpected = true;
  for (std::size_t k = 0; k < text.size();) {
    const char c = text[k];
    if (IsLetter(c)) {
      k = NameEnd(text, k);
      operandExpected = false;
      continue;
    }
    if (IsDigit(c) || c == '.') {
      k = NumberEnd(text, k);
      operandExpected = false;
      continue;
    }
    if (c == '#') {  // the reader's comment, to the line's end
      k = text.find('\n', k);
      if (k == std::string_view::npos) break;
      continue;
    }
    ++k;
    if (c == '(' || c == '{') {
      opened.push_back(depth);
      deepest = std::max(deepest, ++depth);
      operandExpected = true;
    } else if (c == ')' || c == '}') {
      if (!opened.empty()) {
        depth = opened.back();
        opened.pop_back();
      }
      operandExpected = false;
    } else if (c == ',') {
      depth = opened.empty() ? 0 : opened.back() + 1;
      operandExpected = true;
    } else if ((c == '+' || c == '-') && operandExpected) {
      deepest = std::max(deepest, ++depth);
    } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^') {
      operandExpected = true;
    }
  }
  return deepest;
}

// A name of the reader's own for each variable named as one of its constants: one that
// is no variable's name.
std::map<std::string, std::string, std::less<>> StandInsOf(const std::vector<std::string>& names) {
  std::map<std::string, std::string, std::less<>> standIns;
  for (const std::string& name : names) {
    if (!IsReaderConstant(name)) continue;
    std::string standIn = "variable_" + name;
    while (std::find(names.begin(), names.end(), standIn) != names.end()) standIn += "_";
    standIns.emplace(name, standIn);
  }
  return standIns;
}

// `text` with every variable named as one of the reader's constants written as its
// stand-in, so that it reads as the variable.
std::string WithStandIns(std::string_view text, const std::map<std::string, std::string, std::less<>>& standIns) {
  if (standIns.empty()) return std::string(text);
  std::string written;
  for (std::size_t k = 0; k < text.size();) {
    std::size_t end = k + 1;
    if (IsLetter(text[k])) {
      end = NameEnd(text, k);
      const auto standIn = standIns.find(text.substr(k, end - k));
      if (standIn != standIns.end() && !OpensCall(text, end)) {
        written += standIn->second;
        k = end;
        continue;
      }
    } else if (IsDigit(text[k]) || text[k] == '.') {
      end = NumberEnd(text, k);
    }
    written.append(text.substr(k, end - k));
    k = end;
  }
  return written;
}

}  // namespace

struct FormulaVariables::Symbols {
  GiNaC::symtab table;
  std::vector<GiNaC::symbol> inOrder;
  std::map<std::string, std::string, std::less<>> standIns;  // of variables named as the reader's constants
};

FormulaVariables::FormulaVariables(std::vector<std::string> names)
    : names_(std::move(names)), symbols_(std::make_unique<Symbols>()) {
  symbols_->standIns = StandInsOf(names_);
  for (const std::string& name : names_) {
    const GiNaC::symbol symbol(name);
    symbols_->table[name] = symbol;
    if (const auto standIn = symbols_->standIns.find(name); standIn != symbols_->standIns.end()) {
      symbols_->table[standIn->second] = symbol;
    }
    symbols_->inOrder.push_back(symbol);
  }
}

FormulaVariables::~FormulaVariables() = default;

namespace {

// The name of the first symbol of `formula` that is not in `known`, if any.
std::optional<std::string> UnknownSymbol(const GiNaC::ex& formula, const GiNaC::symtab& known) {
  for (auto node = formula.preorder_begin(); node != formula.preorder_end(); ++node) {
    if (!GiNaC::is_a<GiNaC::symbol>(*node)) continue;
    const std::string name = GiNaC::ex_to<GiNaC::symbol>(*node).get_name();
    const auto found = known.find(name);
    if (found == known.end() || !found->second.is_equal(*node)) return name;
  }
  return std::nullopt;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
  return list.empty() ? "none" : list;
}

}  // namespace

GiNaC::ex FormulaVariables::Parse(const std::string& formula) const {
  if (const std::int64_t depth = NestingDepth(formula); depth > DeepestFormula) {
    throw FormulaError("nests " + std::to_string(depth) + " deep; a formula nests brackets, calls and signs at most " +
                       std::to_string(DeepestFormula) + " deep");
  }
  GiNaC::ex parsed;
  // Not strict: an unknown name becomes a symbol of its own, so that the message can name it.
  GiNaC::parser reader(symbols_->table);
  try {
    parsed = reader(WithStandIns(formula, symbols_->standIns));
  } catch (const std::exception& error) {
    throw FormulaError("does not parse: " + std::string(error.what()));
  }
  if (const auto unknown = UnknownSymbol(parsed, symbols_->table)) {
    throw FormulaError("names " + *unknown + ", which is no variable; the variables are " + NameList(names_));
  }
  return parsed;
}

std::optional<double> FormulaVariables::ValueAt(const GiNaC::ex& formula, std::span<const double> values) const {
  return EvaluateAt(formula, values).value;
}

FormulaVariables::Value FormulaVariables::EvaluateAt(const GiNaC::ex& formula, std::span<const double> values) const {
  try {
    // CLN refuses a subnormal double ("floating point underflow"): no value there.
    GiNaC::exmap at;
    for (std::size_t k = 0; k < symbols_->inOrder.size() && k < values.size(); ++k) {
      at[symbols_->inOrder[k]] = GiNaC::numeric(values[k]);
    }
    const GiNaC::ex value = formula.subs(at, GiNaC::subs_options::no_pattern).evalf();
    if (!GiNaC::is_a<GiNaC::numeric>(value)) return {std::nullopt, Lack::Undefined};
    const GiNaC::numeric& number = GiNaC::ex_to<GiNaC::numeric>(value);
    if (!number.is_real()) return {std::nullopt, Lack::Complex};
    const double result = number.to_double();
    if (std::isnan(result)) return {std::nullopt, Lack::Undefined};
    if (!std::isfinite(result)) return {std::nullopt, Lack::Overflow};
    return {result, Lack::None};
  } catch (const std::exception&) {
    return {std::nullopt, Lack::Undefined};  // a pole or another undefined value
  }
}

}  // namespace gep::lab
