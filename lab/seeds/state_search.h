#pragma once
// Searches a range of generator states, on several threads, for those that generate a
// given population.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "genome/settings.h"
#include "genome/symbols.h"
#include "lab/inputs/seed_arguments.h"

namespace gep::lab {

// Called now and then, on the calling thread, with the number of states tested so far.
using SearchProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The searches below look for runs listed in a report, and a report lists runs of one
// variable, lettered by the settings' terminal: their symbols are those of one terminal.
SymbolSet ListedRunSymbols(const Settings& settings);

// Every state s of `states` such that GeneratePopulation, started with the generator in
// state s and called `discarded` + 1 times, fills exactly `population` (chromosome after
// chromosome) on its last call, in increasing order. `jobs` threads share the range in
// chunks; the result does not depend on their number.
std::vector<std::uint32_t> FindGeneratingStates(const Settings& settings, std::span<const std::int32_t> population,
                                                SeedRange states, unsigned jobs,
                                                const SearchProgress& progress = {}, std::int32_t discarded = 0);

// The state in which generating `count` populations one after another from `state`
// leaves the generator.
std::uint32_t StateAfterPopulations(const Settings& settings, std::uint32_t state, std::int32_t count);

// True when GeneratePopulation started in `state` fills exactly `population`.
bool GeneratesPopulation(const Settings& settings, std::uint32_t state, std::span<const std::int32_t> population);

}  // namespace gep::lab
