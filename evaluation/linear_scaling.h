#pragma once
// Linear scaling of a program: its output f in each row replaced by a + b*f, with a and b
// the least-squares line through the points (f, target) of the rows. The program then
// only has to find the shape of the target; its offset and scale come for free.

#include <span>

namespace gep {

struct LinearScaling {
  double intercept = 0.0;  // a
  double slope = 1.0;      // b

  double Apply(double output) const { return intercept + slope * output; }
  bool operator==(const LinearScaling&) const = default;
};

// The closed-form least-squares a and b for outputs f and targets y over the rows:
// b = cov(f, y) / var(f), a = mean(y) - b*mean(f), each sum taken about the means (two
// passes, so that large offsets lose no digits). An output that is the same in every row
// gets b = 0 and a = mean(y): the best constant. An output that is not finite in some row,
// or whose spread a double cannot hold (var(f) overflowing, or underflowing to 0),
// gives a non-finite a or b.
LinearScaling FitLinearScaling(std::span<const double> outputs, std::span<const double> targets);

// Whether a and b are finite numbers, so that a + b*f scores.
bool IsUsable(const LinearScaling& scaling);

// a + b*f for each output, into `scaled` (of the same size).
void ApplyLinearScaling(const LinearScaling& scaling, std::span<const double> outputs, std::span<double> scaled);

}  // namespace gep
