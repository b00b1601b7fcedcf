#include "lab/inputs/settings_keys.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "lab/inputs/fitness_cases_csv.h"
#include "lab/text/number_text.h"

namespace gep::lab {

namespace {

// The longest head and the most genes a file may ask for: with at least two
// chromosomes of at most 32767 positions in all, no valid setting lies beyond, and
// below it every length derived from them fits 32 bits.
constexpr std::int64_t LargestShapeValue = 32767;

// What one key reading leaves: nothing, or what the key's value must be.
using Allowed = std::optional<std::string>;

struct ReadContext {
  std::filesystem::path folder;  // of the file: `cases` is relative to it
};

std::optional<std::int32_t> WholeNumber(const toml::node& node, std::int64_t largest) {
  const auto* integer = node.as_integer();
  if (integer == nullptr) return std::nullopt;
  const std::int64_t value = integer->get();
  if (value < std::numeric_limits<std::int32_t>::min() || value > largest) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

template <std::int32_t Settings::*Field, std::int64_t Largest = std::numeric_limits<std::int32_t>::max()>
Allowed ReadWholeNumber(const toml::node& node, Settings& settings, const ReadContext&) {
  if (!node.is_integer()) return "a whole number";
  const auto value = WholeNumber(node, Largest);
  if (!value) {
    if (Largest < std::numeric_limits<std::int32_t>::max() && node.as_integer()->get() > Largest) {
      return "at most " + std::to_string(Largest);
    }
    return "a whole number from -2147483648 to 2147483647";
  }
  settings.*Field = *value;
  return std::nullopt;
}

// A whole number is a number too (precision = 1).
template <double Settings::*Field>
Allowed ReadNumber(const toml::node& node, Settings& settings, const ReadContext&) {
  if (const auto* integer = node.as_integer()) {
    settings.*Field = static_cast<double>(integer->get());
  } else if (const auto* floating = node.as_floating_point()) {
    settings.*Field = floating->get();
  } else {
    return "a number";
  }
  return std::nullopt;
}

Allowed ReadFunctions(const toml::node& node, Settings& settings, const ReadContext&) {
  const auto* text = node.as_string();
  if (text == nullptr) return "a string of function symbols, e.g. \"+-*/Q\"";
  settings.functions = text->get();
  return std::nullopt;
}

Allowed ReadTerminal(const toml::node& node, Settings& settings, const ReadContext&) {
  const auto* text = node.as_string();
  if (text == nullptr || text->get().size() != 1) return "a string of one lower-case letter";
  settings.terminal = text->get().front();
  return std::nullopt;
}

template <std::vector<std::int32_t> Settings::*Field>
Allowed ReadLengths(const toml::node& node, Settings& settings, const ReadContext&) {
  const auto* array = node.as_array();
  const Allowed shape = "an array of whole numbers, e.g. [1, 2, 3]";
  if (array == nullptr) return shape;
  std::vector<std::int32_t> lengths;
  for (const toml::node& element : *array) {
    const auto length = WholeNumber(element, std::numeric_limits<std::int32_t>::max());
    if (!length) return shape;
    lengths.push_back(*length);
  }
  settings.*Field = std::move(lengths);
  return std::nullopt;
}

Allowed ReadCases(const toml::node& node, Settings& settings, const ReadContext& context) {
  const auto* text = node.as_string();
  if (text == nullptr) return "the path of a CSV file a,y, relative to the settings file";
  try {
    settings.fitnessCases = ReadFitnessCasesCsv(context.folder / text->get());
  } catch (const FitnessCasesError& error) {
    return error.what();
  }
  return std::nullopt;
}

struct Key {
  std::string_view name;  // as ValidateSettings names the setting
  Allowed (*read)(const toml::node&, Settings&, const ReadContext&);
};

constexpr Key Keys[] = {
    {"population", &ReadWholeNumber<&Settings::populationSize>},
    {"generations", &ReadWholeNumber<&Settings::generationLimit>},
    {"genes", &ReadWholeNumber<&Settings::geneCount, LargestShapeValue>},
    {"head", &ReadWholeNumber<&Settings::headLength, LargestShapeValue>},
    {"functions", &ReadFunctions},
    {"terminal", &ReadTerminal},
    {"selection_range", &ReadNumber<&Settings::selectionRange>},
    {"precision", &ReadNumber<&Settings::precision>},
    {"cases", &ReadCases},
    {"mutation_rate", &ReadNumber<&Settings::mutationRate>},
    {"one_point_recombination_rate", &ReadNumber<&Settings::onePointRecombinationRate>},
    {"two_point_recombination_rate", &ReadNumber<&Settings::twoPointRecombinationRate>},
    {"gene_recombination_rate", &ReadNumber<&Settings::geneRecombinationRate>},
    {"gene_transposition_rate", &ReadNumber<&Settings::geneTranspositionRate>},
    {"is_transposition_rate", &ReadNumber<&Settings::isTranspositionRate>},
    {"is_element_lengths", &ReadLengths<&Settings::isElementLengths>},
    {"ris_transposition_rate", &ReadNumber<&Settings::risTranspositionRate>},
    {"ris_element_lengths", &ReadLengths<&Settings::risElementLengths>},
};

const Key* FindKey(std::string_view name) {
  const auto found = std::find_if(std::begin(Keys), std::end(Keys), [&](const Key& key) { return key.name == name; });
  return found == std::end(Keys) ? nullptr : found;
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

bool IsSettingsKey(std::string_view name) { return FindKey(name) != nullptr; }

std::string SettingsKeyList() {
  std::string list;
  for (const Key& key : Keys) list += (list.empty() ? "" : ", ") + std::string(key.name);
  return list;
}

std::optional<std::string> ReadSettingsValue(std::string_view key, const toml::node& value,
                                             const std::filesystem::path& folder, Settings& settings) {
  const Key* found = FindKey(key);
  if (found == nullptr) return "not a setting; the settings are " + SettingsKeyList();
  return found->read(value, settings, ReadContext{folder});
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
                                     Settings& settings, std::span<const std::string_view> ownKeys) {
  SettingsKeysReading reading;
  for (const auto& [name, node] : table) {
    if (std::find(ownKeys.begin(), ownKeys.end(), name.str()) != ownKeys.end()) continue;
    const std::int64_t line = name.source().begin.line;
    const std::string assignment = std::string(name.str()) + " = " + TomlValueText(node);
    const Key* key = FindKey(name.str());
    if (key == nullptr) {
      reading.problems.push_back({line, assignment + ": " + UnknownKeyText(ownKeys)});
      continue;
    }
    reading.lineOfKey.emplace(name.str(), line);
    if (const Allowed allowed = key->read(node, settings, ReadContext{folder})) {
      reading.problems.push_back({line, assignment + ": " + *allowed});
      reading.unreadKeys.emplace(name.str());
    }
  }
  return reading;
}

}  // namespace gep::lab
