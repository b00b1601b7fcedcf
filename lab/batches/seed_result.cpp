#include "lab/batches/seed_result.h"

namespace gep::lab {

PopulationEvaluator& ThreadEvaluator(const Settings& settings) {
  thread_local std::optional<PopulationEvaluator> evaluator;
  if (!evaluator || !evaluator->Serves(settings)) evaluator.emplace(settings, KeptGenes::RunAfterRun);
  return *evaluator;
}

SeedResult RunSeedQuietly(const Settings& settings, std::uint32_t seed) {
  return SeedResult{seed, RunQuietly(settings, seed, ThreadEvaluator(settings))};
}

}  // namespace gep::lab
