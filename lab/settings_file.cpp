#include "lab/settings_file.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <toml++/toml.h>

#include "lab/fitness_cases_csv.h"

namespace gep::lab {

namespace {

// The longest head and the most genes a file may ask for: with at least two
// chromosomes of at most 32767 positions in all, no valid setting lies beyond, and
// below it every length derived from them fits 32 bits.
constexpr std::int64_t LargestShapeValue = 32767;

// What one key reading leaves: nothing, or what the key's value must be.
using Allowed = std::optional<std::string>;

struct ReadContext {
  std::filesystem::path folder;  // of the settings file: `cases` is relative to it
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

std::string KeyList() {
  std::string list;
  for (const Key& key : Keys) list += (list.empty() ? "" : ", ") + std::string(key.name);
  return list;
}

// The value as the file could write it: "*+-/", [1, 2], 0.5; a table only by kind.
std::string ValueText(const toml::node& node) {
  if (node.is_table()) return "a table";
  if (const auto* text = node.as_string()) return "\"" + text->get() + "\"";
  if (const auto* array = node.as_array()) {
    std::string elements;
    for (const toml::node& element : *array) elements += (elements.empty() ? "" : ", ") + ValueText(element);
    return "[" + elements + "]";
  }
  std::ostringstream text;
  node.visit([&](const auto& value) { text << value; });
  return text.str();
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path, ignored)) {
    throw SettingsFileError(path.string(), {{0, "cannot be opened for reading"}});
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

toml::table ParseToml(const std::filesystem::path& path) {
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

std::string JoinedMessages(const std::string& file, const std::vector<SettingsFileProblem>& problems) {
  std::string messages;
  for (const SettingsFileProblem& problem : problems) {
    if (!messages.empty()) messages += '\n';
    messages += file;
    if (problem.line > 0) messages.append(":").append(std::to_string(problem.line));
    messages.append(": ").append(problem.text);
  }
  return messages;
}

// What reading the keys found: the problems of single keys, and the line of each key.
struct KeyReading {
  std::vector<SettingsFileProblem> problems;
  std::map<std::string, std::int64_t, std::less<>> lineOfKey;
  std::set<std::string, std::less<>> unreadKeys;  // known keys whose value could not be used
};

// Reads every key of the table into `settings`; a key that cannot be read keeps its default.
KeyReading ReadKeys(const toml::table& table, const ReadContext& context, Settings& settings) {
  KeyReading reading;
  for (const auto& [name, node] : table) {
    const std::int64_t line = name.source().begin.line;
    const std::string assignment = std::string(name.str()) + " = " + ValueText(node);
    const Key* key = FindKey(name.str());
    if (key == nullptr) {
      reading.problems.push_back({line, assignment + ": not a setting; the settings are " + KeyList()});
      continue;
    }
    reading.lineOfKey.emplace(name.str(), line);
    if (const Allowed allowed = key->read(node, settings, context)) {
      reading.problems.push_back({line, assignment + ": " + *allowed});
      reading.unreadKeys.emplace(name.str());
    }
  }
  return reading;
}

// The problems ValidateSettings finds, each at the line of its key; a setting left at
// its default has none. A key that could not be read is already told.
std::vector<SettingsFileProblem> ProblemsOfValue(const Settings& settings, const KeyReading& reading) {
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

// Keys come in name order; lines are what a reader follows. Problems without a line last.
std::vector<SettingsFileProblem> InLineOrder(std::vector<SettingsFileProblem> problems) {
  const auto order = [](std::int64_t line) { return line > 0 ? line : std::numeric_limits<std::int64_t>::max(); };
  std::stable_sort(problems.begin(), problems.end(), [&](const SettingsFileProblem& a, const SettingsFileProblem& b) {
    return order(a.line) < order(b.line);
  });
  return problems;
}

}  // namespace

SettingsFileError::SettingsFileError(const std::string& file, std::vector<SettingsFileProblem> problems)
    : std::runtime_error(JoinedMessages(file, problems)), problems_(std::move(problems)) {}

Settings ReadSettingsFile(const std::filesystem::path& path) {
  const toml::table table = ParseToml(path);
  Settings settings;
  const KeyReading reading = ReadKeys(table, ReadContext{path.parent_path()}, settings);
  std::vector<SettingsFileProblem> problems = reading.problems;
  for (SettingsFileProblem& problem : ProblemsOfValue(settings, reading)) problems.push_back(std::move(problem));
  if (problems.empty()) return settings;
  throw SettingsFileError(path.string(), InLineOrder(std::move(problems)));
}

}  // namespace gep::lab
