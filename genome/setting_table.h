#pragma once
// Every setting of a run, declared once: its key in a settings file (the name a problem
// of it carries), its field in Settings, its kind and what its value alone may be. The
// checks of ValidateSettings, the settings file reader, the settings text and the list
// of keys all walk this table, so a plain new setting is one entry and its field (whose
// initialiser is the default).

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "genome/settings.h"

namespace gep {

// How a value is held, read from a settings file and written as text.
enum class SettingKind {
  WholeNumber,      // std::int32_t
  Number,           // double
  Rate,             // double, a rate from 0 to 1
  FunctionSymbols,  // std::string of function symbols
  Letter,           // char
  Lengths,          // std::vector<std::int32_t>
  Data,             // the run's DataSet, held apart from Settings; read from a CSV file
};

// What the value of a setting may be on its own. A setting whose allowed values depend
// on the other settings (population, element lengths) has OnlyWithOthers: its checks
// are code in ValidateSettings.
enum class SettingRule {
  OnlyWithOthers,
  WholeRange,             // from `least` to `most`
  RateFromZeroToOne,      // "a rate from 0 to 1"
  PositivePerCent,        // above 0 and at most LargestSelectionRange
  BelowSelectionRange,    // from 0 up to, not including, the selection range
  LowerCaseLetter,        // 'a' ... 'z'
  DifferentKnownFunctions,// one or more different symbols of FunctionRepertoire
  UsableFitnessCases,     // at least one; finite numbers and a target other than 0
};

// The field in Settings; none for the data, which a run gets beside its settings.
using SettingField =
    std::variant<std::monostate, std::int32_t Settings::*, double Settings::*, std::string Settings::*,
                 char Settings::*, std::vector<std::int32_t> Settings::*>;

struct SettingEntry {
  std::string_view key;  // in a settings file, and the setting of a SettingsProblem
  SettingKind kind;
  SettingField field;
  SettingRule rule = SettingRule::OnlyWithOthers;
  std::int32_t least = 0;  // WholeRange
  std::int32_t most = 0;   // WholeRange
  // Whole numbers: the largest a settings file may write ("at most ..."), where that is
  // below the largest 32-bit number.
  std::int64_t largestRead = std::numeric_limits<std::int32_t>::max();
};

// The settings in the order of Settings.
std::span<const SettingEntry> SettingTable();

// The entry of `key`, or nullptr.
const SettingEntry* FindSetting(std::string_view key);

// The field of `entry` in `settings`; T is the type its kind holds.
template <typename T>
T& FieldOf(Settings& settings, const SettingEntry& entry) {
  return settings.*std::get<T Settings::*>(entry.field);
}
template <typename T>
const T& FieldOf(const Settings& settings, const SettingEntry& entry) {
  return settings.*std::get<T Settings::*>(entry.field);
}

// The value of `entry` as a problem names it: 0.5, "*+-/", [1, 2, 3].
std::string ProblemValueText(const SettingEntry& entry, const Settings& settings, const DataSet& data);

// The problems of the value of `entry` on its own (its rule), named by its key.
std::vector<SettingsProblem> ProblemsOfOwnRule(const SettingEntry& entry, const Settings& settings,
                                               const DataSet& data);

}  // namespace gep
