// Canonical forms and sizes of formulas: the same size in every process, whatever order
// GiNaC keeps terms in.

#include <gtest/gtest.h>

#include <ginac/ginac.h>

#include <string>
#include <vector>

#include "lab/inputs/formula_variables.h"
#include "lab/reports/canonical_forms.h"

namespace {

using gep::lab::FormulaVariables;

// GiNaC orders the terms of a sum by its symbols' serial numbers, which follow the order
// the process made them in; its normal form then puts a quotient's sign in the numerator
// or the denominator by that order. Variables made in either order, after none or some
// other symbols, give a formula the same size.
TEST(CanonicalFormsTest, SizeDoesNotDependOnTheOrderSymbolsWereMadeIn) {
  const std::vector<std::string> formulas = {
      "(x+1)/(x-y)",
      "(y+1)/(y-x)",
      "(x-y)/(y+1)+x",
      "1/(x-y)+1/(y-x*x)",
      "sin((x+1)/(x-y))*y",
      "(x*y-1)/(x-2*y)-3",
      "exp(1/(y-x))+(x-y)/(x+y)",
  };
  for (const std::string& formula : formulas) {
    std::vector<std::int64_t> sizes;
    for (int shift = 0; shift < 4; ++shift) {
      for (const bool xFirst : {true, false}) {
        const FormulaVariables earlier(std::vector<std::string>(static_cast<std::size_t>(shift), "u"));
        const FormulaVariables variables(xFirst ? std::vector<std::string>{"x", "y"}
                                                : std::vector<std::string>{"y", "x"});
        sizes.push_back(gep::lab::SimplestSize(variables.Parse(formula)));
      }
    }
    for (const std::int64_t size : sizes) EXPECT_EQ(size, sizes.front()) << formula;
  }
}

}  // namespace
