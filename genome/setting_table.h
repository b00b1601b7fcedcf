#pragma once
// Every setting of a run, declared once: its key in a settings file (the name a problem
// of it carries), its field in Settings, its kind, what its value alone may be and its
// line in a report's header. The checks of ValidateSettings, the settings file reader,
// the settings text, the list of keys and the report header all walk this table, so a
// plain new setting is one entry and its field (whose initialiser is the default), and
// its place in the header layout (report/header_layout.cpp).

#include <array>
#include <cstdint>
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
  Generator,        // GeneratorKind, by its name
  NumberRange,      // std::array<double, 2>: a low and a high number
  Flag,             // bool
  Choice,           // std::string, one of the entry's `choices`
  Data,             // the run's DataSet, held apart from Settings; read from a CSV file
  HeldOutData,      // the run's held-out rows, held apart from Settings; read from a CSV file
};

// What the value of a setting may be, whatever the operators do with it. Checks that
// depend on how the operators use a value (element lengths that must fit the head) are
// code in ValidateSettings.
enum class SettingRule {
  OnlyWithOthers,
  WholeRange,             // from `least` to `most`
  PopulationForShape,     // from 2 to as many chromosomes as the drawable positions hold
  MostLengths,            // at most `most` lengths
  RateFromZeroToOne,      // "a rate from 0 to 1"
  PositivePerCent,        // above 0 and at most LargestSelectionRange
  BelowSelectionRange,    // from 0 up to, not including, the selection range
  LowerCaseLetter,        // 'a' ... 'z'
  DifferentKnownFunctions,// one or more different symbols of FunctionRepertoire
  UsableFitnessCases,     // at least one; finite numbers and a target other than 0
  UsableConstantRange,    // finite, low < high; holding a whole number for whole constants
  OneOfChoices,           // one of the entry's `choices`
  FractionBelowOne,       // from 0 up to, not including, 1
  SecondsOrNone,          // 0 (none) or a number of seconds up to LongestTimeLimit
};

// The field in Settings; none for the data, which a run gets beside its settings.
using SettingField =
    std::variant<std::monostate, std::int32_t Settings::*, double Settings::*, std::string Settings::*,
                 char Settings::*, std::vector<std::int32_t> Settings::*, GeneratorKind Settings::*,
                 std::array<double, 2> Settings::*, bool Settings::*>;

struct SettingEntry {
  std::string_view key;  // in a settings file, and the setting of a SettingsProblem
  SettingKind kind;
  SettingField field;
  SettingRule rule = SettingRule::OnlyWithOthers;
  std::int32_t least = 0;  // WholeRange
  std::int32_t most = 0;   // WholeRange, MostLengths
  // Its line in a report's header: the label before the value and the unit after it
  // ("Selection range: ", "%"). The value is written as its kind writes it: whole
  // numbers and numbers as the report stream writes them, lengths joined by ", ". No
  // label for the settings the header shows in lines of their own (the terminal, the
  // fitness cases, the function and terminal set).
  std::string_view headerLabel;
  std::string_view headerUnit;
  // False for a setting that came after reports and studies were first stored: at gep's
  // value it is left out of the settings text and the report header, so that what was
  // stored before it existed reads, and identifies its study, as before.
  bool writtenAtGepsValue = true;
  // A setting of the numeric constants: written when a run has constants, whatever its
  // value, and left out otherwise (so that every run without them reads as before).
  bool onlyWithConstants = false;
  // The names a Choice may take, the first its default.
  std::span<const std::string_view> choices = {};
  // Shown in the report's header at any value, though left out of the settings text at
  // gep's value: a header line that every report has always had, written from the setting.
  bool alwaysInHeader = false;
};

// Whether `entry` is a setting that chooses the rows held out of a run from its cases (the
// holdout and its seed): a report lists the rows held out, never these settings.
bool ChoosesHeldOutRows(const SettingEntry& entry);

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

// Whether the settings text and the report header show `entry` for `settings`: always,
// or, for a setting not written at gep's value, when its value is another.
bool IsWritten(const SettingEntry& entry, const Settings& settings);

// The unit written after the value of `entry` in the report's header: its own, except
// that the selection range and the precision are per cent ("%") only where the run's
// measure makes them so: both for the relative error, the precision for R^2 (of the
// variance left unexplained); for the absolute error and RMSE they are in the target's
// units, and the selection range of RMSE and R^2 only scales the fitness: no unit.
std::string_view HeaderUnitOf(const SettingEntry& entry, const Settings& settings);

// Whether the report header shows `entry` for `settings`: as IsWritten, and always for a
// line every report has.
bool IsInHeader(const SettingEntry& entry, const Settings& settings);

// The value of `entry` as a problem names it: 0.5, "*+-/", [1, 2, 3]; a long list of
// lengths by its first ones and its count.
std::string ProblemValueText(const SettingEntry& entry, const Settings& settings, const DataSet& data);

// What the value of `entry` may be by its own rule, with the figures of the other
// settings where the rule depends on them ("from 1 to 1000"); empty for OnlyWithOthers
// and the fitness cases.
std::string AllowedByOwnRule(const SettingEntry& entry, const Settings& settings);

// The names a settings file may give the functions and constants, each quoted:
// "sqrt", "floor", ..., "pi".
std::string FunctionNameList();

// What a function set may be, in a settings file and in a report's header.
std::string FunctionSetAllowed();

// Whether the head, genes and function set keep their own rules, so that the gene and
// chromosome lengths can be computed from them.
bool ShapeKeepsOwnRules(const Settings& settings);

// The problems of the value of `entry` on its own (its rule), named by its key.
std::vector<SettingsProblem> ProblemsOfOwnRule(const SettingEntry& entry, const Settings& settings,
                                               const DataSet& data);

}  // namespace gep
