#pragma once
// Fills the whole population with random, structurally valid genes.

#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace gep {

// Fills `codes` (the population, chromosome-major) gene block by gene block, in batches
// of one block per chromosome's worth of the population: every root a function, the
// rest of the head any symbol of `symbols`, the tail its terminals (genome/draw_rules.h).
// Requests its two block buffers, pBlocoNumerico and pBlocoSimbolico, for the call.
void GeneratePopulation(const Settings& settings, const SymbolSet& symbols, RandomSource& random,
                        std::span<std::int32_t> codes);

}  // namespace gep
