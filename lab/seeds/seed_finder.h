#pragma once
// Finds the seeds whose run is a run listed in a report. Only seeds whose replay
// reproduces the listed run byte for byte are returned, so a wrong seed is never given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "genome/run_setup.h"
#include "lab/inputs/seed_arguments.h"
#include "lab/seeds/state_search.h"

namespace gep::lab {

// A run as a report lists it.
struct ListedRun {
  std::vector<std::int32_t> firstPopulation;  // generation 0's codes, chromosome after chromosome
  std::string text;                           // everything after the header, line ends as "\n"
  bool complete = true;                       // false: the report was cut off at a line end within the run
};

struct FoundSeed {
  std::uint32_t seed = 0;
  // Populations that the run generated and discarded (every fitness 0) before the
  // listed generation 0.
  std::int32_t discardedPopulations = 0;

  bool operator==(const FoundSeed&) const = default;
};

// The replay that came closest to the listed run when none reproduces it: its seed and
// how many bytes of the run's text it repeats before it differs.
struct ClosestReplay {
  std::uint32_t seed = 0;
  std::size_t agreedBytes = 0;
};

// Every seed whose run reproduces `run`, in increasing order. The seeds of `seeds` are
// tested, those whose first `mostDiscarded` populations may have been discarded too
// (fewer discarded first: a search stops after the first count that finds a seed); from
// each state found to generate the listed generation 0, its twin 2^31 apart (they draw
// the same values) and the states from which discarded populations lead to either
// are tested as well. Searching 0 ... 2^31 - 1 with none discarded thus finds every seed.
// `closest`, when given, receives the closest replay of a state that generates the listed
// generation 0 (none when no state does).
std::vector<FoundSeed> FindSeeds(const RunSetup& setup, const ListedRun& run, SeedRange seeds, unsigned jobs,
                                 std::int32_t mostDiscarded, const SearchProgress& progress = {},
                                 std::optional<ClosestReplay>* closest = nullptr);

// True when the run of `seed` is `run`: the same text, or for a run cut off, the same
// text as far as the report goes.
bool ReproducesRun(const RunSetup& setup, std::uint32_t seed, const ListedRun& run);

// The generator steps that generating one population may take, as the search for
// discarded populations steps back over them: the mean 20 standard deviations either
// side (at least one step for each draw), which no population leaves in practice.
struct StepWindow {
  std::uint64_t fewest = 0;
  std::uint64_t most = 0;
};
StepWindow PopulationStepWindow(const Settings& settings);

}  // namespace gep::lab
