// The study database's cost per run: rows added and committed in batches of 10, 100
// and 1000 into a growing database, as a study stores its runs (wall time, which holds
// the writes to disk).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_support.h"
#include "lab/studies/study.h"
#include "lab/studies/study_database.h"

namespace gep::bench {
namespace {

// One configuration of the default settings over every seed, so that any row fits.
lab::Study WholeSeedStudy() {
  lab::Study study;
  study.file = "bench.toml";
  study.seeds = {0, UINT32_MAX};
  study.variedKeys = {"head"};
  lab::StudyConfiguration configuration;
  configuration.variedValues = {"6"};
  study.configurations.push_back(configuration);
  return study;
}

// A run as a study stores it: a whole default chromosome of 91 symbols as its program.
lab::StudyRun TypicalRun(std::uint32_t seed) {
  lab::StudyRun run;
  run.seed = seed;
  run.outcome = {RunEnding::GenerationLimit, 100, 188.65625 + seed * 1e-9, std::string(91, '+')};
  run.seconds = 0.0015 + seed * 1e-12;
  return run;
}

// Rows per second (items per second) for batches of state.range(0) rows.
void BM_StudyDatabaseAdd(benchmark::State& state) {
  const TempFile file("study-database");
  const auto rowsPerCommit = static_cast<std::uint32_t>(state.range(0));
  std::uint32_t nextSeed = 0;
  {
    lab::StudyDatabase database(file.path(), WholeSeedStudy(), "bench");
    for (auto _ : state) {
      for (std::uint32_t i = 0; i < rowsPerCommit; ++i) database.Add(TypicalRun(nextSeed++));
      database.Commit();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(nextSeed));
}
BENCHMARK(BM_StudyDatabaseAdd)->ArgName("rows_per_commit")->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();

}  // namespace
}  // namespace gep::bench
