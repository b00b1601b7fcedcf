#pragma once
// Point mutation: population positions drawn per generation; those in a head receive a
// different symbol.

#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/settings.h"

namespace gep {

// Mutates population position v (counted from 1 over the whole population): a head
// place receives a code drawn over every symbol until it differs from the code it holds;
// a tail place stays as it is and takes no draw.
void MutatePosition(const Settings& settings, std::span<std::int32_t> population, std::int32_t v,
                    RandomSource& random);

// Draws all `points` positions first, then mutates them in draw order.
void PointMutation(const Settings& settings, std::int32_t points, std::span<std::int32_t> population,
                   RandomSource& random);

}  // namespace gep
