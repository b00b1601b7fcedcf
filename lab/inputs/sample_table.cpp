/*
 * Reads a problem file's [sample] table into a SampleRecipe and collects every problem with its
 * line, rather than stopping at the first one. SampleTableReader walks the keys in file order, so
 * problems come out in the order the keys were written. It then reports a missing rows, seed or
 * variables key against the table's own line. Read moves its result out, so each reader serves a
 * single Read; ReadSampleTable builds a new one per call.
 */
#include "lab/inputs/sample_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "lab/inputs/fitness_cases_csv.h"
#include "lab/inputs/settings_keys.h"
#include "lab/text/line_excerpt.h"

namespace gep::lab {

namespace {

constexpr std::array<std::string_view, 4> SampleKeys = {"rows", "seed", "noise", "variables"};

const std::string RowsAllowed = "a whole number from 1 to " + std::to_string(MostSampledRows);
const std::string SeedAllowed = "a whole number from 0 to 4294967295";
const std::string VariablesAllowed = "a table [sample.variables] of one or more NAME = [LOW, HIGH]";

std::int64_t LineOf(const toml::source_region& source) { return static_cast<std::int64_t>(source.begin.line); }

// The table's entries in the file's order: toml++ holds them in name order.
std::vector<std::pair<const toml::key*, const toml::node*>> InFileOrder(const toml::table& table) {
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (const auto& [key, value] : table) entries.emplace_back(&key, &value);
  // Keys are compared by line, then column, in the file; the pointers stay valid only while the
  // table lives.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position& x = a.first->source().begin;
    const toml::source_position& y = b.first->source().begin;
    return std::pair(x.line, x.column) < std::pair(y.line, y.column);
  });
  return entries;
}

std::optional<double> FiniteNumber(const toml::node& node) {
  double value = 0.0;
  if (const auto* integer = node.as_integer()) {
    // An integer is accepted where a number is asked for; one beyond 2^53 rounds to the nearest
    // double.
    value = static_cast<double>(integer->get());
  } else if (const auto* floating = node.as_floating_point()) {
    value = floating->get();
  } else {
    return std::nullopt;
  }
  // A TOML float may be inf or nan; these are refused like a non-number.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> WholeNumberIn(const toml::node& node, std::int64_t lowest, std::int64_t highest) {
  const auto* integer = node.as_integer();
  // Only TOML integers count, so a float such as 10.0 is refused.
  if (integer == nullptr || integer->get() < lowest || integer->get() > highest) return std::nullopt;
  return integer->get();
}

// [LOW, HIGH], two finite numbers with LOW <= HIGH.
std::optional<std::pair<double, double>> Range(const toml::node& node) {
  const auto* array = node.as_array();
  if (array == nullptr || array->size() != 2) return std::nullopt;
  const auto low = FiniteNumber(*array->get(0));
  const auto high = FiniteNumber(*array->get(1));
  // The span must be finite too, because a draw multiplies by it. For example, [-1e308, 1e308]
  // gives HIGH - LOW = 2e308, which becomes infinity and is refused.
  if (!low || !high || *low > *high || !std::isfinite(*high - *low)) return std::nullopt;
  return std::pair(*low, *high);
}

class SampleTableReader {
 public:
  explicit SampleTableReader(std::string_view target) : target_(target) {}

  SampleTableReading Read(const toml::node& sample, std::int64_t line) {
    const auto* table = sample.as_table();
    // A sample that is no table gives this single problem; missing keys are not reported then.
    if (table == nullptr) {
      Add(line, "sample = " + Shortened(TomlValueText(sample)) +
                    ": a table [sample] of rows, seed, noise and [sample.variables]");
      return std::move(reading_);
    }
    // The keys' own problems come first, in file order, and missing-key problems follow on the
    // table's line.
    for (const auto& [key, value] : InFileOrder(*table)) ReadKey(key->str(), *value, LineOf(key->source()));
    if (!table->contains("rows")) Add(line, "[sample] has no rows: the number of rows to draw, " + RowsAllowed);
    if (!table->contains("seed")) Add(line, "[sample] has no seed: the seed of the draws, " + SeedAllowed);
    // An empty [sample.variables] table, or one that is absent, gets this message. A table whose
    // every entry was refused, or a variables value that is no table, has already been reported.
    if (reading_.recipe.variables.empty() && !variablesTold_) {
      Add(line, "[sample] has no variables: " + VariablesAllowed + ", e.g. x = [-1.0, 1.0]");
    }
    return std::move(reading_);
  }

 private:
  void Add(std::int64_t line, std::string text) { reading_.problems.push_back({line, std::move(text)}); }

  static std::string Assignment(std::string_view key, const toml::node& value) {
    return "sample." + Shortened(key) + " = " + Shortened(TomlValueText(value));
  }

  void ReadKey(std::string_view key, const toml::node& value, std::int64_t line) {
    SampleRecipe& recipe = reading_.recipe;
    if (key == "rows") {
      const auto rows = WholeNumberIn(value, 1, MostSampledRows);
      if (rows) recipe.rows = *rows;
      else Add(line, Assignment(key, value) + ": " + RowsAllowed);
    } else if (key == "seed") {
      // The range is that of the uint32 the generator is seeded with, so the cast below keeps the
      // value.
      const auto seed = WholeNumberIn(value, 0, std::numeric_limits<std::uint32_t>::max());
      if (seed) recipe.seed = static_cast<std::uint32_t>(*seed);
      else Add(line, Assignment(key, value) + ": " + SeedAllowed);
    } else if (key == "noise") {
      const auto noise = FiniteNumber(value);
      // Zero is allowed, and AddNoise then leaves the targets as they are.
      if (noise && *noise >= 0.0) recipe.noise = *noise;
      else Add(line, Assignment(key, value) + ": a number >= 0, the noise's standard deviation over the targets' RMS");
    } else if (key == "variables") {
      ReadVariables(value, line);
    } else {
      // The message lists every known key, e.g. "rows, seed, noise, variables".
      std::string keys;
      for (const std::string_view known : SampleKeys) keys.append(keys.empty() ? "" : ", ").append(known);
      Add(line, Assignment(key, value) + ": not a key of [sample]; its keys are " + keys);
    }
  }

  void ReadVariables(const toml::node& value, std::int64_t line) {
    const auto* table = value.as_table();
    if (table == nullptr) {
      variablesTold_ = true;
      Add(line, Assignment("variables", value) + ": " + VariablesAllowed);
      return;
    }
    // Refused entries are skipped, so the recipe keeps the valid variables in the order they were
    // written, and that order becomes the column order.
    for (const auto& [key, range] : InFileOrder(*table)) {
      const std::string name(key->str());
      const std::int64_t at = LineOf(key->source());
      const std::string assignment = Assignment("variables." + name, *range);
      // This is set for every entry, valid or not, so only a table with no entries at all draws
      // the has-no-variables message.
      variablesTold_ = true;
      if (!IsColumnName(name)) {
        Add(at, assignment + ": a variable's name is letters, digits and _, starting with a letter or _");
      } else if (name == target_) {
        Add(at, assignment + ": " + name + " names the target column; name the variable otherwise, or the target "
                                           "with target = \"NAME\"");
      } else if (const auto bounds = Range(*range)) {
        reading_.recipe.variables.push_back({name, bounds->first, bounds->second});
      } else {
        Add(at, assignment + ": two finite numbers [LOW, HIGH] with LOW <= HIGH, e.g. [1.0, 3.0]");
      }
    }
  }

  std::string target_;
  SampleTableReading reading_;
  bool variablesTold_ = false;  // a problem of the variables is told already
};

}  // namespace

// Names come in recipe order, which is the order of the sampled columns and of the values passed
// to FormulaVariables.
std::vector<std::string> SampleRecipe::VariableNames() const {
  std::vector<std::string> names;
  for (const SampledVariable& variable : variables) names.push_back(variable.name);
  return names;
}

SampleTableReading ReadSampleTable(const toml::node& sample, std::int64_t line, std::string_view target) {
  return SampleTableReader(target).Read(sample, line);
}

}  // namespace gep::lab
