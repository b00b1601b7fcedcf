#pragma once
// One generation's reproduction: selection, then the seven operators in their order,
// then, for a run with constants, the four operators of the genes' constants.

#include <cstdint>
#include <span>

#include "evaluation/fitness.h"
#include "genome/population.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"

namespace gep {

// An operator whose count is 0 is left out: it requests no buffer and draws nothing.
// Selection (the roulette, or tournaments when counts.tournamentEntrants is above 0) hands
// the population a new buffer (see TakeSelected).
void Reproduce(const Settings& settings, const SymbolSet& symbols, const OperatorCounts& counts,
               const GenerationStats& stats, Population& population, RandomSource& random);

}  // namespace gep
