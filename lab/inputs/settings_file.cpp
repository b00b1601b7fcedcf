/*
 * Reads settings files, problem files and in-memory tables into run setups. ReadSettingsKeys reads
 * the keys first; ValidateSettings and the held-out checks then test the values. Problems of both
 * stages are merged, sorted by line and thrown together as one SettingsFileError. Only a setup
 * that passes gets its generator completed when unstated. A problem file also has its held-out
 * rows moved out after that.
 */
#include "lab/inputs/settings_file.h"

#include <algorithm>

#include "genome/held_out_rows.h"
#include "lab/inputs/settings_keys.h"
#include "lab/inputs/toml_file.h"

namespace gep::lab {

namespace {

// The problems ValidateSettings finds, each at the line of its key; a setting left at
// its default has none. A key that could not be read is already told.
std::vector<SettingsFileProblem> ProblemsOfValue(const RunSetup& setup, const SettingsKeysReading& reading) {
  std::vector<SettingsFileProblem> problems;
  std::vector<SettingsProblem> found = ValidateSettings(setup.settings, setup.data);
  for (SettingsProblem& problem : HeldOutProblems(setup)) found.push_back(std::move(problem));
  for (const SettingsProblem& problem : found) {
    // A key whose value could not be read kept its default, so a value problem there would only
    // repeat the one already told.
    if (reading.unreadKeys.contains(problem.setting)) continue;
    const auto line = reading.lineOfKey.find(problem.setting);
    if (line != reading.lineOfKey.end()) {
      problems.push_back({line->second, ShortMessage(problem)});
    } else {
      problems.push_back(
          {0, problem.setting + " = " + problem.value + " (the default; not in the file): " + problem.allowed});
    }
  }
  return problems;
}

}  // namespace

WrittenSettings ReadWrittenSettingsFile(const std::filesystem::path& path) {
  const toml::table table = ReadTomlFile(path);
  WrittenSettings written;
  const SettingsKeysReading reading = ReadSettingsKeys(table, path.parent_path(), written.setup);
  std::vector<SettingsFileProblem> problems = reading.problems;
  for (SettingsFileProblem& problem : ProblemsOfValue(written.setup, reading)) problems.push_back(std::move(problem));
  if (!problems.empty()) throw SettingsFileError(path.string(), InLineOrder(std::move(problems)));
  written.statesGenerator = reading.lineOfKey.contains("generator");
  written.truth = reading.truth;
  return written;
}

Problem ReadProblemFile(const std::filesystem::path& path) {
  WrittenSettings written = ReadWrittenSettingsFile(path);
  // The generator is chosen before HoldOutRows changes the cases, because GeneratorWhenUnstated
  // compares the whole setup, data included, with RunSetup{}.
  if (!written.statesGenerator) written.setup.settings.generator = GeneratorWhenUnstated({&written.setup, 1});
  HoldOutRows(written.setup);
  return {std::move(written.setup), std::move(written.truth)};
}

RunSetup ReadSettingsFile(const std::filesystem::path& path) { return ReadProblemFile(path).setup; }

RunSetup ReadSettingsTable(const toml::table& table, const DataSet& data, const std::string& name) {
  RunSetup setup;
  setup.data = data;
  SettingsKeysReading reading = ReadSettingsKeys(table, {}, setup);
  // The data are given, not left at gep's: their problems are named as those of `cases`.
  reading.lineOfKey.emplace("cases", 0);
  std::vector<SettingsFileProblem> problems = reading.problems;
  for (SettingsFileProblem& problem : ProblemsOfValue(setup, reading)) problems.push_back(std::move(problem));
  if (!problems.empty()) throw SettingsFileError(name, InLineOrder(std::move(problems)));
  if (!reading.lineOfKey.contains("generator")) setup.settings.generator = GeneratorWhenUnstated({&setup, 1});
  return setup;
}

GeneratorKind GeneratorWhenUnstated(std::span<const RunSetup> setups) {
  // The setup is taken by value so that its generator can be set to Gep, which leaves every other
  // field to decide the comparison. An empty span gives Gep, since all_of holds for no elements.
  const auto isGeps = [](RunSetup setup) {
    setup.settings.generator = GeneratorKind::Gep;
    return setup == RunSetup{};
  };
  return std::all_of(setups.begin(), setups.end(), isGeps) ? GeneratorKind::Gep : GeneratorKind::LongPeriod;
}

}  // namespace gep::lab
