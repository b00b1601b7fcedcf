#include "lab/seed_finder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "lab/generator_states.h"
#include "lab/run_replay.h"

namespace gep::lab {
namespace {

// A chain of discarded populations longer than this is not followed: each link is a
// whole population with every fitness 0, and already a few in a row are rare.
constexpr std::int32_t MostDiscardedPopulations = 64;

// The share of raw values that a draw over 1 ... hi accepts (its digit band is the
// last digit for hi <= 9, the last two digits up to 99).
double AcceptedShare(std::int32_t hi) { return hi <= 9 ? hi / 10.0 : hi / 100.0; }

class SeedCollector {
 public:
  SeedCollector(const Settings& settings, const ListedRun& run)
      : settings_(settings), run_(run), window_(PopulationStepWindow(settings)) {}

  // `state` generates the listed population: it is a seed if its run is the listed
  // one, and so is every state whose discarded populations lead to it.
  void CollectFrom(std::uint32_t state) {
    if (!tried_.insert(state).second || !ReproducesRun(settings_, state, run_)) return;
    found_.insert(FoundSeed{state, 0});
    CollectBefore(state, 1);
  }

  std::vector<FoundSeed> Found() const { return {found_.begin(), found_.end()}; }
  bool FoundAny() const { return !found_.empty(); }

 private:
  // The states from which one population leads exactly to `state`, a seed that
  // discarded `discarded` - 1 populations: when that population is discarded (every
  // fitness 0), their runs go on as the run of `state` does.
  void CollectBefore(std::uint32_t state, std::int32_t discarded) {
    if (discarded > MostDiscardedPopulations) return;
    std::uint32_t before = StateBefore(state, window_.fewest);
    for (std::uint64_t steps = window_.fewest; steps <= window_.most; ++steps, before = PreviousState(before)) {
      if (StateAfterPopulations(settings_, before, 1) != state) continue;
      if (!ReproducesRun(settings_, before, run_)) continue;
      found_.insert(FoundSeed{before, discarded});
      CollectBefore(before, discarded + 1);
    }
  }

  struct BySeed {
    bool operator()(const FoundSeed& a, const FoundSeed& b) const { return a.seed < b.seed; }
  };

  const Settings& settings_;
  const ListedRun& run_;
  StepWindow window_;
  std::set<std::uint32_t> tried_;
  std::set<FoundSeed, BySeed> found_;
};

}  // namespace

StepWindow PopulationStepWindow(const Settings& settings) {
  const double blocks = static_cast<double>(settings.populationSize) * settings.geneCount;
  const std::int32_t functions = settings.Symbols().FunctionCount();
  const double meanSteps =
      blocks * (1.0 / AcceptedShare(functions) + (settings.headLength - 1) / AcceptedShare(functions + 1));
  StepWindow window;
  window.fewest = static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(settings.headLength);
  window.most = static_cast<std::uint64_t>(std::ceil(2.0 * meanSteps));
  return window;
}

bool ReproducesRun(const Settings& settings, std::uint32_t seed, const ListedRun& run) {
  const std::string replayed = ReplayReport(settings, seed).run;
  return run.complete ? replayed == run.text : replayed.starts_with(run.text);
}

std::vector<FoundSeed> FindSeeds(const Settings& settings, const ListedRun& run, SeedRange seeds, unsigned jobs,
                                 std::int32_t mostDiscarded, const SearchProgress& progress) {
  SeedCollector collector(settings, run);
  for (std::int32_t discarded = 0; discarded <= mostDiscarded; ++discarded) {
    const auto states = FindGeneratingStates(settings, run.firstPopulation, seeds, jobs, progress, discarded);
    for (const std::uint32_t seed : states) {
      const std::uint32_t listed = StateAfterPopulations(settings, seed, discarded);
      collector.CollectFrom(listed);
      collector.CollectFrom(TwinState(listed));
    }
    if (collector.FoundAny()) break;
  }
  return collector.Found();
}

}  // namespace gep::lab
