#pragma once
// A program's formula written for pasting elsewhere: as LaTeX (its simplified form, for
// reading), or as C or Python code that computes what the run computes (its faithful
// form), each variable by its name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/reports/faithful_formulas.h"
#include "lab/reports/k_expression.h"

namespace gep::lab {

enum class FormulaLanguage { Latex, C, Python };

// "latex", "c" or "python"; nothing for another name.
std::optional<FormulaLanguage> FormulaLanguageOfName(std::string_view name);

// The program in `language`. LaTeX: the simplified form (the one `show` prints), which
// may differ from the program where the program has no value (x/x is 1). C and Python:
// the faithful form (FaithfulProgram), equal to the run's values on every input, NaN
// where the run has none. The text is the same in every process. Throws
// std::domain_error when the program has no simplified form (GiNaC cannot form it).
std::string FormulaIn(const ProgramTrees& program, FormulaLanguage language, const TerminalNames& names = {});

// The simplified form as a NumPy expression (np.sin, np.pi, ...), whole and rational
// numbers exact: for a computer-algebra system to read. Throws as FormulaIn.
std::string SimplifiedPython(const ProgramTrees& program, const TerminalNames& names = {});

}  // namespace gep::lab
