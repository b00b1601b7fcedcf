#include "genome/setting_table.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gep {

namespace {

// The upper bounds keep every length within 32 bits; the drawable positions of a
// population bound them far more tightly (see ValidateSettings).
constexpr std::int32_t LargestHeadOrGenes = 1000;
constexpr std::int32_t LargestGenerationLimit = 1000000;
// The longest head and the most genes a settings file may write: with at least two
// chromosomes of at most 32767 positions in all, no valid setting lies beyond.
constexpr std::int64_t LargestShapeValue = 32767;

constexpr std::int64_t LargestWhole = std::numeric_limits<std::int32_t>::max();
// A relative error of a million per cent is beyond any use, and below it the maximum
// fitness, every fitness sum and the roulette's slices stay finite for any population
// and row count a run can have (a range of 1e306 once made them infinite).
constexpr double LargestSelectionRange = 1e6;

// One maker a kind, each giving every member of the entry.
constexpr SettingEntry Entry(std::string_view key, SettingKind kind, SettingField field, SettingRule rule) {
  return {key, kind, field, rule, 0, 0, LargestWhole};
}
constexpr SettingEntry WholeNumber(std::string_view key, std::int32_t Settings::*field) {
  return Entry(key, SettingKind::WholeNumber, field, SettingRule::OnlyWithOthers);
}
constexpr SettingEntry WholeNumberFrom(std::string_view key, std::int32_t Settings::*field, std::int32_t least,
                                       std::int32_t most, std::int64_t largestRead) {
  return {key, SettingKind::WholeNumber, field, SettingRule::WholeRange, least, most, largestRead};
}
constexpr SettingEntry Number(std::string_view key, double Settings::*field, SettingRule rule) {
  return Entry(key, SettingKind::Number, field, rule);
}
constexpr SettingEntry Rate(std::string_view key, double Settings::*field) {
  return Entry(key, SettingKind::Rate, field, SettingRule::RateFromZeroToOne);
}
constexpr SettingEntry Lengths(std::string_view key, std::vector<std::int32_t> Settings::*field) {
  return Entry(key, SettingKind::Lengths, field, SettingRule::OnlyWithOthers);
}

const SettingEntry Table[] = {
    WholeNumber("population", &Settings::populationSize),
    WholeNumberFrom("generations", &Settings::generationLimit, 1, LargestGenerationLimit, LargestWhole),
    WholeNumberFrom("genes", &Settings::geneCount, 1, LargestHeadOrGenes, LargestShapeValue),
    WholeNumberFrom("head", &Settings::headLength, 1, LargestHeadOrGenes, LargestShapeValue),
    Entry("functions", SettingKind::FunctionSymbols, &Settings::functions, SettingRule::DifferentKnownFunctions),
    Entry("terminal", SettingKind::Letter, &Settings::terminal, SettingRule::LowerCaseLetter),
    Number("selection_range", &Settings::selectionRange, SettingRule::PositivePerCent),
    Number("precision", &Settings::precision, SettingRule::BelowSelectionRange),
    Entry("cases", SettingKind::Data, std::monostate{}, SettingRule::UsableFitnessCases),
    Rate("mutation_rate", &Settings::mutationRate),
    Rate("one_point_recombination_rate", &Settings::onePointRecombinationRate),
    Rate("two_point_recombination_rate", &Settings::twoPointRecombinationRate),
    Rate("gene_recombination_rate", &Settings::geneRecombinationRate),
    Rate("gene_transposition_rate", &Settings::geneTranspositionRate),
    Rate("is_transposition_rate", &Settings::isTranspositionRate),
    Lengths("is_element_lengths", &Settings::isElementLengths),
    Rate("ris_transposition_rate", &Settings::risTranspositionRate),
    Lengths("ris_element_lengths", &Settings::risElementLengths),
};

// A number as a problem names it: six significant digits, as a stream writes it.
std::string Text(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Text(const std::vector<std::int32_t>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
  return text + "]";
}

bool HasRepeatedSymbol(const std::string& functions) {
  for (std::size_t i = 0; i < functions.size(); ++i) {
    if (functions.find(functions[i], i + 1) != std::string::npos) return true;
  }
  return false;
}

bool ValidFunctionSet(const std::string& functions) {
  const auto known = [](char s) { return ArityOfFunction(s) > 0; };
  return !functions.empty() && std::all_of(functions.begin(), functions.end(), known) &&
         !HasRepeatedSymbol(functions);
}

// What is allowed when the value breaks the rule; empty when it keeps it. Fitness cases
// have problems of their own (one a case) and are not asked here.
std::string BrokenRule(const SettingEntry& entry, const Settings& s) {
  switch (entry.rule) {
    case SettingRule::OnlyWithOthers:
    case SettingRule::UsableFitnessCases:
      return {};
    case SettingRule::WholeRange: {
      const std::int32_t value = FieldOf<std::int32_t>(s, entry);
      if (value >= entry.least && value <= entry.most) return {};
      return "from " + std::to_string(entry.least) + " to " + std::to_string(entry.most);
    }
    case SettingRule::RateFromZeroToOne: {
      const double rate = FieldOf<double>(s, entry);
      return rate >= 0.0 && rate <= 1.0 ? std::string() : "a rate from 0 to 1";
    }
    case SettingRule::PositivePerCent: {
      const double value = FieldOf<double>(s, entry);
      if (value > 0.0 && value <= LargestSelectionRange) return {};
      return "a positive number of per cent, at most " + std::to_string(static_cast<std::int64_t>(LargestSelectionRange));
    }
    case SettingRule::BelowSelectionRange: {
      const double value = FieldOf<double>(s, entry);
      if (std::isfinite(value) && value >= 0.0 && value < s.selectionRange) return {};
      return "from 0 up to, not including, the selection range";
    }
    case SettingRule::LowerCaseLetter: {
      const char letter = FieldOf<char>(s, entry);
      return letter >= 'a' && letter <= 'z' ? std::string() : "one lower-case letter";
    }
    case SettingRule::DifferentKnownFunctions:
      if (ValidFunctionSet(FieldOf<std::string>(s, entry))) return {};
      return "one or more different symbols of \"" + std::string(FunctionRepertoire) + "\"";
  }
  return {};
}

// At least one row and one variable, each column a value a row, each row of finite
// numbers with a target other than 0. A row is told as a fitness case: (the value of
// each variable, the target).
std::vector<SettingsProblem> FitnessCaseProblems(const SettingEntry& entry, const DataSet& data) {
  std::vector<SettingsProblem> problems;
  const std::string key(entry.key);
  if (data.RowCount() == 0) problems.push_back({key, "none", "at least one fitness case"});
  if (data.VariableCount() == 0) problems.push_back({key, "no variable column", "at least one variable column"});
  bool columnsFit = data.VariableCount() > 0;
  for (std::size_t v = 0; v < data.VariableCount(); ++v) {
    if (data.variables[v].size() == data.RowCount()) continue;
    columnsFit = false;
    problems.push_back({key, "variable column " + std::to_string(v + 1) + " of " +
                                 std::to_string(data.variables[v].size()) + " values",
                        "one value for each of the " + std::to_string(data.RowCount()) + " targets"});
  }
  if (!columnsFit) return problems;
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    bool finite = std::isfinite(data.targets[row]) && data.targets[row] != 0.0;
    std::string values;
    for (const std::vector<double>& column : data.variables) {
      finite = finite && std::isfinite(column[row]);
      values += Text(column[row]) + ", ";
    }
    if (!finite) {
      problems.push_back({key, "case " + std::to_string(row + 1) + " (" + values + Text(data.targets[row]) + ")",
                          "finite numbers and a target other than 0"});
    }
  }
  return problems;
}

}  // namespace

std::span<const SettingEntry> SettingTable() { return Table; }

const SettingEntry* FindSetting(std::string_view key) {
  const auto found =
      std::find_if(std::begin(Table), std::end(Table), [&](const SettingEntry& entry) { return entry.key == key; });
  return found == std::end(Table) ? nullptr : found;
}

std::string ProblemValueText(const SettingEntry& entry, const Settings& s, const DataSet& data) {
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      return std::to_string(FieldOf<std::int32_t>(s, entry));
    case SettingKind::Number:
    case SettingKind::Rate:
      return Text(FieldOf<double>(s, entry));
    case SettingKind::FunctionSymbols:
      return "\"" + FieldOf<std::string>(s, entry) + "\"";
    case SettingKind::Letter:
      return std::string(1, FieldOf<char>(s, entry));
    case SettingKind::Lengths:
      return Text(FieldOf<std::vector<std::int32_t>>(s, entry));
    case SettingKind::Data:
      return std::to_string(data.RowCount()) + " fitness cases";
  }
  return {};
}

std::vector<SettingsProblem> ProblemsOfOwnRule(const SettingEntry& entry, const Settings& settings,
                                               const DataSet& data) {
  if (entry.rule == SettingRule::UsableFitnessCases) return FitnessCaseProblems(entry, data);
  std::string allowed = BrokenRule(entry, settings);
  if (allowed.empty()) return {};
  return {{std::string(entry.key), ProblemValueText(entry, settings, data), std::move(allowed)}};
}

}  // namespace gep
