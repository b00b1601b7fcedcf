#pragma once
// A study file in TOML: the seeds, the base settings (a settings file and any settings
// keys written in the study file itself, which win) and one or two varied settings:
//
//   seeds = "1..500"
//   settings = "base.toml"      # optional, relative to the study file's folder
//   population = 60             # optional, any settings key
//   [vary]
//   head = [5, 6, 8, 10]
//   genes = [1, 3, 5]

#include <cstdint>
#include <filesystem>

#include "lab/inputs/settings_problems.h"
#include "lab/studies/study.h"

namespace gep::lab {

// A study file that cannot be used, with every problem found in it, in line order.
class StudyFileError : public SettingsFileError {
 public:
  using SettingsFileError::SettingsFileError;
};

// The most configurations of one study (100 values of each of two settings) and the most
// runs (a few weeks of one core at the default settings).
inline constexpr std::uint64_t MaxStudyConfigurations = 10'000;
inline constexpr std::uint64_t MaxStudyRuns = 10'000'000;

// The study of the file, every configuration valid for a run. Throws StudyFileError naming
// every problem: a file that cannot be read or a TOML syntax error, missing or malformed
// seeds, unknown keys, a settings file that cannot be used, a malformed [vary] table, a
// varied value of the wrong type, repeated or invalid on its own, a combination of values
// that is invalid together, more configurations or runs than a study takes.
Study ReadStudyFile(const std::filesystem::path& path);

}  // namespace gep::lab
