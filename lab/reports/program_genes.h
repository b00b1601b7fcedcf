#pragma once
// A chromosome as the report lists it, read back as its genes' expression trees.

#include <string_view>
#include <vector>

#include "genome/settings.h"
#include "lab/reports/k_expression.h"

namespace gep::lab {

// Each gene of `program` (its codes, followed for a run with constants by its genes'
// domains and constants as the listing writes them) as an expression tree, each constant
// leaf holding its constant. Throws std::invalid_argument for a text that is no chromosome
// of these settings.
std::vector<ExpressionTree> GenesOfProgram(const Settings& settings, std::string_view program);

}  // namespace gep::lab
