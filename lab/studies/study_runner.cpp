#include "lab/studies/study_runner.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <string>

#include "lab/batches/seed_result.h"

namespace gep::lab {
namespace {

// The computer algebra keeps its shared objects without locks: one thread at a time
// judges a model.
std::mutex& AlgebraLock() {
  static std::mutex lock;
  return lock;
}

// The verdict on a run's best program against the configuration's problem; a program
// whose formula the algebra cannot form is no solution of any kind.
ModelVerdict VerdictOfBestProgram(const StudyConfiguration& configuration, const RunOutcome& outcome) {
  const std::lock_guard guard(AlgebraLock());
  try {
    const std::string formula = ModelFormula(configuration.setup, outcome.bestProgram + outcome.bestConstants);
    return JudgeModel(formula, configuration.truth, configuration.setup);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

StudyRun RunStudyTask(const Study& study, StudyTask task) {
  const auto start = std::chrono::steady_clock::now();
  StudyRun run;
  run.configuration = task.configuration;
  run.seed = task.seed;
  // Each run with an evaluator of its own: its seconds then measure the run alone,
  // whatever ran before it on the same thread, so that configurations compare fairly.
  const StudyConfiguration& configuration = study.configurations.at(task.configuration);
  const RunSetup& setup = configuration.setup;
  run.outcome = RunQuietly(setup.settings, setup.data, task.seed);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.fit = FitOfBestProgram(setup, run.outcome);
  if (!configuration.problem.empty() && run.outcome.generationsListed > 0) {
    run.verdict = VerdictOfBestProgram(configuration, run.outcome);
    // The held-out R^2 of the program's own evaluation: the same to the last bit in every
    // process, where the formula's sums follow the algebra's order of terms.
    run.verdict->testR2 = run.fit.heldOut ? std::optional(run.fit.heldOut->rSquared) : std::nullopt;
    run.verdict->accuracySolution = run.verdict->testR2 && *run.verdict->testR2 > 0.999;
  }
  // The study keeps the figures, not the constants they were computed with.
  run.outcome.bestConstants.clear();
  return run;
}

BatchEnd RunStudyTasks(const Study& study, std::span<const StudyTask> tasks, unsigned jobs,
                       const TaskCallbacks<StudyRun>& callbacks) {
  const std::function<StudyRun(std::uint64_t)> run = [&](std::uint64_t index) {
    return RunStudyTask(study, tasks[index]);
  };
  const std::function<std::string(std::uint64_t)> name = [&](std::uint64_t index) {
    return "the run of configuration " + std::to_string(tasks[index].configuration + 1) + ", seed " +
           std::to_string(tasks[index].seed);
  };
  return RunTasks(tasks.size(), jobs, run, name, callbacks);
}

}  // namespace gep::lab
