#pragma once
// What each function of the repertoire computes, over all fitness cases at once, and
// when it makes the chromosome invalid. Inline: the evaluator applies a function per
// node of every gene it evaluates.

#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>

#include "evaluation/comparisons.h"

namespace gep {
namespace detail {

inline bool NoOverflow(std::span<const double> r) {
  double overflow = 0.0;
  for (double v : r) overflow = NoteOverflow(overflow, v);
  return overflow == 0.0;
}

// The cases loop over plain arrays so that the four arithmetic functions vectorise. A
// node's values never share memory with its children's: the compiler is told so
// (restrict parameters), and needs no check of its own before each loop.
template <class Operation>
bool ArithmeticCases(const double* __restrict x, const double* __restrict y, double* __restrict r, std::size_t n,
                     Operation operation) {
  double overflow = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = operation(x[i], y[i]);
    r[i] = v;
    overflow = NoteOverflow(overflow, v);
  }
  return overflow == 0.0;
}

template <class Operation>
bool Arithmetic(std::span<const double> x, std::span<const double> y, std::span<double> r, Operation operation) {
  return ArithmeticCases(x.data(), y.data(), r.data(), r.size(), operation);
}

inline bool Divide(std::span<const double> x, std::span<const double> y, std::span<double> r) {
  for (double divisor : y) {
    if (EqualOrNan(divisor, 0.0)) return false;  // nothing is divided by zero
  }
#pragma GCC ivdep
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = x[i] / y[i];
  return NoOverflow(r);
}

inline constexpr double RemainderLimit = 2147483647.0;

inline bool Remainder(double x, double y, double& r) {
  if (!IsWholeNumber(x) || !IsWholeNumber(y)) return false;
  if (LessOrNan(x, -RemainderLimit) || x > RemainderLimit) return false;
  if (LessOrNan(y, -RemainderLimit) || y > RemainderLimit) return false;
  const auto dividend = static_cast<std::int32_t>(x);
  const auto divisor = static_cast<std::int32_t>(y);
  if (divisor == 0) return false;
  r = static_cast<double>(dividend % divisor);
  return true;
}

inline bool Power(double x, double y, double& r) {
  if (EqualOrNan(x, 0.0) && LessOrNan(y, 0.0)) return false;
  if (LessOrNan(x, 0.0) && !IsWholeNumber(y)) return false;
  r = std::pow(x, y);
  return !IsOverflow(r);
}

inline bool SquareRoot(double x, double& r) {
  if (LessOrNan(x, 0.0)) return false;
  r = std::sqrt(x);
  return true;
}

inline bool Logarithm(double x, double& r) {
  if (LessEqualOrNan(x, 0.0)) return false;
  r = std::log(x);
  return true;
}

inline bool Exponential(double x, double& r) {
  r = std::exp(x);
  return !IsOverflow(r);
}

// A function of the repertoire applied case by case; a failing case fails the call.
template <class Function>
bool EachCase(std::span<const double> x, std::span<double> r, Function function) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (!function(i, x[i], r[i])) return false;
  }
  return true;
}

}  // namespace detail

// r[i] = symbol(x[i], y[i]) for every case i (y is not read by a one-argument
// function). Returns false when the operation fails in any case, which marks the
// chromosome "E"; the values of a failing case are then meaningless. A symbol
// outside the repertoire fails.
inline bool ApplyFunction(char symbol, std::span<const double> x, std::span<const double> y, std::span<double> r) {
  assert(x.size() == r.size());
  assert(y.empty() || y.size() == r.size());
  const auto second = [&](std::size_t i) { return y[i]; };
  switch (symbol) {
    case '+':
      return detail::Arithmetic(x, y, r, [](double a, double b) { return a + b; });
    case '-':
      return detail::Arithmetic(x, y, r, [](double a, double b) { return a - b; });
    case '*':
      return detail::Arithmetic(x, y, r, [](double a, double b) { return a * b; });
    case '/':
      return detail::Divide(x, y, r);
    case '%':
      return detail::EachCase(x, r, [&](std::size_t i, double a, double& v) { return detail::Remainder(a, second(i), v); });
    case 'P':
      return detail::EachCase(x, r, [&](std::size_t i, double a, double& v) { return detail::Power(a, second(i), v); });
    case 'Q':
      return detail::EachCase(x, r, [](std::size_t, double a, double& v) { return detail::SquareRoot(a, v); });
    case 'F':
      for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::floor(x[i]);
      return true;
    case 'T':
      for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::ceil(x[i]);
      return true;
    case 'E':
      return detail::EachCase(x, r, [](std::size_t, double a, double& v) { return detail::Exponential(a, v); });
    case 'L':
      return detail::EachCase(x, r, [](std::size_t, double a, double& v) { return detail::Logarithm(a, v); });
    default:
      return false;
  }
}

}  // namespace gep
