#pragma once
// One generation's whole evaluation: parse trees, the ten fitness cases, fitness.

#include <cstdint>
#include <span>

#include "evaluation/fitness.h"
#include "evaluation/gene_value_cache.h"

namespace gep {

// Builds the level grids into `parseTree`, evaluates the ten fitness cases in order
// and computes the generation's fitness statistics. Every working buffer but the
// fitnesses and viabilities is released on the way. `known` carries the values of
// genes from one generation to the next (a run keeps one for all its generations).
GenerationStats EvaluatePopulation(std::span<const std::int32_t> numeric, std::span<const char> symbolic,
                                   std::span<char> parseTree, GeneValueCache& known);

}  // namespace gep
