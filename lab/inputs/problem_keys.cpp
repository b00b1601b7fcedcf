/*
 * Reads the truth and sample keys of a settings table into a SettingsKeysReading and a RunSetup.
 * ReadSampleKey refuses a table that also has cases. It parses the truth and draws the data only
 * when the [sample] table and the truth are both free of problems, and turns each kind of failure
 * into a problem on a key's line. ReadTruthKey only checks that the truth parses over the
 * variables of data already read.
 */
#include "lab/inputs/problem_keys.h"

#include <ginac/ginac.h>

#include "lab/inputs/fitness_cases_csv.h"
#include "lab/inputs/formula_variables.h"
#include "lab/inputs/problem_sample.h"
#include "lab/inputs/sample_table.h"
#include "lab/text/line_excerpt.h"

namespace gep::lab {

namespace {

const std::string TruthAllowed =
    "a formula in GiNaC notation over the variables, e.g. \"x*sin(theta)\", \"exp(-theta^2/2)/sqrt(2*Pi)\"";

// The key must be in the table; each caller looks it up with get first.
std::int64_t KeyLine(const toml::table& table, std::string_view key) {
  return static_cast<std::int64_t>(table.find(key)->first.source().begin.line);
}

std::string Assignment(std::string_view key, const toml::node& value) {
  return std::string(key) + " = " + Shortened(TomlValueText(value));
}

// The truth's text, its line noted; nothing (and the problem told) for a value that is no formula.
std::optional<std::string> TruthText(const toml::table& table, SettingsKeysReading& reading) {
  const toml::node* node = table.get(TruthKey);
  if (node == nullptr) return std::nullopt;
  const std::int64_t line = KeyLine(table, TruthKey);
  reading.lineOfKey.emplace(TruthKey, line);
  // An integer, a table or an empty string is refused with the allowed form. The line was noted
  // first, so it is known even then.
  const auto* text = node->as_string();
  if (text == nullptr || text->get().empty()) {
    reading.problems.push_back({line, Assignment(TruthKey, *node) + ": " + TruthAllowed});
    reading.unreadKeys.emplace(TruthKey);
    return std::nullopt;
  }
  // The text is kept before it is parsed, so it may be a formula that is refused later.
  reading.truth = text->get();
  return text->get();
}

// A problem of the truth's formula, told in one line: GiNaC's parse errors add a line
// naming its own source.
void AddTruthProblem(const toml::table& table, const std::string& text, SettingsKeysReading& reading) {
  // TruthText noted the truth's line, and both callers run it before this.
  const std::int64_t line = reading.lineOfKey.find(TruthKey)->second;
  // The message is cut at its first newline; a message without one stays whole, since find gives
  // npos and substr then takes everything.
  const std::string firstLine = text.substr(0, text.find('\n'));
  reading.problems.push_back({line, Assignment(TruthKey, *table.get(TruthKey)) + ": " + firstLine});
  reading.unreadKeys.emplace(TruthKey);
}

// The sampled columns as data, refused (FitnessCasesError) with a target of 0 where the
// error measure divides by the target.
DataSet CheckedTargets(DataSet data, bool zeroTargets) {
  std::vector<std::string> names = data.variableNames;
  names.push_back(data.targetName);
  std::vector<std::vector<double>> values = std::move(data.variables);
  values.push_back(std::move(data.targets));
  return DataOfColumns(CsvColumns{"the sampled cases", std::move(names), std::move(values), 0, {}}, data.targetName,
                       zeroTargets);
}

}  // namespace

bool IsProblemKey(std::string_view key) { return key == TruthKey || key == SampleKey; }

void ReadSampleKey(const toml::table& table, const std::string& target, bool zeroTargets, RunSetup& setup,
                   SettingsKeysReading& reading) {
  const toml::node* sample = table.get(SampleKey);
  if (sample == nullptr) return;
  const std::int64_t line = KeyLine(table, SampleKey);
  reading.lineOfKey.emplace(SampleKey, line);
  // The truth is read before the cases check, so its line and text are noted even when the sample
  // is refused.
  const std::optional<std::string> truth = TruthText(table, reading);
  // With cases present the sample table is not read at all, so its own problems are not reported.
  if (table.contains("cases")) {
    reading.problems.push_back(
        {line, "[sample] draws the cases, and cases names a file of them: a problem file gives one or the other"});
    reading.unreadKeys.emplace(SampleKey);
    return;
  }
  SampleTableReading recipe = ReadSampleTable(*sample, line, target);
  for (SettingsFileProblem& problem : recipe.problems) reading.problems.push_back(std::move(problem));
  // Tested with contains, not with truth: TruthText has already reported a truth that is present
  // but is no string.
  if (!table.contains(TruthKey)) {
    reading.problems.push_back(
        {line, "[sample] without truth: truth = \"FORMULA\" gives each drawn row's target, " + TruthAllowed});
  }
  if (!recipe.problems.empty() || !truth) {
    reading.unreadKeys.emplace(SampleKey);
    return;
  }
  // The variables are named in the recipe's order, which is also the order in which each drawn
  // point is filled.
  const FormulaVariables variables(recipe.recipe.VariableNames());
  try {
    const GiNaC::ex law = variables.Parse(*truth);
    setup.data = CheckedTargets(SampleProblemData(recipe.recipe, variables, law, target), zeroTargets);
  } catch (const FormulaError& error) {
    // A truth that does not parse, or that has too few defined points, is blamed on the truth key;
    // sample is not marked unread then.
    AddTruthProblem(table, error.what(), reading);
  } catch (const UndefinedTruthError& error) {
    AddTruthProblem(table, error.what(), reading);
  } catch (const NoiseOverflowError& error) {
    // sample is a table here: a non-table gives the recipe a problem, and the function returns
    // above.
    const toml::table& keys = *sample->as_table();
    reading.problems.push_back({KeyLine(keys, "noise"), "sample." + Assignment("noise", *keys.get("noise")) + ": " +
                                                            error.what()});
    reading.unreadKeys.emplace(SampleKey);
  } catch (const FitnessCasesError& error) {
    reading.problems.push_back({line, "[sample] draws " + error.Text()});
    reading.unreadKeys.emplace(SampleKey);
  }
}

void ReadTruthKey(const toml::table& table, const DataSet& data, SettingsKeysReading& reading) {
  const std::optional<std::string> truth = TruthText(table, reading);
  if (!truth) return;
  try {
    // The parsed formula is dropped: over data from a cases file, the truth is only checked.
    const FormulaVariables variables(data.variableNames);
    variables.Parse(*truth);
  } catch (const FormulaError& error) {
    AddTruthProblem(table, error.what(), reading);
  }
}

}  // namespace gep::lab
