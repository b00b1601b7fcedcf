#pragma once
// What each function of the repertoire computes, over all fitness cases at once, and
// when it makes the chromosome invalid.

#include <span>

namespace gep {

// r[i] = symbol(x[i], y[i]) for every case i (y is not read by a one-argument
// function). Returns false when the operation fails in any case, which marks the
// chromosome "E"; the values of a failing case are then meaningless. A symbol
// outside the repertoire fails.
bool ApplyFunction(char symbol, std::span<const double> x, std::span<const double> y, std::span<double> r);

}  // namespace gep
