#pragma once
// The verdict on a run's model as symbolic-regression benchmarks judge it: its R^2 on the
// held-out rows, its size, and whether it is the known law (a symbolic solution) or fits
// the held-out rows nearly exactly (an accuracy solution).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "genome/run_setup.h"

namespace gep::lab {

// The formula of a run's best program in GiNaC's notation over the data's column names
// (setup.data.variableNames): the sum of its genes, each constant leaf written as the
// shortest decimal text that reads back as its double, and under linear scaling
// a + b*(sum of the genes) with a and b fitted on setup.data as the run fits them (the
// plain sum when the program has no value at some training row, as the run then has
// no a and b). Read back with FormulaVariables::Parse it has the program's values.
// `program` is the best program's codes followed by its constants (bestProgram +
// bestConstants). Floor, ceiling and remainder are written floor(x), ceil(x) and
// rem(x,y), which GiNaC's reader does not know: such a formula does not parse back.
// Throws std::invalid_argument for a text that is no chromosome of these settings.
std::string ModelFormula(const RunSetup& setup, std::string_view program);

struct ModelVerdict {
  std::optional<double> testR2;   // R^2 on setup.heldOut (none: no held-out rows or undefined somewhere)
  std::int64_t size = 0;          // nodes of the simplified formula
  bool symbolicSolution = false;
  bool accuracySolution = false;  // testR2 > 0.999

  bool operator==(const ModelVerdict&) const = default;
};

// The verdict on `modelFormula` (ModelFormula's text, or any model in GiNaC's notation
// over the data's variables) against `truth`, the problem's known law ("": none, so no
// symbolic solution).
//
// Size: the nodes of the model's simplest form (SimplestSize, canonical_forms.h): the
// fewest among the model as written, GiNaC's normal form of it and the normal form of its
// expansion, counted in preorder as the benchmarks count a formula's expression tree:
// every variable, number, sum, product, power and function is one node, an n-ary sum or
// product one node whatever its number of terms; a factor -1 is not counted (x - y is 3
// nodes), so that the size is the same wherever GiNaC puts a sign. A model of more than
// 1000 nodes as written counts as written.
//
// Symbolic solution (IsSymbolicSolution, symbolic_solution.h): the model with its floats
// rounded (below 1e-4 in size to 0, the others to 3 decimals, as exact rationals) differs
// from the truth by a constant, or is a nonzero constant multiple of it, as GiNaC shows
// it; a constant model is no solution of a truth that varies. Rows of setup.data first
// reject numerically a model whose difference from and ratio to the truth both vary; a
// model whose constancy GiNaC cannot show, or of more than 1000 nodes once rounded, is
// judged no solution.
//
// Throws FormulaError when the model or the truth does not parse over the data's
// variables. GiNaC counts its expressions' references without atomic operations, so the
// verdicts are worked out on one thread at a time.
ModelVerdict JudgeModel(const std::string& modelFormula, const std::string& truth, const RunSetup& setup);

}  // namespace gep::lab
