/*
 * Reads a TOML settings file into Settings and gathers every problem rather than stopping at the
 * first. Problems from reading the keys come first, then ValidateSettings' problems placed at
 * their keys' lines. If any problem exists, all are sorted by line and thrown together as one
 * SettingsFileError, whose message gives each on its own line.
 */
#include "lab/settings_file.h"

#include <algorithm>
#include <limits>

#include "lab/settings_keys.h"
#include "lab/toml_file.h"

namespace gep::lab {

namespace {

std::string JoinedMessages(const std::string& file, const std::vector<SettingsFileProblem>& problems) {
  std::string messages;
  for (const SettingsFileProblem& problem : problems) {
    if (!messages.empty()) messages += '\n';
    messages += ProblemMessage(file, problem);
  }
  return messages;
}

// The problems ValidateSettings finds, each at the line of its key; a setting left at
// its default has none. A key that could not be read is already told.
std::vector<SettingsFileProblem> ProblemsOfValue(const Settings& settings, const SettingsKeysReading& reading) {
  std::vector<SettingsFileProblem> problems;
  for (const SettingsProblem& problem : ValidateSettings(settings)) {
    if (reading.unreadKeys.contains(problem.setting)) continue;
    const auto line = reading.lineOfKey.find(problem.setting);
    if (line != reading.lineOfKey.end()) {
      problems.push_back({line->second, problem.Message()});
    } else {
      problems.push_back(
          {0, problem.setting + " = " + problem.value + " (the default; not in the file): " + problem.allowed});
    }
  }
  return problems;
}

}  // namespace

std::string ProblemMessage(const std::string& file, const SettingsFileProblem& problem) {
  std::string message = file;
  if (problem.line > 0) message.append(":").append(std::to_string(problem.line));
  return message.append(": ").append(problem.text);
}

std::vector<SettingsFileProblem> InLineOrder(std::vector<SettingsFileProblem> problems) {
  const auto order = [](std::int64_t line) { return line > 0 ? line : std::numeric_limits<std::int64_t>::max(); };
  std::stable_sort(problems.begin(), problems.end(), [&](const SettingsFileProblem& a, const SettingsFileProblem& b) {
    return order(a.line) < order(b.line);
  });
  return problems;
}

SettingsFileError::SettingsFileError(const std::string& file, std::vector<SettingsFileProblem> problems)
    : std::runtime_error(JoinedMessages(file, problems)), problems_(std::move(problems)) {}

Settings ReadSettingsFile(const std::filesystem::path& path) {
  const toml::table table = ReadTomlFile(path);
  Settings settings;
  // Settings start at their defaults and take only the keys present; a `cases` path is resolved
  // against the file's folder.
  const SettingsKeysReading reading = ReadSettingsKeys(table, path.parent_path(), settings);
  std::vector<SettingsFileProblem> problems = reading.problems;
  for (SettingsFileProblem& problem : ProblemsOfValue(settings, reading)) problems.push_back(std::move(problem));
  // Settings are returned only when neither reading nor validation found a problem.
  if (problems.empty()) return settings;
  throw SettingsFileError(path.string(), InLineOrder(std::move(problems)));
}

}  // namespace gep::lab
