/*
 * Runs one seed without output and attaches the fit of its best program, reusing an evaluator kept
 * per thread.
 */
#include "lab/batches/seed_result.h"

#include "lab/reports/program_values.h"

namespace gep::lab {

PopulationEvaluator& ThreadEvaluator(const RunSetup& setup) {
  thread_local std::optional<PopulationEvaluator> evaluator;
  // A new evaluator is made only when this thread has none yet, or its kept one does not serve
  // these settings and data.
  if (!evaluator || !evaluator->Serves(setup.settings, setup.data)) {
    evaluator.emplace(setup.settings, setup.data, KeptGenes::RunAfterRun);
  }
  return *evaluator;
}

ProgramFit FitOfBestProgram(const RunSetup& setup, const RunOutcome& outcome) {
  // A run that listed no generation has no best program to score, so the fit stays empty.
  if (outcome.generationsListed == 0) return {};
  return FitOfProgram(setup.settings, setup.data, setup.heldOut, outcome.bestProgram + outcome.bestConstants);
}

SeedResult RunSeedQuietly(const RunSetup& setup, std::uint32_t seed) {
  SeedResult result{seed, RunQuietly(setup.settings, setup.data, seed, ThreadEvaluator(setup)), {}};
  result.fit = FitOfBestProgram(setup, result.outcome);
  return result;
}

}  // namespace gep::lab
