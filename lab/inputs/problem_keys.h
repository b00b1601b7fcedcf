#pragma once
// The two keys that make a settings file a problem file: `truth`, the known law of the
// data in GiNaC notation over the variables' names, and `sample`, the table that draws
// the data from it in place of `cases` (lab/inputs/sample_table.h says how).

#include <string>
#include <string_view>
#include <toml++/toml.h>

#include "genome/run_setup.h"
#include "lab/inputs/settings_keys.h"

namespace gep::lab {

inline constexpr std::string_view TruthKey = "truth";
inline constexpr std::string_view SampleKey = "sample";

// The target column of sampled data when `target` names none.
inline constexpr std::string_view SampledTargetName = "y";

// Whether the key is one of these two, read by ReadSampleKey and ReadTruthKey.
bool IsProblemKey(std::string_view key);

// Draws the data of the table's `sample` onto `setup` (nothing without one), with the
// target column `target`; `zeroTargets` as the cases allow them. Its problems, and those
// of a `truth` it needs, go into `reading` with their lines; so do both keys' lines and
// the truth's text.
void ReadSampleKey(const toml::table& table, const std::string& target, bool zeroTargets, RunSetup& setup,
                   SettingsKeysReading& reading);

// Reads `truth` of a table without `sample`, over the variables of the data read.
void ReadTruthKey(const toml::table& table, const DataSet& data, SettingsKeysReading& reading);

}  // namespace gep::lab
