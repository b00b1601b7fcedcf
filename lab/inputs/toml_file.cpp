/*
 * Reads the whole file into memory and parses it with toml++. A file that cannot be opened and a
 * TOML syntax error both become a SettingsFileError, so a caller sees one kind of error.
 */
#include "lab/inputs/toml_file.h"

#include <fstream>
#include <sstream>
#include <string>

#include "lab/inputs/input_files.h"
#include "lab/inputs/settings_problems.h"

namespace gep::lab {

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in;
  if (const std::string problem = OpenInputFile(path, in); !problem.empty()) {
    throw SettingsFileError(path.string(), {{0, problem}});
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

toml::table ReadTomlFile(const std::filesystem::path& path) {
  const std::string content = ReadWholeFile(path);
  try {
    return toml::parse(content, path.string());
  } catch (const toml::parse_error& error) {
    const toml::source_position& at = error.source().begin;
    throw SettingsFileError(path.string(), {{static_cast<std::int64_t>(at.line),
                                             "TOML syntax error at column " + std::to_string(at.column) + ": " +
                                                 std::string(error.description())}});
  }
}

}  // namespace gep::lab
