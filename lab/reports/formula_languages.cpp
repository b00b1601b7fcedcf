/*
 * Sends a program to one of two writers. LaTeX goes through Simplified, which folds any linear
 * scaling into the genes, forms one canonical GiNaC sum and writes it as text. C and Python go to
 * FaithfulProgram, and SimplifiedPython takes the simplified path in NumPy notation.
 */
#include "lab/reports/formula_languages.h"

#include <ginac/ginac.h>

#include <stdexcept>

#include "lab/reports/algebra.h"
#include "lab/reports/formula_text.h"
#include "lab/reports/scaled_genes.h"

namespace gep::lab {
namespace {

// Any exception from forming the sum is rethrown as std::domain_error carrying its message, so
// callers catch one type for every failure of the simplified form.
std::string Simplified(const ProgramTrees& program, Notation notation, const TerminalNames& names) {
  const std::vector<ExpressionTree> genes =
      program.scaling ? ScaledGenes(program.genes, *program.scaling) : program.genes;
  GiNaC::ex sum;
  try {
    sum = CanonicalSumOf(genes, names);
  } catch (const std::exception& failure) {
    throw std::domain_error(std::string("the algebra library could not form the sum: ") + failure.what());
  }
  return CanonicalText(sum, notation);
}

}  // namespace

std::optional<FormulaLanguage> FormulaLanguageOfName(std::string_view name) {
  if (name == "latex") return FormulaLanguage::Latex;
  if (name == "c") return FormulaLanguage::C;
  if (name == "python") return FormulaLanguage::Python;
  return std::nullopt;
}

std::string FormulaIn(const ProgramTrees& program, FormulaLanguage language, const TerminalNames& names) {
  switch (language) {
    case FormulaLanguage::Latex:
      return Simplified(program, Notation::Latex, names);
    case FormulaLanguage::C:
      return FaithfulProgram(program, CodeLanguage::C, names);
    case FormulaLanguage::Python:
      return FaithfulProgram(program, CodeLanguage::Python, names);
  }
  // Reached only for a value outside the three enumerators, and gives an empty string.
  return {};
}

std::string SimplifiedPython(const ProgramTrees& program, const TerminalNames& names) {
  return Simplified(program, Notation::Python, names);
}

}  // namespace gep::lab
