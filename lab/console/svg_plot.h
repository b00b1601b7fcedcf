#pragma once
// The course of a run as an SVG line chart: best and average fitness per generation.
// Written directly as SVG text: the chart is small and fixed in form, and the same
// data always gives the same bytes.

#include <span>
#include <string>
#include <string_view>

namespace gep::lab {

struct FitnessSeries {
  std::span<const double> best;     // per generation 0, 1, ...
  std::span<const double> average;  // as many values as best
};

// A complete SVG document with axes, tick labels, axis titles, a legend and `title`:
// fitness from 0 to `maximumFitness` (positive), generations from 0 to the last one.
std::string FitnessChartSvg(const FitnessSeries& series, double maximumFitness, std::string_view title);

}  // namespace gep::lab
