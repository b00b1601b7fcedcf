#include "lab/inputs/settings_keys.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "genome/held_out_rows.h"
#include "genome/setting_table.h"
#include "lab/inputs/fitness_cases_csv.h"
#include "lab/inputs/input_files.h"
#include "lab/inputs/problem_keys.h"
#include "lab/text/line_excerpt.h"
#include "lab/text/number_text.h"

namespace gep::lab {

namespace {

// What one key reading leaves: nothing, or what the key's value must be.
using Allowed = std::optional<std::string>;

std::optional<std::int32_t> WholeNumber(const toml::node& node) {
  const auto* integer = node.as_integer();
  if (integer == nullptr) return std::nullopt;
  const std::int64_t value = integer->get();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// A whole number beyond 32 bits is beyond every setting's range.
bool BeyondWholeNumbers(const toml::node& node) { return node.is_integer() && !WholeNumber(node); }

// What the setting of `entry` may be, for a value that is not one of them at all.
std::string OwnRange(const SettingEntry& entry, const Settings& settings) {
  const std::string allowed = AllowedByOwnRule(entry, settings);
  return allowed.empty() ? "a whole number from -2147483648 to 2147483647" : allowed;
}

Allowed ReadWholeNumber(const SettingEntry& entry, const toml::node& node, Settings& settings) {
  if (!node.is_integer()) return "a whole number";
  const auto value = WholeNumber(node);
  if (!value) return OwnRange(entry, settings);
  FieldOf<std::int32_t>(settings, entry) = *value;
  return std::nullopt;
}

// A whole number is a number too (precision = 1).
Allowed ReadNumber(const toml::node& node, double& field) {
  if (const auto* integer = node.as_integer()) {
    field = static_cast<double>(integer->get());
  } else if (const auto* floating = node.as_floating_point()) {
    field = floating->get();
  } else {
    return "a number";
  }
  return std::nullopt;
}

// A string of symbols ("+-*/Q"), or an array of names and symbols (["+", "-", "sin", "pi"]),
// kept as the string of their symbols in the array's order.
Allowed ReadFunctions(const toml::node& node, std::string& field) {
  if (const auto* text = node.as_string()) {
    field = text->get();
    return std::nullopt;
  }
  const auto* array = node.as_array();
  if (array == nullptr) return "a string of function symbols, e.g. \"+-*/Q\", or an array of names, e.g. [\"+\", \"sin\", \"pi\"]";
  std::string symbols;
  for (const toml::node& element : *array) {
    const auto* name = element.as_string();
    const char symbol = name == nullptr ? '\0' : SymbolOfName(name->get());
    if (symbol == '\0') {
      std::string problem = Shortened(TomlValueText(element));
      problem.append(" is no function name; the names are ").append(FunctionNameList());
      problem.append(" (or their symbols \"").append(FunctionRepertoire).append("\")");
      return problem;
    }
    symbols += symbol;
  }
  field = symbols;
  return std::nullopt;
}

Allowed ReadLetter(const toml::node& node, char& field) {
  const auto* text = node.as_string();
  if (text == nullptr || text->get().size() != 1) return "a string of one lower-case letter";
  field = text->get().front();
  return std::nullopt;
}

Allowed ReadLengths(const toml::node& node, std::vector<std::int32_t>& field) {
  const auto* array = node.as_array();
  const Allowed shape = "an array of whole numbers, e.g. [1, 2, 3]";
  if (array == nullptr) return shape;
  std::vector<std::int32_t> lengths;
  for (const toml::node& element : *array) {
    const auto length = WholeNumber(element);
    if (!length) return shape;
    lengths.push_back(*length);
  }
  field = std::move(lengths);
  return std::nullopt;
}

// [LOW, HIGH]: two numbers, whole or not.
Allowed ReadNumberRange(const toml::node& node, std::array<double, 2>& field) {
  const auto* array = node.as_array();
  const Allowed shape = "an array of two numbers [LOW, HIGH], e.g. [-10, 10]";
  if (array == nullptr || array->size() != 2) return shape;
  std::array<double, 2> range{};
  for (std::size_t i = 0; i < 2; ++i) {
    if (ReadNumber(*array->get(i), range[i])) return shape;
  }
  field = range;
  return std::nullopt;
}

Allowed ReadFlag(const toml::node& node, bool& field) {
  const auto* flag = node.as_boolean();
  if (flag == nullptr) return "true or false";
  field = flag->get();
  return std::nullopt;
}

Allowed ReadGenerator(const toml::node& node, GeneratorKind& field) {
  const auto* text = node.as_string();
  const auto kind = text == nullptr ? std::nullopt : GeneratorOfName(text->get());
  if (!kind) return "\"gep\" (gep's own, a period of 2^32) or \"pcg32\" (a period of 2^64)";
  field = *kind;
  return std::nullopt;
}

// One of the entry's names, as a string.
Allowed ReadChoice(const SettingEntry& entry, const toml::node& node, Settings& settings) {
  const auto* text = node.as_string();
  const bool known = text != nullptr && std::find(entry.choices.begin(), entry.choices.end(), text->get()) !=
                                            entry.choices.end();
  if (!known) return AllowedByOwnRule(entry, settings);
  FieldOf<std::string>(settings, entry) = text->get();
  return std::nullopt;
}

// Targets of 0 are refused for the relative error alone, which divides by them.
bool ZeroTargetsAllowed(const Settings& settings) { return settings.Measure() != FitnessMeasure::Relative; }

// `cases` names a CSV file, relative to the folder of the file that names it; its target
// column is the last one, or the one `target` names.
Allowed ReadCases(const toml::node& node, const std::filesystem::path& folder, const std::string& target,
                  RunSetup& setup) {
  const auto* text = node.as_string();
  if (text == nullptr) return "the path of a CSV file a,y, relative to the settings file";
  try {
    setup.data = ReadFitnessCasesCsv(folder / text->get(), target, ZeroTargetsAllowed(setup.settings));
  } catch (const FitnessCasesError& error) {
    return error.what();
  } catch (const UnknownTargetError&) {
    // Told at the `target` key, which names the column.
  }
  return std::nullopt;
}

// `test_cases` names a CSV file of held-out rows, relative to the folder of the file that
// names it, with the columns of the cases (read before it: keys come in name order) and
// their target.
Allowed ReadTestCases(const toml::node& node, const std::filesystem::path& folder, RunSetup& setup) {
  const auto* text = node.as_string();
  if (text == nullptr) return "the path of a CSV file of held-out rows, relative to the settings file";
  DataSet rows;
  try {
    rows = ReadFitnessCasesCsv(folder / text->get(), setup.data.targetName, ZeroTargetsAllowed(setup.settings));
  } catch (const FitnessCasesError& error) {
    return error.what();
  } catch (const UnknownTargetError& error) {
    std::string columns;
    for (const std::string& column : error.Columns()) columns.append(columns.empty() ? "" : ", ").append(column);
    return text->get() + " has no column " + setup.data.targetName + ", the target of the cases (its columns: " +
           columns + "): " + ColumnsAllowed(setup.data);
  }
  const std::string difference = HeldOutColumnDifference(setup.data, rows);
  if (!difference.empty()) return text->get() + ": " + difference + ": " + ColumnsAllowed(setup.data);
  setup.heldOut = std::move(rows);
  return std::nullopt;
}

// The columns of data, its variables and then its target: the ones `target` may name when
// the table gives no `cases` (gep's own cases, or those of a study's settings file).
std::vector<std::string> ColumnsOf(const DataSet& data) {
  std::vector<std::string> columns = data.variableNames;
  columns.push_back(data.targetName);
  return columns;
}

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string list;
  for (const std::string& column : columns) list.append(list.empty() ? "" : ", ").append(column);
  return list;
}

// The cases at hand with `target`, one of their columns, as the target: the variables
// in their order, then the target so far, are the columns.
DataSet Retargeted(const DataSet& data, const std::string& target, bool zeroTargets) {
  std::vector<std::vector<double>> values = data.variables;
  values.push_back(data.targets);
  return DataOfColumns(CsvColumns{"the cases", ColumnsOf(data), std::move(values), 0, {}}, target, zeroTargets);
}

// The problem of `target`, whose value names a column of the cases: the text of what it
// must be, or nothing.
Allowed TargetProblem(const toml::node& node, const toml::node* cases, const std::filesystem::path& folder,
                      const DataSet& data) {
  const auto* text = node.as_string();
  if (text == nullptr || text->get().empty()) return "the name of a column of the cases file, e.g. \"y\"";
  std::vector<std::string> columns;
  std::string file = data == GepFitnessCases() ? "gep's own cases" : "the cases";
  if (cases == nullptr) {
    columns = ColumnsOf(data);
  } else if (const auto* path = cases->as_string()) {
    file = path->get();
    std::ifstream csv;
    if (!OpenInputFile(folder / path->get(), csv).empty()) return std::nullopt;  // told at `cases`
    try {
      columns = ParseCsvColumns(csv, file).names;
    } catch (const FitnessCasesError&) {
      return std::nullopt;  // told at `cases`
    }
  } else {
    return std::nullopt;
  }
  if (std::find(columns.begin(), columns.end(), text->get()) != columns.end()) return std::nullopt;
  return "a column of " + file + ": " + ColumnList(columns);
}

// Writes the value onto the field of `entry`, read as its kind reads.
Allowed ReadEntry(const SettingEntry& entry, const toml::node& node, const std::filesystem::path& folder,
                  const std::string& target, RunSetup& setup) {
  Settings& settings = setup.settings;
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      return ReadWholeNumber(entry, node, settings);
    case SettingKind::Number:
    case SettingKind::Rate:
      return ReadNumber(node, FieldOf<double>(settings, entry));
    case SettingKind::FunctionSymbols:
      return ReadFunctions(node, FieldOf<std::string>(settings, entry));
    case SettingKind::Letter:
      return ReadLetter(node, FieldOf<char>(settings, entry));
    case SettingKind::Lengths:
      return ReadLengths(node, FieldOf<std::vector<std::int32_t>>(settings, entry));
    case SettingKind::Data:
      return ReadCases(node, folder, target, setup);
    case SettingKind::HeldOutData:
      return ReadTestCases(node, folder, setup);
    case SettingKind::Generator:
      return ReadGenerator(node, FieldOf<GeneratorKind>(settings, entry));
    case SettingKind::NumberRange:
      return ReadNumberRange(node, FieldOf<std::array<double, 2>>(settings, entry));
    case SettingKind::Flag:
      return ReadFlag(node, FieldOf<bool>(settings, entry));
    case SettingKind::Choice:
      return ReadChoice(entry, node, settings);
  }
  return std::nullopt;
}

std::string Joined(std::span<const std::string_view> names) {
  std::string list;
  for (const std::string_view name : names) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

std::string UnknownKeyText(std::span<const std::string_view> ownKeys) {
  if (ownKeys.empty()) return "not a setting; the settings are " + SettingsKeyList();
  return "not a key of this file; its keys are " + Joined(ownKeys) + " and the settings " + SettingsKeyList();
}

// The shortest text that reads back as the same double, as a float: 0.1, 50.0, 1e-07.
std::string FloatText(double value) {
  std::string text = ExactNumber(value);
  if (text.find_first_of(".ein") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

bool IsSettingsKey(std::string_view name) { return FindSetting(name) != nullptr; }

std::string SettingsKeyList() {
  std::string list;
  for (const SettingEntry& entry : SettingTable()) {
    list.append(list.empty() ? "" : ", ").append(entry.key);
    if (entry.kind == SettingKind::Data) list.append(", ").append(TargetKey);
  }
  return list;
}

std::optional<std::string> ReadSettingsValue(std::string_view key, const toml::node& value,
                                             const std::filesystem::path& folder, RunSetup& setup) {
  const SettingEntry* found = FindSetting(key);
  if (found == nullptr) return "not a setting; the settings are " + SettingsKeyList();
  return ReadEntry(*found, value, folder, {}, setup);
}

std::string TomlValueText(const toml::node& node) {
  if (node.is_table()) return "a table";
  if (const auto* text = node.as_string()) return "\"" + text->get() + "\"";
  if (const auto* array = node.as_array()) {
    std::string elements;
    for (const toml::node& element : *array) elements += (elements.empty() ? "" : ", ") + TomlValueText(element);
    return "[" + elements + "]";
  }
  if (const auto* floating = node.as_floating_point()) return FloatText(floating->get());
  std::ostringstream text;
  node.visit([&](const auto& value) { text << value; });
  return text.str();
}

SettingsKeysReading ReadSettingsKeys(const toml::table& table, const std::filesystem::path& folder,
                                     RunSetup& setup, std::span<const std::string_view> ownKeys) {
  SettingsKeysReading reading;
  // A whole number beyond every setting's range is told with the range the other keys
  // give it (a population's depends on the chromosome length), once all are read.
  struct BeyondRange {
    std::size_t problem;
    const SettingEntry* entry;
    std::string assignment;
  };
  std::vector<BeyondRange> beyondRange;
  // The error measure decides whether a target may be 0: read before the cases, whatever
  // the key order (a value that is none of the measures is told with the other keys).
  if (const toml::node* fitness = table.get("fitness")) ReadChoice(*FindSetting("fitness"), *fitness, setup.settings);
  // The target names a column of the cases: read before them, whatever the key order.
  std::string target;
  // Sampled data take their target's name from `target`, "y" without it.
  const bool sampled = table.contains(SampleKey) && !table.contains("cases");
  if (const toml::node* targetNode = table.get(TargetKey)) {
    const std::int64_t line = targetNode->source().begin.line;
    const std::string assignment = std::string(TargetKey) + " = " + Shortened(TomlValueText(*targetNode));
    reading.lineOfKey.emplace(TargetKey, line);
    if (sampled) {
      const auto* text = targetNode->as_string();
      if (text != nullptr && IsColumnName(text->get())) {
        target = text->get();
      } else {
        reading.problems.push_back(
            {line, assignment + ": the name of the sampled target column, letters, digits and _ starting with a "
                                "letter or _, e.g. \"f\""});
        reading.unreadKeys.emplace(TargetKey);
      }
    } else if (const Allowed allowed = TargetProblem(*targetNode, table.get("cases"), folder, setup.data)) {
      reading.problems.push_back({line, assignment + ": " + *allowed});
      reading.unreadKeys.emplace(TargetKey);
    } else {
      target = targetNode->as_string()->get();
      try {
        if (table.get("cases") == nullptr) setup.data = Retargeted(setup.data, target, ZeroTargetsAllowed(setup.settings));
      } catch (const FitnessCasesError& error) {
        // A column of the cases at hand with a 0 in it.
        reading.problems.push_back({line, assignment + ": " + error.Text()});
        reading.unreadKeys.emplace(TargetKey);
      }
    }
  }
  if (sampled && target.empty()) target = SampledTargetName;
  ReadSampleKey(table, target, ZeroTargetsAllowed(setup.settings), setup, reading);
  for (const auto& [name, node] : table) {
    if (std::find(ownKeys.begin(), ownKeys.end(), name.str()) != ownKeys.end()) continue;
    if (name.str() == TargetKey || IsProblemKey(name.str())) continue;
    const std::int64_t line = name.source().begin.line;
    const std::string assignment = Shortened(name.str()) + " = " + Shortened(TomlValueText(node));
    const SettingEntry* entry = FindSetting(name.str());
    if (entry == nullptr) {
      reading.problems.push_back({line, assignment + ": " + UnknownKeyText(ownKeys)});
      continue;
    }
    reading.lineOfKey.emplace(name.str(), line);
    if (const Allowed allowed = ReadEntry(*entry, node, folder, target, setup)) {
      if (BeyondWholeNumbers(node)) beyondRange.push_back({reading.problems.size(), entry, assignment});
      reading.problems.push_back({line, assignment + ": " + *allowed});
      reading.unreadKeys.emplace(name.str());
    }
  }
  if (!table.contains(SampleKey) && !reading.unreadKeys.contains("cases")) ReadTruthKey(table, setup.data, reading);
  for (const BeyondRange& beyond : beyondRange) {
    reading.problems[beyond.problem].text = beyond.assignment + ": " + OwnRange(*beyond.entry, setup.settings);
  }
  return reading;
}

}  // namespace gep::lab
