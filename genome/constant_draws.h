#pragma once
// The draws of a gene's numeric constants and of its constant domain. A constant is
// drawn uniformly in its range, or among the whole numbers of the range when whole
// constants are asked for; an index of the domain names one of the gene's constants.
// Every draw is made from the run's RandomSource, so a seed fixes them all.

#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "genome/random_source.h"

namespace gep {

// The range a gene's constants are drawn from: low < high.
struct ConstantRange {
  double low = -10.0;
  double high = 10.0;
  bool whole = false;  // whole numbers only

  bool operator==(const ConstantRange&) const = default;

  // The whole numbers of the range: its least and greatest (least > greatest when the
  // range holds none).
  double LeastWhole() const { return std::ceil(low); }
  double GreatestWhole() const { return std::floor(high); }
};

// A fraction in [0, 1) of 30 bits, from two raw values, the first the high bits.
inline double DrawFraction(RandomSource& random) {
  const auto high = static_cast<std::uint32_t>(random.Rand());
  const auto low = static_cast<std::uint32_t>(random.Rand());
  return static_cast<double>(high << 15 | low) / 1073741824.0;
}

// One constant of `range`. A real constant: low + fraction x (high - low), which stays
// below high. A whole one: one of the range's whole numbers with equal chances (a
// range of up to 2^31 whole numbers). Throws std::domain_error for a range that holds
// no whole number.
inline double DrawConstant(RandomSource& random, const ConstantRange& range) {
  if (!range.whole) return range.low + DrawFraction(random) * (range.high - range.low);
  const double least = range.LeastWhole();
  const double span = range.GreatestWhole() - least;
  if (!(span >= 0.0) || span > 2147483646.0) throw std::domain_error("no usable whole number in the constant range");
  return least + static_cast<double>(random.RandomInt(0, static_cast<std::int32_t>(span)));
}

// Every place of `constants` a new constant, in order.
inline void DrawConstants(RandomSource& random, const ConstantRange& range, std::span<double> constants) {
  for (double& constant : constants) constant = DrawConstant(random, range);
}

// Every place of `domain` an index of one of `constantCount` constants, in order.
inline void DrawDomainIndices(RandomSource& random, std::int32_t constantCount, std::span<std::int32_t> domain) {
  random.FillRandomInts(0, constantCount - 1, domain);
}

}  // namespace gep
