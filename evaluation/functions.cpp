/*
 * Applies one function of the repertoire to every fitness case, writing each result into `r` and
 * returning false when any case fails. ApplyFunction picks the function by its symbol. The three
 * arithmetic ones fill every case, then test once for overflow; division first swaps each zero or
 * NaN divisor for 1, then reports failure. The others go through EachCase, which stops at the
 * first failing case.
 */
#include "evaluation/functions.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "evaluation/comparisons.h"

namespace gep {
namespace {

// Tests every case, with no early exit, so that the loop needs no branch.
bool NoOverflow(std::span<const double> r) {
  bool overflow = false;
  for (double v : r) overflow |= IsOverflow(v);
  return !overflow;
}

// The cases loop over plain arrays so that the four arithmetic functions vectorise.
template <class Operation>
bool Arithmetic(std::span<const double> x, std::span<const double> y, std::span<double> r, Operation operation) {
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = operation(x[i], y[i]);
  return NoOverflow(r);
}

// Every case is divided, even after a bad divisor, so the loop keeps one shape; the result is
// thrown away when `byZero` is set.
bool Divide(std::span<const double> x, std::span<const double> y, std::span<double> r) {
  bool byZero = false;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const bool zero = EqualOrNan(y[i], 0.0);
    byZero |= zero;
    r[i] = x[i] / (zero ? 1.0 : y[i]);  // nothing is divided by zero
  }
  return !byZero && NoOverflow(r);
}

// The largest 32-bit signed integer: both operands must fit an std::int32_t before the casts
// below.
constexpr double RemainderLimit = 2147483647.0;

bool Remainder(double x, double y, double& r) {
  if (!IsWholeNumber(x) || !IsWholeNumber(y)) return false;
  if (LessOrNan(x, -RemainderLimit) || x > RemainderLimit) return false;
  if (LessOrNan(y, -RemainderLimit) || y > RemainderLimit) return false;
  const auto dividend = static_cast<std::int32_t>(x);
  const auto divisor = static_cast<std::int32_t>(y);
  if (divisor == 0) return false;
  // The C++ remainder takes the dividend's sign: 7 % -3 gives 1, and -7 % 3 gives -1.
  r = static_cast<double>(dividend % divisor);
  return true;
}

bool Power(double x, double y, double& r) {
  // 0 to a negative power fails, and so does a negative base to a fractional power: (-8)^0.5
  // fails, while (-8)^3 gives -512.
  if (EqualOrNan(x, 0.0) && LessOrNan(y, 0.0)) return false;
  if (LessOrNan(x, 0.0) && !IsWholeNumber(y)) return false;
  r = std::pow(x, y);
  return !IsOverflow(r);
}

bool SquareRoot(double x, double& r) {
  if (LessOrNan(x, 0.0)) return false;
  r = std::sqrt(x);
  return true;
}

bool Logarithm(double x, double& r) {
  if (LessEqualOrNan(x, 0.0)) return false;
  r = std::log(x);
  return true;
}

bool Exponential(double x, double& r) {
  r = std::exp(x);
  return !IsOverflow(r);
}

// A function of the repertoire applied case by case; a failing case fails the call.
template <class Function>
bool EachCase(std::span<const double> x, std::span<double> r, Function function) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    // After a failure, the later cases of `r` are left unwritten.
    if (!function(i, x[i], r[i])) return false;
  }
  return true;
}

}  // namespace

bool ApplyFunction(char symbol, std::span<const double> x, std::span<const double> y, std::span<double> r) {
  assert(x.size() == r.size());
  assert(y.empty() || y.size() == r.size());
  const auto second = [&](std::size_t i) { return y[i]; };
  switch (symbol) {
    case '+':
      return Arithmetic(x, y, r, [](double a, double b) { return a + b; });
    case '-':
      return Arithmetic(x, y, r, [](double a, double b) { return a - b; });
    case '*':
      return Arithmetic(x, y, r, [](double a, double b) { return a * b; });
    case '/':
      return Divide(x, y, r);
    case '%':
      return EachCase(x, r, [&](std::size_t i, double a, double& v) { return Remainder(a, second(i), v); });
    case 'P':
      return EachCase(x, r, [&](std::size_t i, double a, double& v) { return Power(a, second(i), v); });
    case 'Q':
      return EachCase(x, r, [](std::size_t, double a, double& v) { return SquareRoot(a, v); });
    case 'F':
      // Floor and ceiling never fail, not even on NaN or infinite input.
      for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::floor(x[i]);
      return true;
    case 'T':
      for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::ceil(x[i]);
      return true;
    case 'E':
      return EachCase(x, r, [](std::size_t, double a, double& v) { return Exponential(a, v); });
    case 'L':
      return EachCase(x, r, [](std::size_t, double a, double& v) { return Logarithm(a, v); });
    default:
      return false;
  }
}

}  // namespace gep
