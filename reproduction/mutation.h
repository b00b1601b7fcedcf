#pragma once
// Point mutation: 100 population positions drawn per generation; those in a head
// receive a different symbol.

#include <cstdint>
#include <span>

#include "genome/random_source.h"

namespace gep {

// True when place r of a chromosome lies in the head of its gene.
constexpr bool IsHeadPlace(std::int32_t r) { return r % 13 <= 5; }

// Mutates population position v (counted from 1 over the whole population): a head
// place receives a code 1 ... 5 drawn until it differs from the code it holds.
void MutatePosition(std::span<std::int32_t> numeric, std::int32_t v, RandomSource& random);

void PointMutation(std::span<std::int32_t> numeric, RandomSource& random);

}  // namespace gep
