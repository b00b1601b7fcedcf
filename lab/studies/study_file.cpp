#include "lab/studies/study_file.h"

#include <algorithm>
#include <ginac/ginac.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <toml++/toml.h>
#include <utility>
#include <vector>

#include "genome/held_out_rows.h"
#include "lab/inputs/file_pattern.h"
#include "lab/inputs/formula_variables.h"
#include "lab/inputs/seed_arguments.h"
#include "lab/inputs/settings_file.h"
#include "lab/inputs/settings_keys.h"
#include "lab/inputs/settings_text.h"
#include "lab/inputs/toml_file.h"
#include "lab/text/line_excerpt.h"

namespace gep::lab {

namespace {

// Every problem of a configuration's settings and data.
std::vector<SettingsProblem> ProblemsOf(const RunSetup& setup) {
  std::vector<SettingsProblem> problems = ValidateSettings(setup.settings, setup.data);
  for (SettingsProblem& problem : HeldOutProblems(setup)) problems.push_back(std::move(problem));
  return problems;
}

// The keys of a study file besides the settings keys.
constexpr std::string_view ProblemsKey = "problems";
constexpr std::string_view StudyKeys[] = {"seeds", "settings", "vary", ProblemsKey};
constexpr std::size_t MostVariedSettings = 2;
const std::string VaryExample = "e.g. vary.head = [5, 6, 8]";
const std::string ProblemsExample = "e.g. problems = \"feynman/*.toml\"";

std::int64_t LineOf(const toml::source_region& source) { return static_cast<std::int64_t>(source.begin.line); }

// One value of a varied setting.
struct VariedValue {
  const toml::node* node = nullptr;
  std::string text;  // as the file writes it
  std::int64_t line = 0;
  std::optional<RunSetup> settings;  // the base settings with this value; none if it cannot be read
  std::string truth;                 // of a problem: the law its file states
};

struct VariedSetting {
  std::string key;
  std::vector<VariedValue> values;
};

// The same problem in other settings: the same setting with the same value. What is
// allowed may name figures that other settings change (a chromosome length).
bool SameProblem(const SettingsProblem& a, const SettingsProblem& b) {
  return a.setting == b.setting && a.value == b.value;
}

// The problem among `problems` as it is, else the same problem told with other figures.
const SettingsProblem* FindProblem(const std::vector<SettingsProblem>& problems, const SettingsProblem& problem) {
  const auto equal = std::find(problems.begin(), problems.end(), problem);
  if (equal != problems.end()) return &*equal;
  const auto same = std::find_if(problems.begin(), problems.end(),
                                 [&](const SettingsProblem& other) { return SameProblem(other, problem); });
  return same == problems.end() ? nullptr : &*same;
}

// A combination of varied values, one index into each varied setting's values, with the
// settings it gives (none if a value cannot be read) and their problems.
struct Combination {
  std::vector<std::size_t> valueIndices;
  std::optional<RunSetup> settings;
  std::vector<SettingsProblem> problems;

  bool Has(const SettingsProblem& problem) const { return FindProblem(problems, problem) != nullptr; }
};

// Every combination, the first varied setting's values outermost.
std::vector<std::vector<std::size_t>> AllValueIndices(const std::vector<VariedSetting>& varied) {
  std::vector<std::vector<std::size_t>> all{{}};
  for (const VariedSetting& setting : varied) {
    std::vector<std::vector<std::size_t>> longer;
    for (const auto& prefix : all) {
      for (std::size_t value = 0; value < setting.values.size(); ++value) {
        longer.push_back(prefix);
        longer.back().push_back(value);
      }
    }
    all = std::move(longer);
  }
  return all;
}

// Reads a study file, gathering every problem before it gives up.
class StudyFileReader {
 public:
  explicit StudyFileReader(const std::filesystem::path& path) : path_(path), folder_(path.parent_path()) {}

  Study Read() {
    toml::table table;
    try {
      table = ReadTomlFile(path_);
    } catch (const SettingsFileError& error) {
      throw StudyFileError(path_.string(), error.Problems());
    }
    table_ = &table;
    const std::optional<SeedRange> seeds = ReadSeeds(table);
    const bool baseUsable = ReadSettingsFileKey(table);
    inline_ = ReadSettingsKeys(table, folder_, base_, StudyKeys);
    for (const SettingsFileProblem& problem : inline_.problems) Add(problem.line, problem.text);
    const bool problemsGiven = table.contains(ProblemsKey);
    std::vector<VariedSetting> varied = ReadVaried(table, problemsGiven);
    if (problemsGiven) {
      if (auto problems = ReadProblemPattern(table)) varied.insert(varied.begin(), std::move(*problems));
    }
    // The problem is the outermost varied setting: its configurations stand together.
    std::stable_partition(varied.begin(), varied.end(),
                          [](const VariedSetting& setting) { return setting.key == Study::ProblemKey; });

    std::vector<Combination> combinations;
    if (CountFits(varied, seeds) && baseUsable) combinations = Validated(varied);
    if (!problems_.empty()) throw StudyFileError(path_.string(), InLineOrder(std::move(problems_)));
    return StudyOf(*seeds, varied, combinations);
  }

 private:
  // The study of a file without problems: every combination has its settings.
  Study StudyOf(const SeedRange& seeds, const std::vector<VariedSetting>& varied,
                std::vector<Combination>& combinations) const {
    Study study;
    study.file = path_;
    study.seeds = seeds;
    for (const VariedSetting& setting : varied) study.variedKeys.push_back(setting.key);
    // The generator left out everywhere: one for the whole study, so that its
    // configurations differ only in what the study varies.
    const bool statesGenerator = baseStatesGenerator_ || inline_.lineOfKey.contains("generator") ||
                                 std::any_of(varied.begin(), varied.end(),
                                             [](const VariedSetting& setting) { return setting.key == "generator"; });
    std::vector<RunSetup> setups;
    for (const Combination& combination : combinations) setups.push_back(*combination.settings);
    const GeneratorKind unstated = GeneratorWhenUnstated(setups);
    for (Combination& combination : combinations) {
      if (!statesGenerator) combination.settings->settings.generator = unstated;
      StudyConfiguration configuration;
      configuration.index = static_cast<std::uint32_t>(study.configurations.size());
      for (std::size_t k = 0; k < varied.size(); ++k) {
        configuration.variedValues.push_back(varied[k].values[combination.valueIndices[k]].text);
      }
      configuration.setup = std::move(*combination.settings);
      if (study.OverProblems()) {
        const VariedValue& problem = varied.front().values[combination.valueIndices.front()];
        configuration.problem = problem.text;
        configuration.truth = problem.truth;
      }
      // Every configuration holds out the same rows: the split depends on its seed alone.
      HoldOutRows(configuration.setup);
      study.configurations.push_back(std::move(configuration));
    }
    return study;
  }

  // A problem told once, however many combinations show it.
  void Add(std::int64_t line, std::string text) {
    if (told_.emplace(line, text).second) problems_.push_back({line, std::move(text)});
  }

  static std::int64_t KeyLine(const toml::table& table, std::string_view key) {
    return LineOf(table.find(key)->first.source());
  }

  std::optional<SeedRange> ReadSeeds(const toml::table& table) {
    const toml::node* node = table.get("seeds");
    if (node == nullptr) {
      Add(0, "seeds: missing; the seeds each configuration runs, e.g. seeds = \"1..500\"");
      return std::nullopt;
    }
    seedsLine_ = KeyLine(table, "seeds");
    const std::string assignment = "seeds = " + Shortened(TomlValueText(*node));
    const auto* text = node->as_string();
    if (text == nullptr) {
      Add(seedsLine_, assignment + ": a seed range A..B as a string, e.g. \"1..500\"");
      return std::nullopt;
    }
    try {
      return ParseSeedRange(text->get(), MaxStudyRuns);
    } catch (const ArgumentError& error) {
      Add(seedsLine_, assignment + ": " + error.what());
      return std::nullopt;
    }
  }

  // The settings file as the base settings; false if it cannot be used.
  bool ReadSettingsFileKey(const toml::table& table) {
    const toml::node* node = table.get("settings");
    if (node == nullptr) return true;
    const std::int64_t line = KeyLine(table, "settings");
    const std::string assignment = "settings = " + Shortened(TomlValueText(*node));
    const auto* text = node->as_string();
    if (text == nullptr) {
      Add(line, assignment + ": the path of a settings file, relative to the study file");
      return false;
    }
    const std::filesystem::path file = folder_ / text->get();
    try {
      WrittenSettings written = ReadWrittenSettingsFile(file);
      base_ = std::move(written.setup);
      baseStatesGenerator_ = written.statesGenerator;
      return true;
    } catch (const SettingsFileError& error) {
      for (const SettingsFileProblem& problem : error.Problems()) {
        Add(line, assignment + ": " + ProblemMessage(file.string(), problem));
      }
      return false;
    }
  }

  // The well-formed varied settings, in the order the file writes them. Beside a
  // `problems` pattern, [vary] may be left out and holds at most one setting.
  std::vector<VariedSetting> ReadVaried(const toml::table& table, bool problemsGiven) {
    const toml::node* node = table.get("vary");
    if (node == nullptr) {
      if (problemsGiven) return {};
      Add(0, "vary: missing; one or two settings to vary, each with an array of values, " + VaryExample +
                 ", or the problems to run, " + ProblemsExample);
      return {};
    }
    varyLine_ = KeyLine(table, "vary");
    const toml::table* vary = node->as_table();
    if (vary == nullptr) {
      Add(varyLine_, "vary = " + Shortened(TomlValueText(*node)) + ": a table of one or two settings, each with an array of "
                     "values, " + VaryExample);
      return {};
    }
    if (vary->empty()) {
      if (problemsGiven) return {};
      Add(varyLine_, "vary: no setting to vary; one or two, each with an array of values, " + VaryExample);
      return {};
    }
    // The table holds its keys in name order; the study's order is the file's.
    std::vector<std::pair<const toml::key*, const toml::node*>> entries;
    for (const auto& [key, value] : *vary) entries.emplace_back(&key, &value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      const toml::source_position& x = a.first->source().begin;
      const toml::source_position& y = b.first->source().begin;
      return std::pair(x.line, x.column) < std::pair(y.line, y.column);
    });
    std::vector<VariedSetting> varied;
    for (std::size_t position = 0; position < entries.size(); ++position) {
      const auto& [key, value] = entries[position];
      const std::string name(key->str());
      const std::int64_t line = LineOf(key->source());
      const std::string assignment = "vary." + name + " = " + Shortened(TomlValueText(*value));
      if (problemsGiven && position >= MostVariedSettings - 1) {
        Add(line, assignment + ": beside the problems of `" + std::string(ProblemsKey) +
                      "` a study varies one more setting at most");
      } else if (position >= MostVariedSettings) {
        Add(line, assignment + ": more than two varied settings; a study varies one or two");
      } else if (name == Study::ProblemKey) {
        if (problemsGiven) {
          Add(line, assignment + ": the problems are named twice; name them with `" + std::string(ProblemsKey) +
                        "` or with vary.problem, not both");
        } else if (auto problems = ReadProblemList(name, *value)) {
          varied.push_back(std::move(*problems));
        }
      } else if (name == TargetKey) {
        // The target belongs to the data, whose columns every configuration shares.
        Add(line, assignment + ": the target column is the same for every configuration; name it with " +
                      std::string(TargetKey) + " = \"NAME\" beside the seeds");
      } else if (!IsSettingsKey(name)) {
        Add(line, assignment + ": not a setting; the settings are " + SettingsKeyList());
      } else if (const toml::array* values = value->as_array(); values == nullptr || values->empty()) {
        Add(line, assignment + ": an array of one or more values of " + name);
      } else {
        varied.push_back(ReadValues(name, *values));
      }
    }
    return varied;
  }

  // Each value on the base settings, with the setting file's reader of the key.
  VariedSetting ReadValues(const std::string& key, const toml::array& values) {
    VariedSetting setting{key, {}};
    std::map<std::string, const VariedValue*> valueOfSettings;  // by SettingsText
    setting.values.reserve(values.size());
    for (const toml::node& element : values) {
      VariedValue& value = setting.values.emplace_back();
      value.node = &element;
      value.text = TomlValueText(element);
      value.line = LineOf(element.source());
      RunSetup settings = base_;
      if (const auto allowed = ReadSettingsValue(key, element, folder_, settings)) {
        Add(value.line, ValueLabel(key, value) + ": " + *allowed);
        continue;
      }
      const auto [first, fresh] = valueOfSettings.emplace(SettingsText(settings), &value);
      if (!fresh) {
        Add(value.line, ValueLabel(key, value) + ": repeated; the same setting as " + first->second->text + " (line " +
                            std::to_string(first->second->line) + ")");
      }
      value.settings = std::move(settings);
    }
    return setting;
  }

  // The problems a `problems` pattern (or an array of patterns) names, each a file matched
  // relative to the study file's folder; none after a problem, which is told.
  std::optional<VariedSetting> ReadProblemPattern(const toml::table& table) {
    const toml::node& node = *table.get(ProblemsKey);
    const std::int64_t line = KeyLine(table, ProblemsKey);
    const std::string assignment = std::string(ProblemsKey) + " = " + Shortened(TomlValueText(node));
    std::vector<const toml::node*> patterns;
    if (const toml::array* array = node.as_array(); array != nullptr && !array->empty()) {
      for (const toml::node& element : *array) patterns.push_back(&element);
    } else {
      patterns.push_back(&node);
    }
    std::vector<ProblemPath> paths;
    bool usable = true;
    for (const toml::node* pattern : patterns) {
      const auto* text = pattern->as_string();
      if (text == nullptr || text->get().empty()) {
        Add(line, assignment + ": a pattern of problem files relative to the study file, or an array of them, " +
                      ProblemsExample);
        usable = false;
        continue;
      }
      const std::vector<std::string> files = MatchingFiles(folder_, text->get());
      if (files.empty()) {
        Add(LineOf(pattern->source()), assignment + ": \"" + text->get() + "\" matches no file in " +
                                           (folder_.empty() ? std::string(".") : folder_.string()));
        usable = false;
      }
      for (const std::string& file : files) paths.push_back({file, LineOf(pattern->source()), assignment + ": " + file});
    }
    if (!usable) return std::nullopt;
    return ProblemValues(paths);
  }

  // The problems of vary.problem: an array of problem files, relative to the study file.
  std::optional<VariedSetting> ReadProblemList(const std::string& name, const toml::node& value) {
    const std::int64_t line = LineOf(value.source());
    const std::string assignment = "vary." + name + " = " + Shortened(TomlValueText(value));
    const toml::array* array = value.as_array();
    if (array == nullptr || array->empty()) {
      Add(line, assignment + ": an array of one or more problem files, relative to the study file");
      return std::nullopt;
    }
    std::vector<ProblemPath> paths;
    for (const toml::node& element : *array) {
      const auto* text = element.as_string();
      if (text == nullptr || text->get().empty()) {
        Add(LineOf(element.source()), "vary." + name + " value " + TomlValueText(element) +
                                          ": the path of a problem file, relative to the study file");
        continue;
      }
      paths.push_back({text->get(), LineOf(element.source()), "vary." + name + " value " + text->get()});
    }
    if (paths.size() != array->size()) return std::nullopt;
    return ProblemValues(paths);
  }

  struct ProblemPath {
    std::string path;   // as the study names it
    std::int64_t line;  // where it names it
    std::string label;  // how messages name it
  };

  // Each problem on the base settings: the problem file's keys over them, the study file's
  // own keys over those (the study's choices hold for every problem).
  VariedSetting ProblemValues(const std::vector<ProblemPath>& paths) {
    VariedSetting setting{std::string(Study::ProblemKey), {}};
    std::map<std::string, const VariedValue*> valueOfFile;  // by the file's normal path
    setting.values.reserve(paths.size());
    for (const ProblemPath& path : paths) {
      VariedValue& value = setting.values.emplace_back();
      value.text = path.path;
      value.line = path.line;
      const std::filesystem::path file = (folder_ / path.path).lexically_normal();
      const auto [first, fresh] = valueOfFile.emplace(file.string(), &value);
      if (!fresh) {
        Add(path.line, path.label + ": repeated; the same problem as " + first->second->text + " (line " +
                           std::to_string(first->second->line) + ")");
        continue;
      }
      value.settings = ProblemSettings(file, path, value.truth);
    }
    return setting;
  }

  std::optional<RunSetup> ProblemSettings(const std::filesystem::path& file, const ProblemPath& path,
                                          std::string& truth) {
    const auto tell = [&](const SettingsFileProblem& problem) {
      Add(path.line, path.label + ": " + ProblemMessage(file.string(), problem));
    };
    toml::table problemTable;
    try {
      problemTable = ReadTomlFile(file);
    } catch (const SettingsFileError& error) {
      for (const SettingsFileProblem& problem : error.Problems()) tell(problem);
      return std::nullopt;
    }
    RunSetup settings = base_;
    const SettingsKeysReading reading = ReadSettingsKeys(problemTable, file.parent_path(), settings);
    for (const SettingsFileProblem& problem : reading.problems) tell(problem);
    if (!reading.problems.empty()) return std::nullopt;
    ReadSettingsKeys(*table_, folder_, settings, StudyKeys);  // its problems are told already
    // A setting the problem file makes invalid is told at the problem file's line.
    bool valid = true;
    for (const SettingsProblem& problem : ProblemsOf(settings)) {
      const auto line = reading.lineOfKey.find(problem.setting);
      if (line == reading.lineOfKey.end() || inline_.lineOfKey.contains(problem.setting)) continue;
      tell({line->second, ShortMessage(problem)});
      valid = false;
    }
    if (!valid) return std::nullopt;
    truth = reading.truth;
    if (!truth.empty()) {
      try {
        FormulaVariables(settings.data.variableNames).Parse(truth);
      } catch (const FormulaError& error) {
        const auto line = reading.lineOfKey.find("truth");
        tell({line == reading.lineOfKey.end() ? 0 : line->second,
              "truth = " + Shortened("\"" + truth + "\"") + ": " + error.what()});
        return std::nullopt;
      }
    }
    return settings;
  }

  static std::string ValueLabel(const std::string& key, const VariedValue& value) {
    return "vary." + key + " value " + value.text;
  }

  // Whether the configurations and runs stay within what a study takes; told if not.
  bool CountFits(const std::vector<VariedSetting>& varied, const std::optional<SeedRange>& seeds) {
    std::uint64_t configurations = 1;
    for (const VariedSetting& setting : varied) configurations *= setting.values.size();
    if (configurations > MaxStudyConfigurations) {
      Add(varyLine_, "vary: " + std::to_string(configurations) + " configurations; a study has at most " +
                         std::to_string(MaxStudyConfigurations));
      return false;
    }
    if (seeds && configurations * seeds->Count() > MaxStudyRuns) {
      Add(seedsLine_, std::to_string(configurations) + " configurations x " + std::to_string(seeds->Count()) +
                          " seeds = " + std::to_string(configurations * seeds->Count()) +
                          " runs; a study runs at most " + std::to_string(MaxStudyRuns));
      return false;
    }
    return true;
  }

  // Every combination with its settings and their problems; each problem is told once, at
  // the line of what causes it: a key of the study file or its settings file, a single
  // varied value, or a combination of values.
  std::vector<Combination> Validated(const std::vector<VariedSetting>& varied) {
    std::vector<Combination> combinations;
    for (auto& indices : AllValueIndices(varied)) {
      Combination& combination = combinations.emplace_back();
      combination.valueIndices = std::move(indices);
      combination.settings = SettingsOf(varied, combination.valueIndices);
      if (combination.settings) combination.problems = ProblemsOf(*combination.settings);
    }
    const std::vector<SettingsProblem> baseProblems = ProblemsOf(base_);
    ProblemSpread spread(varied, combinations, baseProblems);
    for (const Combination& combination : combinations) {
      for (const SettingsProblem& problem : combination.problems) {
        if (inline_.unreadKeys.contains(problem.setting)) continue;  // already told
        const bool ofVariedSetting = std::any_of(varied.begin(), varied.end(), [&](const VariedSetting& setting) {
          return setting.key == problem.setting;
        });
        const SettingsProblem* ofBase = FindProblem(baseProblems, problem);
        if (!ofVariedSetting && ofBase != nullptr && spread.Everywhere(problem)) {
          AddBaseProblem(*ofBase);
        } else if (const auto k = BlamedSetting(varied, spread, combination, problem)) {
          const std::size_t index = combination.valueIndices[*k];
          const VariedValue& value = varied[*k].values[index];
          const SettingsProblem& told = spread.AsOfValue(problem, *k, index);
          Add(value.line, ValueLabel(varied[*k].key, value) + ": " +
                              (told.setting == varied[*k].key ? told.allowed : told.Message()));
        } else {
          AddCombinationProblem(varied, combination, problem);
        }
      }
    }
    return combinations;
  }

  std::optional<RunSetup> SettingsOf(const std::vector<VariedSetting>& varied,
                                     const std::vector<std::size_t>& valueIndices) const {
    if (varied.empty()) return base_;
    std::optional<RunSetup> settings = varied[0].values[valueIndices[0]].settings;
    for (std::size_t k = 1; k < varied.size() && settings; ++k) {
      const VariedValue& value = varied[k].values[valueIndices[k]];
      if (!value.settings || ReadSettingsValue(varied[k].key, *value.node, folder_, *settings)) return std::nullopt;
    }
    return settings;
  }

  // Where a problem comes: in every combination, or in every one with a given value. A
  // combination without it does not count against it if the problem also comes with the
  // value alone on the base settings and the combination has other problems:
  // ValidateSettings leaves a check undone while a setting it depends on is invalid
  // (element lengths with a head no run can have). Each answer is kept, so that a problem of every combination costs one pass,
  // not one per combination.
  class ProblemSpread {
   public:
    ProblemSpread(const std::vector<VariedSetting>& varied, const std::vector<Combination>& combinations,
                  std::vector<SettingsProblem> baseProblems)
        : varied_(varied), combinations_(combinations), baseProblems_(std::move(baseProblems)) {
      for (const VariedSetting& setting : varied) {
        std::vector<std::vector<SettingsProblem>>& ofValues = problemsOfValueAlone_.emplace_back();
        for (const VariedValue& value : setting.values) {
          ofValues.push_back(value.settings ? ProblemsOf(*value.settings) : std::vector<SettingsProblem>{});
        }
      }
    }

    bool Everywhere(const SettingsProblem& problem) { return WithValue(problem, varied_.size(), 0); }

    // In every combination with value `value` of varied setting `k` (k past the last: in all).
    bool WithValue(const SettingsProblem& problem, std::size_t k, std::size_t value) {
      const auto key = std::tuple(k, value, problem.setting, problem.value);
      const auto known = answers_.find(key);
      if (known != answers_.end()) return known->second;
      const bool alone =
          FindProblem(k < varied_.size() ? problemsOfValueAlone_[k][value] : baseProblems_, problem) != nullptr;
      const bool everywhere = std::all_of(combinations_.begin(), combinations_.end(), [&](const Combination& c) {
        const bool withValue = k >= varied_.size() || c.valueIndices[k] == value;
        return !c.settings || !withValue || c.Has(problem) || (alone && !c.problems.empty());
      });
      answers_.emplace(key, everywhere);
      return everywhere;
    }

    // The problem as it is told for value `value` of varied setting `k`, the same whatever
    // combination shows it: as the value alone on the base settings gives it, else as the
    // first combination with the value does.
    const SettingsProblem& AsOfValue(const SettingsProblem& problem, std::size_t k, std::size_t value) const {
      if (const SettingsProblem* alone = FindProblem(problemsOfValueAlone_[k][value], problem)) return *alone;
      for (const Combination& c : combinations_) {
        if (c.valueIndices[k] != value) continue;
        if (const SettingsProblem* first = FindProblem(c.problems, problem)) return *first;
      }
      return problem;
    }

   private:
    const std::vector<VariedSetting>& varied_;
    const std::vector<Combination>& combinations_;
    std::vector<SettingsProblem> baseProblems_;
    std::vector<std::vector<std::vector<SettingsProblem>>> problemsOfValueAlone_;  // by setting, by value
    std::map<std::tuple<std::size_t, std::size_t, std::string, std::string>, bool> answers_;
  };

  // The varied setting whose value alone causes the problem: the problem comes with that
  // value in every combination, and either names the setting or comes with every value of
  // the other setting (of which there must be more than one to tell).
  static std::optional<std::size_t> BlamedSetting(const std::vector<VariedSetting>& varied, ProblemSpread& spread,
                                                  const Combination& combination, const SettingsProblem& problem) {
    std::vector<std::size_t> order(varied.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_partition(order.begin(), order.end(), [&](std::size_t k) { return varied[k].key == problem.setting; });
    for (const std::size_t k : order) {
      const bool othersVary = std::all_of(varied.begin(), varied.end(), [&](const VariedSetting& other) {
        return &other == &varied[k] || other.values.size() > 1;
      });
      if (varied[k].key != problem.setting && !othersVary) continue;
      if (spread.WithValue(problem, k, combination.valueIndices[k])) return k;
    }
    return std::nullopt;
  }

  void AddBaseProblem(const SettingsProblem& problem) {
    const auto line = inline_.lineOfKey.find(problem.setting);
    if (line != inline_.lineOfKey.end()) {
      Add(line->second, ShortMessage(problem));
    } else {
      Add(0, problem.setting + " = " + problem.value + " (not in the study file): " + problem.allowed);
    }
  }

  void AddCombinationProblem(const std::vector<VariedSetting>& varied, const Combination& combination,
                             const SettingsProblem& problem) {
    std::string values;
    std::int64_t line = 0;
    for (std::size_t k = 0; k < varied.size(); ++k) {
      const VariedValue& value = varied[k].values[combination.valueIndices[k]];
      values.append(values.empty() ? "" : ", ").append(varied[k].key).append(" = ").append(value.text);
      line = std::max(line, value.line);
    }
    Add(line, "configuration " + values + ": " + ShortMessage(problem));
  }

  std::filesystem::path path_;
  std::filesystem::path folder_;
  const toml::table* table_ = nullptr;  // the study file's, while it is read
  RunSetup base_;                // the settings file's, then the study file's own settings keys
  bool baseStatesGenerator_ = false;  // whether the settings file states the generator
  SettingsKeysReading inline_;  // the study file's own settings keys
  std::int64_t seedsLine_ = 0;
  std::int64_t varyLine_ = 0;
  std::vector<SettingsFileProblem> problems_;
  std::set<std::pair<std::int64_t, std::string>> told_;
};

}  // namespace

Study ReadStudyFile(const std::filesystem::path& path) { return StudyFileReader(path).Read(); }

}  // namespace gep::lab
