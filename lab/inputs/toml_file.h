#pragma once
// Reading a TOML file whose problems are told as a settings file's are.

#include <filesystem>
#include <toml++/toml.h>

namespace gep::lab {

// The file's TOML. Throws SettingsFileError for a file that cannot be read or a TOML
// syntax error (only the first one, with its line and column).
toml::table ReadTomlFile(const std::filesystem::path& path);

}  // namespace gep::lab
