#pragma once
// The run's comparison rule for doubles: when an operand is NaN, the tests equal,
// less than and less than or equal succeed (and their negations fail). The IEEE
// operators > and >= already fail on NaN and are used as they are.

#include <cmath>
#include <limits>

namespace gep {

inline bool Unordered(double x, double y) { return std::isnan(x) || std::isnan(y); }
inline bool EqualOrNan(double x, double y) { return x == y || Unordered(x, y); }
inline bool LessOrNan(double x, double y) { return x < y || Unordered(x, y); }
inline bool LessEqualOrNan(double x, double y) { return x <= y || Unordered(x, y); }

// Overflow test of a result: equal to HugeValue (positive infinity), or NaN, which
// counts as equal. Written as one comparison, which the case loops vectorise.
inline bool IsOverflow(double v) { return !(v < std::numeric_limits<double>::infinity()); }

// Whether some value so far overflowed, carried through a loop over values as a double
// (1.0 once one did) rather than a flag: the compiler vectorises this select, not a flag.
inline double NoteOverflow(double seen, double v) { return v < std::numeric_limits<double>::infinity() ? seen : 1.0; }

// A whole number: fmod(v, 1.0) equals 0 (so a NaN remainder counts as whole).
inline bool IsWholeNumber(double v) { return EqualOrNan(std::fmod(v, 1.0), 0.0); }

}  // namespace gep
