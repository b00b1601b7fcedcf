#pragma once
// A program written as code that computes what the run's evaluator computes: each
// function of the repertoire through a helper that fails as the evaluator fails (a
// division by zero, a logarithm of zero or less, an overflow...), with NaN where the
// evaluator has no value, so that the code agrees with `gep-lab predict` on every input.

#include <optional>
#include <string>
#include <vector>

#include "evaluation/linear_scaling.h"
#include "lab/reports/k_expression.h"

namespace gep::lab {

enum class CodeLanguage { C, Python };

// A program as its run computes it: the sum of its genes, then a + b*sum for a run with
// linear scaling.
struct ProgramTrees {
  std::vector<ExpressionTree> genes;
  std::optional<LinearScaling> scaling;
};

// The program as a function `model` of its variables: in C, helpers and
// `double model(double a, ...)` for <math.h>; in Python, helpers and `def model(a, ...)`
// for NumPy (import numpy as np), each variable a number or an array. The variables are
// the values of `names` in terminal order, or, without names, the terminals the genes
// read (a when none). Every number is written so that it reads back as the same double.
std::string FaithfulProgram(const ProgramTrees& program, CodeLanguage language, const TerminalNames& names);

}  // namespace gep::lab
