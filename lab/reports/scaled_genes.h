#pragma once
// The formula of a program with linear scaling, a + b*(sum of the genes), as genes whose
// plain sum it is, so that every writer of a sum of genes (GiNaC's canonical form, the
// LaTeX, C and Python forms) writes the scaled program as it writes any other.

#include <vector>

#include "evaluation/linear_scaling.h"
#include "lab/reports/k_expression.h"

namespace gep::lab {

// Each gene as b*gene (a product whose left operand is the constant b), then the constant
// a as a gene of its own; each constant a constant terminal '?' holding its value.
std::vector<ExpressionTree> ScaledGenes(const std::vector<ExpressionTree>& genes, const LinearScaling& scaling);

}  // namespace gep::lab
