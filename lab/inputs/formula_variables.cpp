#include "lab/inputs/formula_variables.h"

#include <cmath>
#include <ginac/ginac.h>

namespace gep::lab {

struct FormulaVariables::Symbols {
  GiNaC::symtab table;
  std::vector<GiNaC::symbol> inOrder;
};

FormulaVariables::FormulaVariables(std::vector<std::string> names)
    : names_(std::move(names)), symbols_(std::make_unique<Symbols>()) {
  for (const std::string& name : names_) {
    const GiNaC::symbol symbol(name);
    symbols_->table[name] = symbol;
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
  GiNaC::ex parsed;
  // Not strict: an unknown name becomes a symbol of its own, so that the message can name it.
  GiNaC::parser reader(symbols_->table);
  try {
    parsed = reader(formula);
  } catch (const std::exception& error) {
    throw FormulaError("does not parse: " + std::string(error.what()));
  }
  if (const auto unknown = UnknownSymbol(parsed, symbols_->table)) {
    throw FormulaError("names " + *unknown + ", which is no variable; the variables are " + NameList(names_));
  }
  return parsed;
}

std::optional<double> FormulaVariables::ValueAt(const GiNaC::ex& formula, std::span<const double> values) const {
  GiNaC::exmap at;
  for (std::size_t k = 0; k < symbols_->inOrder.size() && k < values.size(); ++k) {
    at[symbols_->inOrder[k]] = GiNaC::numeric(values[k]);
  }
  try {
    const GiNaC::ex value = formula.subs(at, GiNaC::subs_options::no_pattern).evalf();
    if (!GiNaC::is_a<GiNaC::numeric>(value)) return std::nullopt;
    const GiNaC::numeric& number = GiNaC::ex_to<GiNaC::numeric>(value);
    if (!number.is_real()) return std::nullopt;
    const double result = number.to_double();
    if (!std::isfinite(result)) return std::nullopt;
    return result;
  } catch (const std::exception&) {
    return std::nullopt;  // a pole or another undefined value
  }
}

}  // namespace gep::lab
