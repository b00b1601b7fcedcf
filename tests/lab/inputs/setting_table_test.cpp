// Every setting of the setting table reaches a settings file and the settings text:
// a value other than the default is written on the setting's own line, and the text
// reads back as the same settings. The tests walk the table, so a new setting is
// covered as soon as it has its entry.

#include "genome/setting_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <toml++/toml.h>
#include <vector>

#include "lab/inputs/settings_keys.h"
#include "lab/inputs/settings_text.h"
#include "lab/text/number_text.h"
#include "test_files.h"

namespace {

using gep::FieldOf;
using gep::SettingEntry;
using gep::SettingKind;
using gep::Settings;

// The settings with the value of `entry` changed to one a run can use that differs
// from the default; numbers that print in full (1/3) test the exact text.
gep::RunSetup WithOtherValue(const SettingEntry& entry) {
  gep::RunSetup setup;
  Settings& s = setup.settings;
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      FieldOf<std::int32_t>(s, entry) += 1;
      break;
    case SettingKind::Number:
      FieldOf<double>(s, entry) += 1.0 / 3.0;
      break;
    case SettingKind::Rate: {
      double& rate = FieldOf<double>(s, entry);
      rate = rate == 0.0 ? 0.7 : rate / 3.0;
      break;
    }
    case SettingKind::FunctionSymbols: {
      std::string& functions = FieldOf<std::string>(s, entry);
      functions = functions == "+Q" ? "-" : "+Q";
      break;
    }
    case SettingKind::Letter: {
      char& letter = FieldOf<char>(s, entry);
      letter = letter == 'x' ? 'y' : 'x';
      break;
    }
    case SettingKind::Lengths:
      FieldOf<std::vector<std::int32_t>>(s, entry).push_back(2);
      break;
    case SettingKind::Generator:
      FieldOf<gep::GeneratorKind>(s, entry) = gep::GeneratorKind::LongPeriod;
      break;
    case SettingKind::NumberRange:
      FieldOf<std::array<double, 2>>(s, entry) = {-1.0 / 3.0, 2.5};
      break;
    case SettingKind::Flag:
      FieldOf<bool>(s, entry) = !FieldOf<bool>(s, entry);
      break;
    case SettingKind::Choice:
      FieldOf<std::string>(s, entry) = std::string(entry.choices[1]);
      break;
    case SettingKind::Data:
      setup.data.variables[0].push_back(0.1);
      setup.data.targets.push_back(1.0 / 3.0);
      break;
    case SettingKind::HeldOutData:
      setup.heldOut = gep::OneVariableData("a", {0.2}, "y", {2.0 / 3.0});
      break;
  }
  // A setting of the constants is written only for a run that has them.
  if (entry.onlyWithConstants) s.constants = 1;
  return setup;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A settings file names its fitness cases by a CSV file rather than listing them: the
// cases line of the text becomes such a file in `folder`.
std::string AsSettingsFile(const std::string& text, const gep::RunSetup& setup, const std::filesystem::path& folder) {
  std::string file;
  for (const std::string& line : Lines(text)) {
    const std::string key = line.substr(0, line.find(" = "));
    const SettingEntry* entry = gep::FindSetting(key);
    if (entry != nullptr && (entry->kind == SettingKind::Data || entry->kind == SettingKind::HeldOutData)) {
      const gep::DataSet& data = entry->kind == SettingKind::Data ? setup.data : setup.heldOut;
      std::ofstream csv(folder / (key + ".csv"), std::ios::binary);
      csv << data.variableNames[0] << ',' << data.targetName << '\n';
      for (std::size_t row = 0; row < data.RowCount(); ++row) {
        csv << gep::lab::ExactNumber(data.variables[0][row]) << ',' << gep::lab::ExactNumber(data.targets[row]) << '\n';
      }
      file += key + " = \"" + key + ".csv\"\n";
    } else {
      file += line + '\n';
    }
  }
  return file;
}

// The settings of the text, one a line, in table order.
std::vector<std::string> KeysOf(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const std::string& line : lines) keys.push_back(line.substr(0, line.find(" = ")));
  return keys;
}

// Every setting has its line, in table order; a setting that came after studies were
// first stored is left out at gep's value, so a stored study keeps its identity.
TEST(SettingTableTest, TheSettingsTextHasOneLineForEachSettingInTableOrder) {
  std::vector<std::string> all, written;
  gep::RunSetup away;
  for (const SettingEntry& entry : gep::SettingTable()) {
    all.emplace_back(entry.key);
    if (entry.writtenAtGepsValue) written.emplace_back(entry.key);
    if (!entry.writtenAtGepsValue) away = WithOtherValue(entry);
  }
  EXPECT_EQ(KeysOf(Lines(gep::lab::SettingsText(gep::RunSetup{}))), written);
  EXPECT_NE(written.size(), all.size()) << "the generator is left out at gep's value";
  away.settings.generator = gep::GeneratorKind::LongPeriod;
  away.settings.constants = 3;
  away.settings.fitness = "absolute";
  away.settings.constantFitting = "linear-scaling";
  away.settings.fittedChromosomes = 2;
  away.settings.holdout = 0.25;
  away.settings.splitSeed = 2;
  away.settings.maxEvaluations = 1000;
  away.settings.timeLimit = 60.0;
  away.settings.selection = "tournament";
  away.settings.tournamentSize = 4;
  away.heldOut = gep::OneVariableData("a", {0.2}, "y", {2.0 / 3.0});
  EXPECT_EQ(KeysOf(Lines(gep::lab::SettingsText(away))), all);
}

// The settings of the constants, in table order.
std::vector<std::string> ConstantKeys() {
  std::vector<std::string> keys;
  for (const SettingEntry& entry : gep::SettingTable()) {
    if (entry.onlyWithConstants) keys.emplace_back(entry.key);
  }
  return keys;
}

// Constants written are every setting of them, after the number of constants; a run
// without them has none of their lines.
TEST(SettingTableTest, TheConstantsSettingsAreWrittenExactlyWhenARunHasConstants) {
  EXPECT_EQ(ConstantKeys(),
            (std::vector<std::string>{"constant_range", "whole_constants", "constant_index_mutation_rate",
                                      "constant_index_transposition_rate", "constant_index_inversion_rate",
                                      "constant_mutation_rate"}));
  gep::RunSetup with;
  with.settings.constants = 5;
  with.settings.constantMutationRate = 0.5;
  const std::vector<std::string> lines = Lines(gep::lab::SettingsText(with));
  std::vector<std::string> expected = KeysOf(Lines(gep::lab::SettingsText(gep::RunSetup{})));
  const std::vector<std::string> added = {"constants", "constant_range", "whole_constants",
                                          "constant_index_mutation_rate", "constant_index_transposition_rate",
                                          "constant_index_inversion_rate", "constant_mutation_rate"};
  expected.insert(expected.end(), added.begin(), added.end());
  EXPECT_EQ(KeysOf(lines), expected);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "constant_range = [-10, 10]"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "whole_constants = false"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "constant_mutation_rate = 0.5"), lines.end());
  gep::RunSetup without;
  without.settings.constantMutationRate = 0.5;
  without.settings.wholeConstants = true;
  EXPECT_EQ(gep::lab::SettingsText(without), gep::lab::SettingsText(gep::RunSetup{}));
}

// A changed setting changes its own line only (or adds it, when it is left out at gep's
// value); constants on add the lines of their settings.
TEST(SettingTableTest, EachSettingIsWrittenOnItsOwnLineOnly) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    gep::RunSetup base;
    if (entry.onlyWithConstants) base.settings.constants = 1;
    const std::vector<std::string> defaults = Lines(gep::lab::SettingsText(base));
    const gep::RunSetup changed = WithOtherValue(entry);
    ASSERT_NE(changed, base) << entry.key;
    const std::string own = std::string(entry.key) + " = ";
    const std::vector<std::string> constantKeys = ConstantKeys();
    const auto others = [&](const std::vector<std::string>& lines) {
      std::vector<std::string> kept;
      for (const std::string& line : lines) {
        const std::string key = line.substr(0, line.find(" = "));
        const bool constantLine = std::find(constantKeys.begin(), constantKeys.end(), key) != constantKeys.end();
        if (!line.starts_with(own) && !(entry.key == "constants" && constantLine)) kept.push_back(line);
      }
      return kept;
    };
    const std::vector<std::string> lines = Lines(gep::lab::SettingsText(changed));
    EXPECT_EQ(others(lines), others(defaults)) << entry.key;
    EXPECT_EQ(lines.size() - others(lines).size(), entry.key == "constants" ? 1u + constantKeys.size() : 1u)
        << entry.key;
    for (const std::string& line : lines) {
      if (line.starts_with(own)) {
        EXPECT_EQ(std::count(defaults.begin(), defaults.end(), line), 0) << line;
      }
    }
  }
}

TEST(SettingTableTest, EachSettingReadsBackFromTheSettingsTextAsTheSameValue) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    const gep::RunSetup changed = WithOtherValue(entry);
    const gep::testing::TempDir folder;
    const std::string file = AsSettingsFile(gep::lab::SettingsText(changed), changed, folder.path());
    const toml::table table = toml::parse(file);
    gep::RunSetup read;
    const gep::lab::SettingsKeysReading reading = gep::lab::ReadSettingsKeys(table, folder.path(), read);
    for (const auto& problem : reading.problems) ADD_FAILURE() << entry.key << ": " << problem.text;
    EXPECT_EQ(read, changed) << entry.key << "\n" << file;
    EXPECT_EQ(reading.lineOfKey.size(), Lines(gep::lab::SettingsText(changed)).size()) << entry.key;
  }
}

TEST(SettingTableTest, EverySettingIsASettingsKey) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    EXPECT_TRUE(gep::lab::IsSettingsKey(entry.key)) << entry.key;
    EXPECT_NE(gep::lab::SettingsKeyList().find(std::string(entry.key)), std::string::npos) << entry.key;
  }
  EXPECT_FALSE(gep::lab::IsSettingsKey("populations"));
}

}  // namespace
