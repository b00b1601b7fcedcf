#pragma once
// Two fitness cases held as one value of a GCC/clang vector type, so that the arithmetic
// functions work on two cases per instruction whatever the compiler makes of the loop
// around them (an SSE2 or NEON register, or a pair of scalars on a target without
// either). Each lane is computed exactly as the scalar operation computes it.

#include <cstddef>
#include <cstring>

namespace gep {

// The loops over the fitness cases take their number as a template argument:
// AnyCaseCount reads it at run time, while a count fixed when compiling (that of gep's
// own ten cases, UnrolledCaseCount) lets the compiler unroll every loop.
inline constexpr std::size_t AnyCaseCount = 0;
inline constexpr std::size_t UnrolledCaseCount = 10;

template <std::size_t Cases>
constexpr std::size_t CaseCountOf(std::size_t count) {
  return Cases == AnyCaseCount ? count : Cases;
}

using CasePair = double __attribute__((vector_size(2 * sizeof(double))));

// A comparison of pairs: all bits set in each lane where it holds, none where it fails.
using CasePairMask = decltype(CasePair{} < CasePair{});

inline constexpr CasePairMask EveryLaneSet = ~CasePairMask{};

inline CasePair LoadPair(const double* values) {
  CasePair pair;
  std::memcpy(&pair, values, sizeof pair);
  return pair;
}

inline void StorePair(double* values, CasePair pair) { std::memcpy(values, &pair, sizeof pair); }

inline bool EveryLane(CasePairMask mask) { return (mask[0] & mask[1]) != 0; }

}  // namespace gep
