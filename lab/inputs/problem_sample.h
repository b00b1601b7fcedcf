#pragma once
// The rows a problem file's [sample] table draws from its known law. Every number comes
// from PCG32 seeded with the sample's seed, through transforms written here over its plain
// 32-bit values, so that a problem gives the same bytes on every compiler and build:
//  - a uniform number on [0, 1): two values, their top 27 and 26 bits as one 53-bit
//    fraction; a variable on [LOW, HIGH] is LOW + (HIGH - LOW) x that, at most HIGH;
//  - a row draws its variables in column order; a row where the truth has no value
//    (FormulaVariables::ValueAt) is drawn anew, and more than 100 x rows draws in all
//    refuse the problem;
//  - with noise, once every row is drawn, each target in turn gains
//    noise x RMS(targets) x a standard normal number by Box-Muller
//    (sqrt(-2 ln(1 - u1)) x cos(2 pi u2), one per two uniform numbers).

#include <cstdint>
#include <pcg_random.hpp>
#include <stdexcept>
#include <string>

#include "genome/data_set.h"
#include "lab/inputs/formula_variables.h"
#include "lab/inputs/sample_table.h"

namespace gep::lab {

// The truth had no value at too many of the points drawn; the message says overflow
// where most points had a value beyond a double's range.
class UndefinedTruthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The noise drew a target beyond the range of a double.
class NoiseOverflowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A uniform number on [0, 1) with 53 random bits.
double UnitUniform(pcg32& generator);

// A standard normal number (Box-Muller, the cosine branch).
double StandardNormal(pcg32& generator);

// The rows of `recipe`: its variables in its order, then the target `targetName`, the
// value of `truth` (parsed over `variables`, whose names are the recipe's) at each row.
// Throws UndefinedTruthError past 100 x rows draws, NoiseOverflowError for noise that draws
// a target that is not finite.
DataSet SampleProblemData(const SampleRecipe& recipe, const FormulaVariables& variables, const GiNaC::ex& truth,
                          const std::string& targetName);

}  // namespace gep::lab
