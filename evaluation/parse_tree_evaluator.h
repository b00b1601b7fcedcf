#pragma once
// Evaluates every gene's level grid for the fitness cases and marks invalid chromosomes.

#include <cstdint>
#include <span>

#include "genome/allocation.h"

namespace gep {

inline constexpr char ViableMark = 'T';
inline constexpr char InvalidMark = 'E';

// The evaluator's results for one generation.
struct EvaluationResults {
  Buffer<double> model;  // pResultadosModelo: gene value at (c * 7 + g) * 10 + case
  Buffer<char> marks;    // pResultadosSimbolicos: "T" or "E" per chromosome
};

// Allocates both result buffers and marks every chromosome "T", except those whose
// first grid cell is empty, which are "E" from the start.
EvaluationResults PrepareEvaluation(std::span<const char> parseTree);

// One fitness case: puts the case's value of a into every "a" cell, then evaluates
// every chromosome still marked "T", gene by gene, bottom-up.
void EvaluateParseTree(std::int32_t caseIndex, std::span<const char> parseTree,
                       std::span<double> parseTreeNumerica, EvaluationResults& results);

// The result of one operation, or false when the operation marks the chromosome "E".
bool ApplyOperation(char symbol, double x, double y, double& result);

}  // namespace gep
