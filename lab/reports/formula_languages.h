#pragma once
// A program's formula written for pasting elsewhere: as LaTeX, as a C expression or as a
// Python (NumPy) expression, each variable by its letter.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/reports/k_expression.h"

namespace gep::lab {

enum class FormulaLanguage { Latex, C, Python };

// "latex", "c" or "python"; nothing for another name.
std::optional<FormulaLanguage> FormulaLanguageOfName(std::string_view name);

// The simplified sum of the genes (the form `show` prints as simplified) in `language`:
// LaTeX and C by GiNaC's printers, Python with NumPy's functions (as np.sin, np.pi...),
// whole and rational numbers exact. C reads <math.h> (fmod for rem, M_PI for pi).
// Throws std::domain_error when the sum has no such form (GiNaC cannot form it).
std::string FormulaIn(const std::vector<ExpressionTree>& genes, FormulaLanguage language,
                      const TerminalNames& names = {});

}  // namespace gep::lab
