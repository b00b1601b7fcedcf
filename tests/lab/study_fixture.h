#pragma once
// Small studies and runs for the tests of the study summary and chart, filled in
// directly.

#include <cstdint>
#include <string>
#include <vector>

#include "lab/studies/study.h"

namespace gep::testing {

// A study of `keys` whose configurations have `values` (one list per configuration, in
// study order), seeds 1 ... `seeds`.
inline lab::Study MakeStudy(std::vector<std::string> keys, const std::vector<std::vector<std::string>>& values,
                            std::uint32_t seeds = 4, std::string file = "study.toml") {
  lab::Study study;
  study.file = file;
  study.seeds = {1, seeds};
  study.variedKeys = std::move(keys);
  for (const auto& configurationValues : values) {
    lab::StudyConfiguration configuration;
    configuration.index = static_cast<std::uint32_t>(study.configurations.size());
    configuration.variedValues = configurationValues;
    study.configurations.push_back(std::move(configuration));
  }
  return study;
}

// A run that reached the maximum fitness in generation `generation`.
inline lab::StudyRun Success(std::uint32_t configuration, std::uint32_t seed, std::int32_t generation,
                             double seconds = 0.0) {
  return {configuration, seed, RunOutcome{RunEnding::MaximumFitness, generation + 1, 200.0, "+aa"}, seconds};
}

// A run that ended at the generation limit with `bestFitness`.
inline lab::StudyRun Failure(std::uint32_t configuration, std::uint32_t seed, double bestFitness,
                             double seconds = 0.0) {
  return {configuration, seed, RunOutcome{RunEnding::GenerationLimit, 100, bestFitness, "-aa"}, seconds};
}

}  // namespace gep::testing
