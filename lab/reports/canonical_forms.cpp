#include "lab/reports/canonical_forms.h"

#include <ginac/ginac.h>

#include <algorithm>

namespace gep::lab {
namespace {

// The formula with the arguments of its functions and the bases and exponents of its
// powers that are not whole brought to their canonical forms, so that GiNaC can match
// sin(x*(y+1)) with sin(x*y+x).
struct CanonicalInside : GiNaC::map_function {
  bool expanded;
  explicit CanonicalInside(bool expand) : expanded(expand) {}
  GiNaC::ex operator()(const GiNaC::ex& formula) override {
    const bool opaque = GiNaC::is_a<GiNaC::function>(formula) ||
                        (GiNaC::is_a<GiNaC::power>(formula) && !formula.op(1).info(GiNaC::info_flags::integer));
    if (!opaque) return formula.map(*this);
    struct Whole : GiNaC::map_function {
      bool expanded;
      explicit Whole(bool expand) : expanded(expand) {}
      GiNaC::ex operator()(const GiNaC::ex& part) override { return CanonicalForm(part, expanded); }
    } whole(expanded);
    return formula.map(whole);
  }
};

}  // namespace

bool HasVariable(const GiNaC::ex& formula) {
  for (auto node = formula.preorder_begin(); node != formula.preorder_end(); ++node) {
    if (GiNaC::is_a<GiNaC::symbol>(*node)) return true;
  }
  return false;
}

// GiNaC's operands of a product are its factors, then its numeric coefficient where that
// is not 1; a coefficient -1 is left out, and a product of one factor then counts as it.
std::int64_t NodeCount(const GiNaC::ex& formula) {
  std::int64_t operands = 0;
  std::int64_t count = 0;
  for (std::size_t k = 0; k < formula.nops(); ++k) {
    const GiNaC::ex operand = formula.op(k);
    if (GiNaC::is_a<GiNaC::mul>(formula) && GiNaC::is_a<GiNaC::numeric>(operand) && operand.is_equal(-1)) continue;
    ++operands;
    count += NodeCount(operand);
  }
  if (GiNaC::is_a<GiNaC::mul>(formula) && operands == 1) return count;
  return count + 1;
}

// What is not rational (a function, a power that is not whole) takes part in the normal
// form as a symbol of its own: GiNaC's normal form of a nested power itself gives a wrong
// result, (x^x)^x - x^x -> 0.
GiNaC::ex CanonicalForm(const GiNaC::ex& formula, bool expanded) {
  CanonicalInside inside(expanded);
  GiNaC::exmap replaced;
  GiNaC::ex rational = inside(formula).to_rational(replaced);
  if (expanded) rational = rational.expand();
  return GiNaC::normal(rational).subs(replaced, GiNaC::subs_options::no_pattern);
}

// The formula's own size where GiNaC cannot form a canonical form.
std::int64_t SimplestSize(const GiNaC::ex& formula) {
  std::int64_t size = NodeCount(formula);
  if (size > LargestFormulaSimplified) return size;
  for (const bool expanded : {false, true}) {
    try {
      size = std::min(size, NodeCount(CanonicalForm(formula, expanded)));
    } catch (const std::exception&) {
      // a division by an expression that is identically zero: no canonical form
    }
  }
  return size;
}

}  // namespace gep::lab
