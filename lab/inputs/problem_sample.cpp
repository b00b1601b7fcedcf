/*
 * Draws a problem's rows. SampleProblemData seeds one pcg32 and, row after row, draws each
 * variable in its range and evaluates the truth there, keeping the row only when it has a value.
 * The same generator then feeds AddNoise, so the noise depends on how many numbers the rejected
 * rows used. Failures are thrown as UndefinedTruthError or NoiseOverflowError.
 */
#include "lab/inputs/problem_sample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

namespace gep::lab {

namespace {

constexpr std::int64_t MostDrawsPerRow = 100;

std::string ShortNumber(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The root mean square of the targets; over the largest one where their squares overflow.
double RootMeanSquare(const std::vector<double>& targets) {
  // The vector must not be empty: AddNoise returns before calling this on no targets.
  const auto count = static_cast<double>(targets.size());
  double squares = 0.0;
  for (const double target : targets) squares += target * target;
  // When the plain sum overflows, each target is divided by the largest magnitude, which is
  // nonzero here, so each square is at most 1. For example, 1e200 and -1e200 give a scaled sum of
  // 2 and an RMS of 1e200 x sqrt(2/2) = 1e200.
  if (std::isfinite(squares)) return std::sqrt(squares / count);
  double largest = 0.0;
  for (const double target : targets) largest = std::max(largest, std::abs(target));
  double scaled = 0.0;
  for (const double target : targets) scaled += (target / largest) * (target / largest);
  return largest * std::sqrt(scaled / count);
}

// Adds Gaussian noise of standard deviation noise x RMS(targets) to every target in turn.
void AddNoise(std::vector<double>& targets, double noise, pcg32& generator) {
  if (noise == 0.0 || targets.empty()) return;
  // The RMS is taken once, from the targets before any noise, so targets already made noisy do not
  // change later deviations.
  const double rms = RootMeanSquare(targets);
  const double deviation = noise * rms;
  for (double& target : targets) {
    target += deviation * StandardNormal(generator);
    if (!std::isfinite(target)) {
      throw NoiseOverflowError("noise of " + ShortNumber(noise) + " x the targets' RMS " + ShortNumber(rms) +
                               " draws targets beyond the largest double (about 1.8e308); a smaller noise");
    }
  }
}

}  // namespace

double UnitUniform(pcg32& generator) {
  const auto high = static_cast<std::uint64_t>(generator() >> 5);  // 27 bits
  const auto low = static_cast<std::uint64_t>(generator() >> 6);   // 26 bits
  return static_cast<double>((high << 26) | low) * 0x1p-53;
}

double StandardNormal(pcg32& generator) {
  const double radius = 1.0 - UnitUniform(generator);  // (0, 1]: its logarithm is finite
  const double angle = UnitUniform(generator);
  return std::sqrt(-2.0 * std::log(radius)) * std::cos(2.0 * std::numbers::pi * angle);
}

DataSet SampleProblemData(const SampleRecipe& recipe, const FormulaVariables& variables, const GiNaC::ex& truth,
                          const std::string& targetName) {
  pcg32 generator(recipe.seed);
  const std::size_t columns = recipe.variables.size();
  const auto rows = static_cast<std::size_t>(recipe.rows);
  DataSet data;
  data.variableNames = recipe.VariableNames();
  data.targetName = targetName;
  data.variables.assign(columns, {});
  for (std::vector<double>& column : data.variables) column.reserve(rows);
  data.targets.reserve(rows);
  std::vector<double> point(columns);
  // The bound counts draws over all rows, not per row: 50 rows allow 5000 draws, whether the
  // failures cluster or spread out.
  const std::int64_t mostDraws = MostDrawsPerRow * recipe.rows;
  std::int64_t draws = 0;
  std::int64_t overflows = 0;
  while (data.targets.size() < rows) {
    // The count is checked before a point is drawn, so exactly mostDraws points are evaluated
    // before the error.
    if (++draws > mostDraws) {
      const std::string rowsHad = std::to_string(data.targets.size()) + " of " + std::to_string(recipe.rows) +
                                  " rows had a value after " + std::to_string(mostDraws) + " draws";
      // Told by what most points lacked: a value beyond a double's range, or any value.
      if (2 * overflows > mostDraws) {
        // Overflow is blamed only when more than half of all draws overflowed; of 5000 draws, that
        // means 2501 or more.
        throw UndefinedTruthError("the truth overflows at most sampled points, beyond the largest double (about "
                                  "1.8e308): " + rowsHad + "; narrow the variables' ranges or rescale the truth");
      }
      throw UndefinedTruthError("the truth is undefined at most sampled points: " + rowsHad +
                                "; narrow the variables' ranges to where it is defined");
    }
    for (std::size_t c = 0; c < columns; ++c) {
      const SampledVariable& variable = recipe.variables[c];
      // The min keeps a rounding of low + span x u that lands just above high inside the range.
      point[c] = std::min(variable.low + (variable.high - variable.low) * UnitUniform(generator), variable.high);
    }
    const FormulaVariables::Value evaluated = variables.EvaluateAt(truth, point);
    // Only overflows are counted; undefined and complex points both lead to the undefined message.
    overflows += evaluated.lack == FormulaVariables::Lack::Overflow ? 1 : 0;
    const std::optional<double>& value = evaluated.value;
    // A point with no value is dropped whole, but it has still used one uniform number per column.
    if (!value) continue;
    for (std::size_t c = 0; c < columns; ++c) data.variables[c].push_back(point[c]);
    data.targets.push_back(*value);
  }
  AddNoise(data.targets, recipe.noise, generator);
  return data;
}

}  // namespace gep::lab
