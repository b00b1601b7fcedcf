#pragma once
// A settings file in TOML: every key optional, one a setting, named as the setting table
// (genome/setting_table.cpp) names them; a key left out keeps gep's value. `cases` names
// a CSV file of fitness cases, relative to the settings file's folder.
//
// `generator` left out: gep's generator when every other setting and the data are gep's,
// so that gep's settings still give gep's runs byte for byte, and the long-period one
// otherwise, whose seeds never merge into one run.

#include <filesystem>
#include <span>
#include <string>
#include <toml++/toml.h>

#include "genome/run_setup.h"
#include "lab/inputs/settings_problems.h"

namespace gep::lab {

// The settings of the file, valid for a run, with the rows a holdout draws moved from the
// cases to the held-out rows (HoldOutRows). Throws SettingsFileError for a file that
// cannot be read, a TOML syntax error (only that one is reported), an unknown key, a
// value of the wrong type, a CSV file of cases that cannot be used, or settings that
// ValidateSettings rejects.
RunSetup ReadSettingsFile(const std::filesystem::path& path);

// The settings of `table`, keys of a settings file given apart from any file (the keywords
// of a program that calls the engine), for a run on `data`: read, checked and completed as
// a file's, `generator` left out included. The table holds neither `cases` nor `target`:
// `data` stands in their place, and its problems are named by the key `cases`. Throws
// SettingsFileError naming `name` for every problem, each in a file's words.
RunSetup ReadSettingsTable(const toml::table& table, const DataSet& data, const std::string& name);

// The settings of the file as written (every case still in the cases), with whether it states the generator (gep's
// generator, unless stated otherwise), for a reader that completes the settings (a
// study) before it chooses the generator. Throws as ReadSettingsFile.
// A problem file's known law comes along (empty: none).
struct WrittenSettings {
  RunSetup setup;
  bool statesGenerator = false;
  std::string truth;
};
WrittenSettings ReadWrittenSettingsFile(const std::filesystem::path& path);

// A problem file: a settings file whose `truth` states the law of its data, which its
// [sample] table may draw (lab/inputs/problem_keys.h). The setup as ReadSettingsFile gives
// it (generator completed, held-out rows moved out), and the truth (empty: none).
struct Problem {
  RunSetup setup;
  std::string truth;
};
Problem ReadProblemFile(const std::filesystem::path& path);

// The generator of settings that do not state one: gep's when every setup, its generator
// aside, is gep's settings and data; the long-period one otherwise.
GeneratorKind GeneratorWhenUnstated(std::span<const RunSetup> setups);

}  // namespace gep::lab
