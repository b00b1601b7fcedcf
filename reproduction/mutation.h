#pragma once
// Point mutation: population positions drawn per generation; each receives a different
// symbol, of those its place may hold.

#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace gep {

// Mutates population position v (counted from 1 over the whole population): a head
// place receives a code drawn over every symbol until it differs from the code it holds,
// a tail place one drawn over the terminals until it differs; with one terminal a tail
// place stays as it is and takes no draw (genome/draw_rules.h).
void MutatePosition(const Settings& settings, const SymbolSet& symbols, std::span<std::int32_t> population,
                    std::int32_t v, RandomSource& random);

// Draws all `points` positions first, then mutates them in draw order.
void PointMutation(const Settings& settings, const SymbolSet& symbols, std::int32_t points,
                   std::span<std::int32_t> population, RandomSource& random);

}  // namespace gep
