#pragma once
// Whether a model is a problem's known law, as symbolic-regression benchmarks decide it:
// with the model's constants rounded, it differs from the law by a constant or is a
// nonzero constant multiple of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "genome/data_set.h"
#include "lab/inputs/formula_variables.h"

namespace GiNaC {
class ex;
}

namespace gep::lab {

// The variables' values at a row of `data`, in column order, as FormulaVariables::ValueAt
// takes them.
std::vector<double> RowValues(const DataSet& data, std::size_t row);

// The model with every float rounded as the benchmarks round it before the check: one
// below 1e-4 in size becomes 0, any other the nearest multiple of 1/1000, both exact
// rationals so that GiNaC's arithmetic on them stays exact (3.1416 -> 1571/500). Whole
// numbers and fractions stay as they are. Nothing when rounding leaves no formula (a
// division by a constant rounded to 0, a logarithm of 0).
std::optional<GiNaC::ex> RoundedModel(const GiNaC::ex& model);

// The law with every float as the decimal its double's shortest text writes, exactly
// (0.1 -> 1/10, 6.674e-11 -> 3337/50000000000000); as it stands where that leaves no formula.
GiNaC::ex ExactTruth(const GiNaC::ex& truth);

// Which of model - law and model / law may be constant.
struct ConstantChances {
  bool difference = true;
  bool ratio = true;
};

// The chances by the values at up to eight rows spread over `data`: either formula
// varying there beyond the error of evaluating it in 17 digits is not constant. Rows
// where a formula has no value are skipped, the ratio is taken only where the law is not
// 0, and fewer than two values reject nothing.
ConstantChances NumericChances(const GiNaC::ex& rounded, const GiNaC::ex& exactTruth,
                               const FormulaVariables& variables, const DataSet& data);

// Whether GiNaC shows model - law to be constant (where `tried.difference`) or
// model / law to be a nonzero constant (where `tried.ratio`), in CanonicalForm with the
// identities of real variables that GiNaC leaves alone applied: log(exp(u)) = u and the
// parity of cos, cosh, abs (even) and sin, tan, sinh, tanh, asin, atan (odd).
bool AlgebraShowsSolution(const GiNaC::ex& rounded, const GiNaC::ex& exactTruth, ConstantChances tried = {});

// The largest rounded model the algebra is tried on: GiNaC's normal form of a larger one
// can take very long, so it is judged no solution.
inline constexpr std::int64_t LargestJudgedModel = 1000;

// Whether `model` (unrounded) is the law `truth` (both parsed by `variables`): the model
// rounded (RoundedModel) against the law made exact (ExactTruth), rejected first by
// NumericChances on rows of `data`, then shown by AlgebraShowsSolution. A constant model
// is no solution of a law that varies; a model that passes the numeric test but whose
// constancy GiNaC cannot show (it does not reduce sin(x)^2 + cos(x)^2), or whose rounded
// form has more than LargestJudgedModel nodes, is judged no solution.
bool IsSymbolicSolution(const GiNaC::ex& model, const GiNaC::ex& truth, const FormulaVariables& variables,
                        const DataSet& data);

}  // namespace gep::lab
