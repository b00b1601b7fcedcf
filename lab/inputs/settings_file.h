#pragma once
// A settings file in TOML: every key optional, one a setting, named as the setting table
// (genome/setting_table.cpp) names them; a key left out keeps gep's value. `cases` names
// a CSV file of fitness cases, relative to the settings file's folder.

#include <filesystem>

#include "genome/run_setup.h"
#include "lab/inputs/settings_problems.h"

namespace gep::lab {

// The settings of the file, valid for a run. Throws SettingsFileError for a file that
// cannot be read, a TOML syntax error (only that one is reported), an unknown key, a
// value of the wrong type, a CSV file of cases that cannot be used, or settings that
// ValidateSettings rejects.
RunSetup ReadSettingsFile(const std::filesystem::path& path);

}  // namespace gep::lab
