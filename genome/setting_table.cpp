#include "genome/setting_table.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <type_traits>

namespace gep {

namespace {

// The upper bounds keep every length within 32 bits; the population's rule bounds the
// chromosome length more tightly.
constexpr std::int32_t LargestHeadOrGenes = 1000;
constexpr std::int32_t LargestGenerationLimit = 1000000;

// The population's bounds. Draws over ranges wider than a raw value combine raw values,
// so the positions of a population are no bound: its memory is. The codes of a
// population (40 MB at most) are held about three times over during reproduction (the
// population, the selected one, an operator's staging), and every chromosome has its
// model output for each fitness case: 10,000,000 codes and 100,000 chromosomes keep a
// run within a few hundred MB, and allow 10,000 chromosomes of 10 genes of up to 100
// codes. A report lists each chromosome on one line, which gep-lab reads back up to
// 64 KiB: the longest chromosome stays the longest of a population of 2 within the
// 32767 positions that the draws once reached.
constexpr std::int64_t LargestPopulation = 100000;
constexpr std::int64_t LargestPopulationCodes = 10000000;
constexpr std::int64_t LongestChromosome = 16383;
// The shortest chromosome: one gene of a head of 1 and a tail of 1.
constexpr std::int64_t ShortestChromosome = 2;

// A relative error of a million per cent is beyond any use, and below it the maximum
// fitness, every fitness sum and the roulette's slices stay finite for any population
// and row count a run can have (a range of 1e306 once made them infinite).
constexpr double LargestSelectionRange = 1e6;

// Constants a gene: each is drawn, mutated and listed in every report line, so a few
// dozen are plenty; 100 keeps a listed chromosome line short.
constexpr std::int32_t MostConstants = 100;
// A range of whole constants is drawn by one whole-number draw.
constexpr double WidestWholeRange = 2147483646.0;

// A run's evaluation budget fits a whole number of 32 bits; its time limit is at most a
// year, far beyond any run, so that a deadline stays a time the clock can hold.
constexpr std::int32_t LargestEvaluationBudget = 2000000000;
constexpr double LongestTimeLimit = 366.0 * 24 * 3600;

// A list of lengths longer than this is named by its first lengths and its count.
constexpr std::size_t LengthsNamedInFull = 12;
constexpr std::size_t LengthsNamedFirst = 10;

// One maker a kind, each giving every member of the entry.
constexpr SettingEntry Entry(std::string_view key, SettingKind kind, SettingField field, SettingRule rule,
                             std::string_view headerLabel = {}, std::string_view headerUnit = {}) {
  return {key, kind, field, rule, 0, 0, headerLabel, headerUnit};
}
constexpr SettingEntry WholeNumberFrom(std::string_view key, std::int32_t Settings::*field, std::int32_t least,
                                       std::int32_t most, std::string_view headerLabel) {
  return {key, SettingKind::WholeNumber, field, SettingRule::WholeRange, least, most, headerLabel, {}};
}
constexpr SettingEntry Number(std::string_view key, double Settings::*field, SettingRule rule,
                              std::string_view headerLabel, std::string_view headerUnit) {
  return Entry(key, SettingKind::Number, field, rule, headerLabel, headerUnit);
}
constexpr SettingEntry Rate(std::string_view key, double Settings::*field, std::string_view headerLabel) {
  return Entry(key, SettingKind::Rate, field, SettingRule::RateFromZeroToOne, headerLabel);
}
// An element is never longer than the head, so a list holds at most as many lengths as
// the longest head: more add nothing a run can use, and the list stays one short line
// of a report's header.
constexpr SettingEntry Lengths(std::string_view key, std::vector<std::int32_t> Settings::*field,
                               std::string_view headerLabel) {
  return {key, SettingKind::Lengths, field, SettingRule::MostLengths, 0, LargestHeadOrGenes, headerLabel, {}};
}

const SettingEntry Table[] = {
    Entry("population", SettingKind::WholeNumber, &Settings::populationSize, SettingRule::PopulationForShape,
          "Population size: "),
    WholeNumberFrom("generations", &Settings::generationLimit, 1, LargestGenerationLimit, "Number of generations: "),
    WholeNumberFrom("genes", &Settings::geneCount, 1, LargestHeadOrGenes, "Number of genes: "),
    WholeNumberFrom("head", &Settings::headLength, 1, LargestHeadOrGenes, "Head length: "),
    Entry("functions", SettingKind::FunctionSymbols, &Settings::functions, SettingRule::DifferentKnownFunctions),
    Entry("terminal", SettingKind::Letter, &Settings::terminal, SettingRule::LowerCaseLetter),
    Number("selection_range", &Settings::selectionRange, SettingRule::PositivePerCent, "Selection range: ", "%"),
    Number("precision", &Settings::precision, SettingRule::BelowSelectionRange, "Precision: ", "%"),
    Entry("cases", SettingKind::Data, std::monostate{}, SettingRule::UsableFitnessCases),
    Rate("mutation_rate", &Settings::mutationRate, "Mutation rate: "),
    Rate("one_point_recombination_rate", &Settings::onePointRecombinationRate, "One-point recombination rate: "),
    Rate("two_point_recombination_rate", &Settings::twoPointRecombinationRate, "Two-point recombination rate: "),
    Rate("gene_recombination_rate", &Settings::geneRecombinationRate, "Gene recombination rate: "),
    Rate("gene_transposition_rate", &Settings::geneTranspositionRate, "Gene transposition rate: "),
    Rate("is_transposition_rate", &Settings::isTranspositionRate, "IS transposition rate: "),
    Lengths("is_element_lengths", &Settings::isElementLengths, "Lengths of IS elements: "),
    Rate("ris_transposition_rate", &Settings::risTranspositionRate, "RIS transposition rate: "),
    Lengths("ris_element_lengths", &Settings::risElementLengths, "Lengths of RIS elements: "),
    {"constants", SettingKind::WholeNumber, &Settings::constants, SettingRule::WholeRange, 0, MostConstants,
     "Constants per gene: ", {}, false},
    {"constant_range", SettingKind::NumberRange, &Settings::constantRange, SettingRule::UsableConstantRange, 0, 0,
     "Constant range: ", {}, false, true},
    {"whole_constants", SettingKind::Flag, &Settings::wholeConstants, SettingRule::OnlyWithOthers, 0, 0,
     "Whole constants: ", {}, false, true},
    {"constant_index_mutation_rate", SettingKind::Rate, &Settings::constantIndexMutationRate,
     SettingRule::RateFromZeroToOne, 0, 0, "Constant index mutation rate: ", {}, false, true},
    {"constant_index_transposition_rate", SettingKind::Rate, &Settings::constantIndexTranspositionRate,
     SettingRule::RateFromZeroToOne, 0, 0, "Constant index transposition rate: ", {}, false, true},
    {"constant_index_inversion_rate", SettingKind::Rate, &Settings::constantIndexInversionRate,
     SettingRule::RateFromZeroToOne, 0, 0, "Constant index inversion rate: ", {}, false, true},
    {"constant_mutation_rate", SettingKind::Rate, &Settings::constantMutationRate, SettingRule::RateFromZeroToOne, 0, 0,
     "Constant mutation rate: ", {}, false, true},
    {"fitness", SettingKind::Choice, &Settings::fitness, SettingRule::OneOfChoices, 0, 0, "Error type: ", {}, false,
     false, FitnessMeasureNames, true},
    {"constant_fitting", SettingKind::Choice, &Settings::constantFitting, SettingRule::OneOfChoices, 0, 0,
     "Constant fitting: ", {}, false, false, ConstantFittingNames},
    {"fitted_chromosomes", SettingKind::WholeNumber, &Settings::fittedChromosomes, SettingRule::WholeRange, 1,
     static_cast<std::int32_t>(LargestPopulation), "Fitted chromosomes: ", {}, false},
    {"generator", SettingKind::Generator, &Settings::generator, SettingRule::OnlyWithOthers, 0, 0,
     "Random generator: ", {}, false},
    // Rows held out of the runs: never in the report's settings (the header lists the
    // rows themselves), and in the settings text only when they are given.
    {"test_cases", SettingKind::HeldOutData, std::monostate{}, SettingRule::OnlyWithOthers, 0, 0, {}, {}, false},
    {"holdout", SettingKind::Number, &Settings::holdout, SettingRule::FractionBelowOne, 0, 0, {}, {}, false},
    {"split_seed", SettingKind::WholeNumber, &Settings::splitSeed, SettingRule::WholeRange, 0, 1000000000, {}, {},
     false},
    {"max_evaluations", SettingKind::WholeNumber, &Settings::maxEvaluations, SettingRule::WholeRange, 0,
     LargestEvaluationBudget, "Evaluation budget: ", {}, false},
    {"time_limit", SettingKind::Number, &Settings::timeLimit, SettingRule::SecondsOrNone, 0, 0, "Time limit: ", " s",
     false},
    {"selection", SettingKind::Choice, &Settings::selection, SettingRule::OneOfChoices, 0, 0, "Selection: ", {}, false,
     false, SelectionMethodNames},
    {"tournament_size", SettingKind::WholeNumber, &Settings::tournamentSize, SettingRule::WholeRange, 1,
     static_cast<std::int32_t>(LargestPopulation), "Tournament size: ", {}, false},
};

// A number as a problem names it: six significant digits, as a stream writes it.
std::string Text(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// [1, 2, 3]; a long list as [1, 2, ..., 10, ... 5000 lengths].
std::string Text(const std::vector<std::int32_t>& values) {
  const bool whole = values.size() <= LengthsNamedInFull;
  const std::size_t named = whole ? values.size() : LengthsNamedFirst;
  std::string text = "[";
  for (std::size_t i = 0; i < named; ++i) text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
  if (!whole) text += ", ... " + std::to_string(values.size()) + " lengths";
  return text + "]";
}

// The settings the gene and chromosome lengths are computed from.
constexpr std::string_view ShapeKeys[] = {"head", "genes", "functions"};

bool HasRepeatedSymbol(const std::string& functions) {
  for (std::size_t i = 0; i < functions.size(); ++i) {
    if (functions.find(functions[i], i + 1) != std::string::npos) return true;
  }
  return false;
}

bool ValidFunctionSet(const std::string& functions) {
  const auto known = [](char s) { return IsRepertoireSymbol(s); };
  // The roots are drawn among the functions: a set of constants alone has none.
  const auto function = [](char s) { return ArityOfFunction(s) > 0; };
  return std::all_of(functions.begin(), functions.end(), known) &&
         std::any_of(functions.begin(), functions.end(), function) && !HasRepeatedSymbol(functions);
}

// The most chromosomes of a population, with a chromosome of `length`: none beyond
// the longest chromosome.
std::int64_t MostChromosomes(std::int64_t length) {
  if (length > LongestChromosome) return 0;
  return std::min(LargestPopulation, LargestPopulationCodes / length);
}

std::string PopulationAllowed(const Settings& s) {
  const std::string codes = std::to_string(LargestPopulationCodes);
  if (!ShapeKeepsOwnRules(s)) {
    return "from 2 to " + std::to_string(MostChromosomes(ShortestChromosome)) +
           ", with population x the chromosome length at most " + codes;
  }
  const std::int64_t length = s.ChromosomeLength();
  if (length > LongestChromosome) {
    return "at least 2, with a chromosome length of at most " + std::to_string(LongestChromosome) + " (this one: " +
           std::to_string(length) + "): no population fits; use a shorter head or fewer genes";
  }
  return "from 2 to " + std::to_string(MostChromosomes(length)) + ", with population x " + std::to_string(length) +
         " (the chromosome length) at most " + codes;
}

bool ConstantRangeUsable(const Settings& s) {
  const ConstantRange range = s.ConstantsRange();
  // A width beyond the largest double would make every drawn constant infinite.
  if (!std::isfinite(range.high - range.low) || !(range.low < range.high)) return false;
  if (!range.whole) return true;
  const double span = range.GreatestWhole() - range.LeastWhole();
  return span >= 0.0 && span <= WidestWholeRange;
}

bool PopulationFits(const Settings& s) {
  const std::int64_t most = MostChromosomes(ShapeKeepsOwnRules(s) ? s.ChromosomeLength() : ShortestChromosome);
  return s.populationSize >= 2 && s.populationSize <= most;
}

// Whether the value keeps its rule. Fitness cases have problems of their own (one a
// case) and are not asked here.
bool KeepsRule(const SettingEntry& entry, const Settings& s) {
  switch (entry.rule) {
    case SettingRule::OnlyWithOthers:
    case SettingRule::UsableFitnessCases:
      return true;
    case SettingRule::WholeRange: {
      const std::int32_t value = FieldOf<std::int32_t>(s, entry);
      return value >= entry.least && value <= entry.most;
    }
    case SettingRule::PopulationForShape:
      return PopulationFits(s);
    case SettingRule::MostLengths:
      return FieldOf<std::vector<std::int32_t>>(s, entry).size() <= static_cast<std::size_t>(entry.most);
    case SettingRule::RateFromZeroToOne: {
      const double rate = FieldOf<double>(s, entry);
      return rate >= 0.0 && rate <= 1.0;
    }
    case SettingRule::PositivePerCent: {
      const double value = FieldOf<double>(s, entry);
      return value > 0.0 && value <= LargestSelectionRange;
    }
    case SettingRule::BelowSelectionRange: {
      const double value = FieldOf<double>(s, entry);
      return std::isfinite(value) && value >= 0.0 && value < s.selectionRange;
    }
    case SettingRule::LowerCaseLetter: {
      const char letter = FieldOf<char>(s, entry);
      return letter >= 'a' && letter <= 'z';
    }
    case SettingRule::DifferentKnownFunctions:
      return ValidFunctionSet(FieldOf<std::string>(s, entry));
    case SettingRule::UsableConstantRange:
      return ConstantRangeUsable(s);
    case SettingRule::OneOfChoices: {
      const std::string& value = FieldOf<std::string>(s, entry);
      return std::find(entry.choices.begin(), entry.choices.end(), value) != entry.choices.end();
    }
    case SettingRule::FractionBelowOne: {
      const double value = FieldOf<double>(s, entry);
      return value >= 0.0 && value < 1.0;
    }
    case SettingRule::SecondsOrNone: {
      const double value = FieldOf<double>(s, entry);
      return value >= 0.0 && value <= LongestTimeLimit;
    }
  }
  return true;
}

// At least one row and one variable, each column a value a row, each row of finite
// numbers, with a target other than 0 for the relative error, which divides by it. A row is told as a fitness case: (the value of
// each variable, the target).
std::vector<SettingsProblem> FitnessCaseProblems(const SettingEntry& entry, const Settings& settings,
                                                const DataSet& data) {
  const bool targetDivides = settings.Measure() == FitnessMeasure::Relative;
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
    bool finite = std::isfinite(data.targets[row]) && (!targetDivides || data.targets[row] != 0.0);
    for (const std::vector<double>& column : data.variables) finite = finite && std::isfinite(column[row]);
    if (finite) continue;
    // Only a row that is told is written out: a million rows of text took most of the
    // time of reading a large data file.
    std::string values;
    for (const std::vector<double>& column : data.variables) values += Text(column[row]) + ", ";
    problems.push_back({key, "case " + std::to_string(row + 1) + " (" + values + Text(data.targets[row]) + ")",
                        targetDivides ? "finite numbers and a target other than 0" : "finite numbers"});
  }
  return problems;
}

}  // namespace

std::span<const SettingEntry> SettingTable() { return Table; }

bool ChoosesHeldOutRows(const SettingEntry& entry) { return entry.key == "holdout" || entry.key == "split_seed"; }

const SettingEntry* FindSetting(std::string_view key) {
  const auto found =
      std::find_if(std::begin(Table), std::end(Table), [&](const SettingEntry& entry) { return entry.key == key; });
  return found == std::end(Table) ? nullptr : found;
}

bool IsWritten(const SettingEntry& entry, const Settings& settings) {
  if (entry.onlyWithConstants) return settings.HasConstants();
  if (entry.writtenAtGepsValue) return true;
  static const Settings gep;
  return std::visit(
      [&](auto field) {
        if constexpr (std::is_same_v<decltype(field), std::monostate>) {
          return true;
        } else {
          return !(settings.*field == gep.*field);
        }
      },
      entry.field);
}

std::string_view HeaderUnitOf(const SettingEntry& entry, const Settings& settings) {
  if (entry.headerUnit != "%") return entry.headerUnit;
  const FitnessMeasure measure = settings.Measure();
  const bool perCent = measure == FitnessMeasure::Relative || (measure == FitnessMeasure::R2 && entry.key == "precision");
  return perCent ? entry.headerUnit : std::string_view{};
}

bool IsInHeader(const SettingEntry& entry, const Settings& settings) {
  return entry.alwaysInHeader || IsWritten(entry, settings);
}

// A text in double quotes, built by appending: GCC 12 warns (-Wrestrict) on "\"" + text.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append(1, '"').append(text).append(1, '"');
}

std::string ProblemValueText(const SettingEntry& entry, const Settings& s, const DataSet& data) {
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      return std::to_string(FieldOf<std::int32_t>(s, entry));
    case SettingKind::Number:
    case SettingKind::Rate:
      return Text(FieldOf<double>(s, entry));
    case SettingKind::FunctionSymbols:
      return Quoted(FieldOf<std::string>(s, entry));
    case SettingKind::Letter:
      return std::string(1, FieldOf<char>(s, entry));
    case SettingKind::Lengths:
      return Text(FieldOf<std::vector<std::int32_t>>(s, entry));
    case SettingKind::Data:
      return std::to_string(data.RowCount()) + " fitness cases";
    case SettingKind::HeldOutData:
      return "held-out rows";
    case SettingKind::Generator:
      return Quoted(GeneratorName(FieldOf<GeneratorKind>(s, entry)));
    case SettingKind::NumberRange: {
      const std::array<double, 2>& range = FieldOf<std::array<double, 2>>(s, entry);
      // Built by appending: GCC 12 warns (-Wrestrict) on "[" + text.
      std::string text(1, '[');
      return text.append(Text(range[0])).append(", ").append(Text(range[1])).append(1, ']');
    }
    case SettingKind::Flag:
      return FieldOf<bool>(s, entry) ? "true" : "false";
    case SettingKind::Choice:
      return Quoted(FieldOf<std::string>(s, entry));
  }
  return {};
}

std::string FunctionNameList() {
  std::string list;
  for (const RepertoireSymbol& entry : Repertoire) {
    list.append(list.empty() ? "\"" : ", \"").append(entry.name) += '"';
  }
  return list;
}

std::string FunctionSetAllowed() {
  return "one or more different symbols of \"" + std::string(FunctionRepertoire) + "\", at least one a function (" +
         std::string(1, PiSymbol) + " is the constant pi), or an array of their names: " + FunctionNameList();
}

std::string AllowedByOwnRule(const SettingEntry& entry, const Settings& s) {
  switch (entry.rule) {
    case SettingRule::OnlyWithOthers:
    case SettingRule::UsableFitnessCases:
      return {};
    case SettingRule::WholeRange:
      return "from " + std::to_string(entry.least) + " to " + std::to_string(entry.most);
    case SettingRule::PopulationForShape:
      return PopulationAllowed(s);
    case SettingRule::MostLengths:
      return "at most " + std::to_string(entry.most) + " lengths (as many as the longest head)";
    case SettingRule::RateFromZeroToOne:
      return "a rate from 0 to 1";
    case SettingRule::PositivePerCent:
      return "a positive number of per cent, at most " + std::to_string(static_cast<std::int64_t>(LargestSelectionRange));
    case SettingRule::BelowSelectionRange:
      return "from 0 up to, not including, the selection range";
    case SettingRule::LowerCaseLetter:
      return "one lower-case letter";
    case SettingRule::DifferentKnownFunctions:
      return FunctionSetAllowed();
    case SettingRule::UsableConstantRange:
      return "[LOW, HIGH], two finite numbers with LOW below HIGH and HIGH - LOW finite; for whole constants at "
             "least one and at most " +
             std::to_string(static_cast<std::int64_t>(WidestWholeRange) + 1) + " whole numbers from LOW to HIGH";
    case SettingRule::OneOfChoices: {
      std::string list;
      for (const std::string_view choice : entry.choices) list.append(list.empty() ? "" : ", ").append(Quoted(choice));
      return "one of " + list;
    }
    case SettingRule::FractionBelowOne:
      return "a fraction of the cases from 0 up to, not including, 1 (0: none held out)";
    case SettingRule::SecondsOrNone:
      return "a number of seconds from 0 (no limit) to " + std::to_string(static_cast<std::int64_t>(LongestTimeLimit));
  }
  return {};
}

bool ShapeKeepsOwnRules(const Settings& s) {
  return std::all_of(std::begin(ShapeKeys), std::end(ShapeKeys),
                     [&](std::string_view key) { return KeepsRule(*FindSetting(key), s); });
}

std::vector<SettingsProblem> ProblemsOfOwnRule(const SettingEntry& entry, const Settings& settings,
                                               const DataSet& data) {
  if (entry.rule == SettingRule::UsableFitnessCases) return FitnessCaseProblems(entry, settings, data);
  if (KeepsRule(entry, settings)) return {};
  return {{std::string(entry.key), ProblemValueText(entry, settings, data), AllowedByOwnRule(entry, settings)}};
}

}  // namespace gep
