#pragma once
// Formulas brought by GiNaC to canonical forms, and their sizes as symbolic-regression
// benchmarks count them.

#include <cstdint>

namespace GiNaC {
class ex;
}

namespace gep::lab {

// Whether the formula holds a variable (a symbol) anywhere.
bool HasVariable(const GiNaC::ex& formula);

// The formula's nodes in preorder: every variable, number, sum, product, power and
// function one node, an n-ary sum or product one node whatever its number of terms.
// GiNaC writes x/y as x*y^(-1) (5 nodes) and sqrt(x) as x^(1/2) (3 nodes); a rational
// number is one node. A factor -1 is not counted: -x counts as x, x - y as x + y (3
// nodes). Where GiNaC puts a sign (in a quotient's numerator or its denominator, before
// a sum or inside it) follows the order it keeps terms in, which follows the order the
// process made its symbols in; without the factor -1 every placement counts the same, so
// a formula has the same size in every process.
std::int64_t NodeCount(const GiNaC::ex& formula);

// GiNaC's normal form, a reduced quotient of two polynomials (of the expanded formula
// when `expanded`), with the arguments of its functions and the bases and exponents of
// its powers that are not whole brought to their canonical forms first. Throws
// std::exception where GiNaC cannot form it (a division by an expression identically 0).
GiNaC::ex CanonicalForm(const GiNaC::ex& formula, bool expanded);

// The largest formula brought to canonical forms by SimplestSize: the expansion and
// normal form of a larger one can take very long.
inline constexpr std::int64_t LargestFormulaSimplified = 1000;

// The nodes of the formula's simplest form: the fewest among the formula as it stands
// and its two canonical forms; the formula's own count beyond LargestFormulaSimplified.
std::int64_t SimplestSize(const GiNaC::ex& formula);

}  // namespace gep::lab
