#include "lab/seeds/seed_finder.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "lab/batches/run_replay.h"
#include "lab/seeds/generator_states.h"

namespace gep::lab {
namespace {

// A chain of discarded populations longer than this is not followed: each link is a
// whole population with every fitness 0, and already a few in a row are rare.
constexpr std::int32_t MostDiscardedPopulations = 64;

// How far, in standard deviations of the steps that one population takes, the window
// of steps looked at reaches either side of their mean. A population 20 standard
// deviations off the mean is far less likely than 10^-50.
constexpr double WindowDeviations = 20.0;

// The share of raw values that a draw over 1 ... hi accepts (its digit band is the
// last digit for hi <= 9, the last two digits up to 99).
double AcceptedShare(std::int32_t hi) { return hi <= 9 ? hi / 10.0 : hi / 100.0; }

// Most states that generate a population lie in one stretch of the generator's
// sequence: a state whose first raw values are all rejected by the first draw draws
// what the state after it draws. The stretch is followed this far either way.
constexpr std::int32_t LongestStretch = 256;

class SeedCollector {
 public:
  SeedCollector(const RunSetup& setup, const ListedRun& run)
      : setup_(setup), settings_(setup.settings), run_(run), window_(PopulationStepWindow(setup.settings)) {}

  // `state` generates the listed population, and so does every state of its stretch:
  // each is a seed if its run is the listed one, and so is every state whose
  // discarded populations lead to one of them.
  void CollectFrom(std::uint32_t state) {
    if (tried_.contains(state)) return;
    std::set<std::uint32_t> seeds;
    for (const std::uint32_t member : Stretch(state)) {
      tried_.insert(member);
      tried_.insert(TwinState(member));
      if (Reproduces(member)) seeds.insert(member);
    }
    for (const std::uint32_t seed : seeds) Add(seed, 0);
    for (std::int32_t discarded = 1; !seeds.empty() && discarded <= MostDiscardedPopulations; ++discarded) {
      seeds = SeedsBefore(seeds);
      for (const std::uint32_t seed : seeds) Add(seed, discarded);
    }
  }

  std::vector<FoundSeed> Found() const { return {found_.begin(), found_.end()}; }
  bool FoundAny() const { return !found_.empty(); }
  const std::optional<ClosestReplay>& Closest() const { return closest_; }

 private:
  // Whether the run of `state` is the listed one; the closest replay is kept.
  bool Reproduces(std::uint32_t state) {
    const std::string replayed = ReplayReport(setup_, state).run;
    const std::string& text = run_.text;
    const auto [differs, ignored] = std::mismatch(text.begin(), text.end(), replayed.begin(), replayed.end());
    const auto agreed = static_cast<std::size_t>(differs - text.begin());
    if (!closest_ || agreed > closest_->agreedBytes) closest_ = ClosestReplay{state, agreed};
    return run_.complete ? replayed == text : replayed.starts_with(text);
  }

  // The states next to `state` in the generator's sequence that generate the same
  // population, `state` included.
  std::vector<std::uint32_t> Stretch(std::uint32_t state) {
    std::vector<std::int32_t> population(static_cast<std::size_t>(settings_.PopulationCodes()));
    RandomSource random(state);
    GeneratePopulation(settings_, ListedRunSymbols(settings_), random, population);
    std::vector<std::uint32_t> members = {state};
    std::uint32_t before = PreviousState(state);
    for (std::int32_t i = 0; i < LongestStretch && GeneratesPopulation(settings_, before, population); ++i) {
      members.push_back(before);
      before = PreviousState(before);
    }
    RandomSource after(state);
    for (std::int32_t i = 0; i < LongestStretch; ++i) {
      after.Rand();
      if (!GeneratesPopulation(settings_, after.State(), population)) break;
      members.push_back(after.State());
    }
    return members;
  }

  // The seeds from which one population, discarded (every fitness 0), leads exactly to
  // one of `seeds`: their runs go on as the runs of `seeds` do.
  std::set<std::uint32_t> SeedsBefore(const std::set<std::uint32_t>& seeds) {
    std::set<std::uint32_t> found;
    for (const std::uint32_t seed : seeds) {
      std::uint32_t before = StateBefore(seed, window_.fewest);
      for (std::uint64_t steps = window_.fewest; steps <= window_.most; ++steps, before = PreviousState(before)) {
        if (StateAfterPopulation(before) != seed || !tried_.insert(before).second) continue;
        tried_.insert(TwinState(before));
        if (Reproduces(before)) found.insert(before);
      }
    }
    return found;
  }

  // Remembered, since the windows before the seeds of a stretch overlap.
  std::uint32_t StateAfterPopulation(std::uint32_t state) {
    const auto [entry, added] = stateAfter_.try_emplace(state, 0u);
    if (added) entry->second = StateAfterPopulations(settings_, state, 1);
    return entry->second;
  }

  // A seed and its twin, which draws the same values (replayed all the same).
  void Add(std::uint32_t seed, std::int32_t discarded) {
    found_.insert(FoundSeed{seed, discarded});
    if (ReproducesRun(setup_, TwinState(seed), run_)) found_.insert(FoundSeed{TwinState(seed), discarded});
  }

  struct BySeed {
    bool operator()(const FoundSeed& a, const FoundSeed& b) const { return a.seed < b.seed; }
  };

  const RunSetup& setup_;
  const Settings& settings_;
  const ListedRun& run_;
  StepWindow window_;
  std::set<std::uint32_t> tried_;
  std::unordered_map<std::uint32_t, std::uint32_t> stateAfter_;
  std::set<FoundSeed, BySeed> found_;
  std::optional<ClosestReplay> closest_;
};

}  // namespace

StepWindow PopulationStepWindow(const Settings& settings) {
  const std::int32_t blocks = settings.populationSize * settings.geneCount;
  // A listed run's head places draw among the functions and its one terminal.
  const std::int32_t functions = ListedRunSymbols(settings).FunctionCount();
  // Each draw takes a geometric number of steps: mean 1/p, variance (1 - p)/p^2.
  double mean = 0.0, variance = 0.0;
  const auto addDraws = [&](double count, double p) {
    mean += count / p;
    variance += count * (1.0 - p) / (p * p);
  };
  addDraws(blocks, AcceptedShare(functions));
  addDraws(static_cast<double>(blocks) * (settings.headLength - 1), AcceptedShare(functions + 1));
  const double spread = WindowDeviations * std::sqrt(variance);
  const auto draws = static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(settings.headLength);
  StepWindow window;
  window.fewest = std::max(draws, static_cast<std::uint64_t>(std::max(0.0, std::floor(mean - spread))));
  window.most = static_cast<std::uint64_t>(std::ceil(mean + spread));
  return window;
}

bool ReproducesRun(const RunSetup& setup, std::uint32_t seed, const ListedRun& run) {
  const std::string replayed = ReplayReport(setup, seed).run;
  return run.complete ? replayed == run.text : replayed.starts_with(run.text);
}

std::vector<FoundSeed> FindSeeds(const RunSetup& setup, const ListedRun& run, SeedRange seeds, unsigned jobs,
                                 std::int32_t mostDiscarded, const SearchProgress& progress,
                                 std::optional<ClosestReplay>* closest) {
  const Settings& settings = setup.settings;
  SeedCollector collector(setup, run);
  for (std::int32_t discarded = 0; discarded <= mostDiscarded; ++discarded) {
    const auto states = FindGeneratingStates(settings, run.firstPopulation, seeds, jobs, progress, discarded);
    for (const std::uint32_t seed : states) {
      const std::uint32_t listed = StateAfterPopulations(settings, seed, discarded);
      collector.CollectFrom(listed);
    }
    if (collector.FoundAny()) break;
  }
  if (closest != nullptr) *closest = collector.Closest();
  return collector.Found();
}

}  // namespace gep::lab
