#include "lab/batches/seed_result.h"

namespace gep::lab {

PopulationEvaluator& ThreadEvaluator(const RunSetup& setup) {
  thread_local std::optional<PopulationEvaluator> evaluator;
  if (!evaluator || !evaluator->Serves(setup.settings, setup.data)) {
    evaluator.emplace(setup.settings, setup.data, KeptGenes::RunAfterRun);
  }
  return *evaluator;
}

SeedResult RunSeedQuietly(const RunSetup& setup, std::uint32_t seed) {
  return SeedResult{seed, RunQuietly(setup.settings, setup.data, seed, ThreadEvaluator(setup))};
}

}  // namespace gep::lab
