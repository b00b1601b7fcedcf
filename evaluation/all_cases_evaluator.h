#pragma once
// The ten fitness cases of a generation in one sweep over the level grids.

#include <span>

#include "evaluation/gene_value_cache.h"
#include "evaluation/parse_tree_builder.h"
#include "evaluation/parse_tree_evaluator.h"

namespace gep {

// Leaves in `results` exactly what EvaluateParseTree leaves after cases 0 ... 9 in
// order, on grids as BuildParseTree left them: the same marks, and the same entries of
// pResultadosModelo for every chromosome, including the entries stored before a
// chromosome turned "E". The structure of a grid alone decides which cells its walk
// visits, so each gene is walked once and every visited function is computed for all
// ten cases together; a case that fails makes the chromosome "E" from that case and
// that gene on, as if it had stopped there. pParseTreeNumerica is only read: cells
// that the walk never computes keep their built value, as in the case-by-case walk.
// A gene whose signature (from the builder) is in `known` takes its values from there
// without a walk; every walked gene whose values depend on its symbols alone is added.
void EvaluateAllFitnessCases(std::span<const char> parseTree, std::span<const double> parseTreeNumerica,
                             std::span<const GeneSignature> signatures, GeneValueCache& known,
                             EvaluationResults& results);

}  // namespace gep
