#pragma once
// What each function of the repertoire computes, over all fitness cases at once, and
// when it makes the chromosome invalid. Inline: the evaluator applies a function per
// node of every gene it evaluates.

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "evaluation/case_pairs.h"
#include "evaluation/comparisons.h"

namespace gep {
namespace detail {

// The four arithmetic functions run two cases at a time (CasePair), the last case of an
// odd count alone. A node's values never share memory with its children's.
template <std::size_t Cases, class Operation>
bool ArithmeticCases(const double* x, const double* y, double* r, std::size_t n, Operation operation) {
  const std::size_t count = CaseCountOf<Cases>(n);
  CasePairMask belowInfinity = EveryLaneSet;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const CasePair v = operation(LoadPair(x + i), LoadPair(y + i));
    StorePair(r + i, v);
    belowInfinity &= v < std::numeric_limits<double>::infinity();
  }
  bool passing = EveryLane(belowInfinity);
  if (i < count) {
    r[i] = operation(x[i], y[i]);
    passing = passing && !IsOverflow(r[i]);
  }
  return passing;
}

// Whether no divisor is zero or NaN, tested for all cases before any is divided (nothing
// is divided by zero), without a branch per case.
template <std::size_t Cases>
bool EveryDivisorUsable(const double* y, std::size_t n) {
  const std::size_t count = CaseCountOf<Cases>(n);
  CasePairMask usable = EveryLaneSet;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const CasePair divisor = LoadPair(y + i);
    usable &= (divisor < 0.0) | (divisor > 0.0);
  }
  return EveryLane(usable) && (i == count || !EqualOrNan(y[i], 0.0));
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

// The functions below fail on a value outside their domain and on a result that is not a
// finite number (a NaN or infinite argument included).
inline bool Finite(double r) { return std::isfinite(r); }

inline bool ArcSine(double x, double& r) {
  if (!(x >= -1.0 && x <= 1.0)) return false;
  r = std::asin(x);
  return true;
}

inline bool ArcCosine(double x, double& r) {
  if (!(x >= -1.0 && x <= 1.0)) return false;
  r = std::acos(x);
  return true;
}

inline bool Inverse(double x, double& r) {
  if (EqualOrNan(x, 0.0)) return false;
  r = 1.0 / x;
  return Finite(r);
}

// A function of the repertoire applied case by case; a failing case fails the call.
template <class Function>
bool EachCase(const double* x, double* r, std::size_t n, Function function) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!function(i, x[i], r[i])) return false;
  }
  return true;
}

// r[i] = f(x[i]) for every case, then one test that every result is finite.
template <class Function>
bool FiniteResults(const double* x, double* r, std::size_t n, Function function) {
  bool finite = true;
  for (std::size_t i = 0; i < n; ++i) {
    r[i] = function(x[i]);
    finite = finite && Finite(r[i]);
  }
  return finite;
}

// The one-argument functions defined on every finite number: only a result that is not
// finite fails.
inline bool ApplyEveryCase(char symbol, const double* x, double* r, std::size_t n) {
  switch (symbol) {
    case 'S':
      return FiniteResults(x, r, n, [](double a) { return std::sin(a); });
    case 'C':
      return FiniteResults(x, r, n, [](double a) { return std::cos(a); });
    case 'N':
      return FiniteResults(x, r, n, [](double a) { return std::tan(a); });
    case 'H':
      return FiniteResults(x, r, n, [](double a) { return std::tanh(a); });
    case 'A':
      return FiniteResults(x, r, n, [](double a) { return std::atan(a); });
    case 'B':
      return FiniteResults(x, r, n, [](double a) { return std::fabs(a); });
    case 'U':
      return FiniteResults(x, r, n, [](double a) { return a * a; });
    case 'K':
      return FiniteResults(x, r, n, [](double a) { return a * a * a; });
    case '~':
      return FiniteResults(x, r, n, [](double a) { return -a; });
    default:
      return false;
  }
}

// The functions other than the four arithmetic ones, case by case.
inline bool ApplyCaseByCase(char symbol, const double* x, const double* y, double* r, std::size_t n) {
  const auto second = [&](std::size_t i) { return y[i]; };
  switch (symbol) {
    case '%':
      return EachCase(x, r, n, [&](std::size_t i, double a, double& v) { return Remainder(a, second(i), v); });
    case 'P':
      return EachCase(x, r, n, [&](std::size_t i, double a, double& v) { return Power(a, second(i), v); });
    case 'Q':
      return EachCase(x, r, n, [](std::size_t, double a, double& v) { return SquareRoot(a, v); });
    case 'F':
      for (std::size_t i = 0; i < n; ++i) r[i] = std::floor(x[i]);
      return true;
    case 'T':
      for (std::size_t i = 0; i < n; ++i) r[i] = std::ceil(x[i]);
      return true;
    case 'E':
      return EachCase(x, r, n, [](std::size_t, double a, double& v) { return Exponential(a, v); });
    case 'L':
      return EachCase(x, r, n, [](std::size_t, double a, double& v) { return Logarithm(a, v); });
    case 'I':
      return EachCase(x, r, n, [](std::size_t, double a, double& v) { return ArcSine(a, v); });
    case 'O':
      return EachCase(x, r, n, [](std::size_t, double a, double& v) { return ArcCosine(a, v); });
    case 'V':
      return EachCase(x, r, n, [](std::size_t, double a, double& v) { return Inverse(a, v); });
    default:
      return ApplyEveryCase(symbol, x, r, n);
  }
}

// r[i] = symbol(x[i], y[i]) for i < n, as ApplyFunction below. Cases (unless AnyCaseCount) is n
// known when compiling, used by the four arithmetic functions.
template <std::size_t Cases>
bool ApplyCases(char symbol, const double* x, const double* y, double* r, std::size_t n) {
  switch (symbol) {
    case '+':
      return ArithmeticCases<Cases>(x, y, r, n, [](auto a, auto b) { return a + b; });
    case '-':
      return ArithmeticCases<Cases>(x, y, r, n, [](auto a, auto b) { return a - b; });
    case '*':
      return ArithmeticCases<Cases>(x, y, r, n, [](auto a, auto b) { return a * b; });
    case '/':
      return EveryDivisorUsable<Cases>(y, n) && ArithmeticCases<Cases>(x, y, r, n, [](auto a, auto b) { return a / b; });
    default:
      return ApplyCaseByCase(symbol, x, y, r, n);
  }
}

}  // namespace detail

// r[i] = symbol(x[i], y[i]) for every case i (y is not read by a one-argument
// function). Returns false when the operation fails in any case, which marks the
// chromosome "E"; the values of a failing case are then meaningless. A symbol
// outside the repertoire fails.
inline bool ApplyFunction(char symbol, std::span<const double> x, std::span<const double> y, std::span<double> r) {
  assert(x.size() == r.size());
  assert(y.empty() || y.size() == r.size());
  return detail::ApplyCases<AnyCaseCount>(symbol, x.data(), y.data(), r.data(), r.size());
}

}  // namespace gep
