#pragma once
// One generation's reproduction: selection, then the seven operators in their order.

#include <cstdint>
#include <span>

#include "evaluation/fitness.h"
#include "genome/random_source.h"

namespace gep {

void Reproduce(const GenerationStats& stats, std::span<std::int32_t> numeric, RandomSource& random);

}  // namespace gep
