#pragma once
// One generation's reproduction: selection, then the seven operators in their order.

#include <cstdint>
#include <span>

#include "evaluation/fitness.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace gep {

// An operator whose count is 0 is left out: it requests no buffer and draws nothing.
// The population is rewritten in place.
void Reproduce(const Settings& settings, const SymbolSet& symbols, const OperatorCounts& counts,
               const GenerationStats& stats, std::span<std::int32_t> population, RandomSource& random);

}  // namespace gep
