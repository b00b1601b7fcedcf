#pragma once
// The keys of a settings file and how each one's TOML value is written onto a Settings.
// Settings files and study files read their settings through these, so a key means the
// same in both.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <toml++/toml.h>
#include <vector>

#include "genome/run_setup.h"
#include "lab/inputs/settings_problems.h"

namespace gep::lab {

// The key that names the target column of the cases (by default their last column). It
// belongs to the data, as `cases` does, so it is no entry of the setting table.
inline constexpr std::string_view TargetKey = "target";

// Whether `name` is a key of a settings file (named as ValidateSettings names the setting).
bool IsSettingsKey(std::string_view name);

// Every key of a settings file, "population, generations, ...", in the order of the setting table.
std::string SettingsKeyList();

// Writes the value of the settings key `key` onto `setup`, read as the kind of its
// setting reads (a whole number, a number, ...); `cases` names the data, a CSV file
// relative to `folder`. Returns nothing, or what the value must be ("a whole number")
// and leaves the setup as it was.
std::optional<std::string> ReadSettingsValue(std::string_view key, const toml::node& value,
                                             const std::filesystem::path& folder, RunSetup& setup);

// The value as a file could write it: "*+-/", [1, 2], 0.5; a table only by kind.
std::string TomlValueText(const toml::node& node);

// What reading the keys of a table found: the problems of single keys, the line of each
// key, and a problem file's known law.
struct SettingsKeysReading {
  std::vector<SettingsFileProblem> problems;
  std::map<std::string, std::int64_t, std::less<>> lineOfKey;  // settings keys, truth and sample only
  std::set<std::string, std::less<>> unreadKeys;               // keys whose value could not be used
  std::string truth;  // the formula of `truth`; empty without one
};

// Reads every settings key of the table onto `setup`; a key that cannot be read keeps its
// value. `sample` draws the data in place of `cases`, and `truth` is read over the
// data's variables (lab/inputs/problem_keys.h). Keys in `ownKeys` belong to the file that holds the settings and are left alone; any
// other key is a problem that lists the keys allowed.
SettingsKeysReading ReadSettingsKeys(const toml::table& table, const std::filesystem::path& folder,
                                     RunSetup& setup, std::span<const std::string_view> ownKeys = {});

}  // namespace gep::lab
