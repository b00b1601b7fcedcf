#pragma once
// A study: every combination of the values of one or two varied settings, each run
// for every seed of a range, on top of base settings. What the study file says, what
// one run of it gives, and how the runs are numbered.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "genome/run_setup.h"
#include "lab/inputs/seed_arguments.h"
#include "lab/reports/fit_figures.h"
#include "lab/reports/model_verdict.h"

namespace gep::lab {

// One combination of the varied values, with the whole settings it gives.
struct StudyConfiguration {
  std::uint32_t index = 0;                // 0, 1, ... in study order
  std::vector<std::string> variedValues;  // one per varied setting, as the file writes it: 6, "+-*/", 0.05
  RunSetup setup;  // the settings and data it gives
  // In a study over problems: the problem file, as the study file names it, and the law
  // it states (empty: none). Every run of such a study is judged against its problem.
  std::string problem;
  std::string truth;

  bool operator==(const StudyConfiguration&) const = default;
};

struct Study {
  std::filesystem::path file;
  SeedRange seeds;
  std::vector<std::string> variedKeys;  // one or two settings-file keys, in the file's order
  // The first varied setting's values outermost, the second's innermost.
  std::vector<StudyConfiguration> configurations;

  std::uint64_t RunCount() const { return configurations.size() * seeds.Count(); }
  // Whether the study varies the problem (always its outermost varied setting).
  bool OverProblems() const { return !variedKeys.empty() && variedKeys.front() == ProblemKey; }

  static constexpr const char* ProblemKey = "problem";
};

// One run of a study. Everything but `seconds` follows from the configuration and the
// seed, so it is the same whatever machine, worker or rank ran it.
struct StudyRun {
  std::uint32_t configuration = 0;
  std::uint32_t seed = 0;
  RunOutcome outcome;
  double seconds = 0.0;  // wall time of the run
  ProgramFit fit = {};   // of its best program, on the training and the held-out rows
  // Of its best program against the problem, in a study over problems; none otherwise.
  std::optional<ModelVerdict> verdict = {};

  // Equal in everything that the configuration and the seed decide and the study's
  // database keeps (a database stored before evaluations were counted has none).
  bool SameResult(const StudyRun& other) const {
    RunOutcome kept = other.outcome;
    kept.evaluations = outcome.evaluations;
    return configuration == other.configuration && seed == other.seed && outcome == kept && verdict == other.verdict;
  }
};

// A run to be made: which configuration, which seed.
struct StudyTask {
  std::uint32_t configuration = 0;
  std::uint32_t seed = 0;

  bool operator==(const StudyTask&) const = default;
  auto operator<=>(const StudyTask&) const = default;
};

// The study as a canonical text: the seeds, the varied keys and every configuration's
// whole settings (fitness cases included), numbers in their exact shortest form. Two
// study files that run the same runs have the same description; a database of results
// belongs to exactly one description.
std::string StudyDescription(const Study& study);

}  // namespace gep::lab
