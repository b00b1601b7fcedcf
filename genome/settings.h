#pragma once
// Every setting of a run as one value. gep runs the defaults; gep-lab can run any
// valid value. Everything else about a run (gene and chromosome lengths, the symbol
// codes, the maximum fitness, how many chromosomes each operator treats, every buffer
// size) follows from it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "genome/constant_draws.h"
#include "genome/data_set.h"
#include "genome/generator_kind.h"
#include "genome/symbols.h"

namespace gep {

// How a chromosome's model output is scored against the targets (the `fitness` setting).
enum class FitnessMeasure { Relative, Absolute, Rmse, R2 };
inline constexpr std::string_view FitnessMeasureNames[] = {"relative", "absolute", "rmse", "r2"};

// How a program's numeric constants are tuned to the rows (the `constant_fitting` setting):
// not at all, by a closed-form a + b x f of every model output, or by least squares on
// the numeric constants of the best chromosomes of each generation.
enum class ConstantFitting { None, LinearScaling, LeastSquares };
inline constexpr std::string_view ConstantFittingNames[] = {"none", "linear-scaling", "least-squares"};

// How the next population is drawn from the scored one (the `selection` setting): gep's
// roulette wheel, slices in proportion to fitness, or tournaments of tournamentSize
// chromosomes, which depend on the order of the fitnesses alone.
enum class SelectionMethod { Roulette, Tournament };
inline constexpr std::string_view SelectionMethodNames[] = {"roulette", "tournament"};

struct Settings {
  std::int32_t populationSize = 50;
  std::int32_t generationLimit = 100;  // generation numbers 0 ... generationLimit - 1
  std::int32_t geneCount = 7;
  std::int32_t headLength = 6;
  std::string functions = "*+-/";  // in code order, from FunctionRepertoire
  char terminal = 'a';
  double selectionRange = 20.0;  // per cent of relative error at which a case scores 0
  double precision = 0.0;        // per cent of relative error that still counts as a hit
  double mutationRate = 2.0 / 91.0;
  double onePointRecombinationRate = 0.3;
  double twoPointRecombinationRate = 0.3;
  double geneRecombinationRate = 0.1;
  double geneTranspositionRate = 0.1;
  double isTranspositionRate = 0.1;
  std::vector<std::int32_t> isElementLengths = {1, 2, 3};
  double risTranspositionRate = 0.1;
  std::vector<std::int32_t> risElementLengths = {1, 2, 3};
  // Numeric constants: each gene's tail draws '?' among its terminals, and a '?' reads
  // the constant its place of the gene's domain names. 0 constants a gene: none.
  std::int32_t constants = 0;
  std::array<double, 2> constantRange = {-10.0, 10.0};  // [low, high), low < high
  bool wholeConstants = false;
  double constantIndexMutationRate = 0.044;      // a domain place
  double constantIndexTranspositionRate = 0.1;   // a chromosome
  double constantIndexInversionRate = 0.1;       // a chromosome
  double constantMutationRate = 0.01;            // a constant
  std::string fitness{FitnessMeasureNames[0]};             // one of FitnessMeasureNames
  std::string constantFitting{ConstantFittingNames[0]};    // one of ConstantFittingNames
  std::int32_t fittedChromosomes = 1;  // least squares: the best chromosomes refined a generation
  GeneratorKind generator = GeneratorKind::Gep;
  // Rows of the cases held out of every run, to check its best program on rows it never
  // saw: this fraction of them (0: none), chosen by a draw of its own seeded with
  // splitSeed, so every run of a batch or study holds out the same rows.
  double holdout = 0.0;
  std::int32_t splitSeed = 1;
  // The search's budget, 0 for none: the run ends after the generation in which it made
  // this many evaluations (model outputs over the training rows, least squares' included),
  // or once this many seconds have passed (cutting a generation's least squares short).
  std::int32_t maxEvaluations = 0;
  double timeLimit = 0.0;
  std::string selection{SelectionMethodNames[0]};  // one of SelectionMethodNames
  std::int32_t tournamentSize = 3;                 // chromosomes drawn for each tournament

  bool operator==(const Settings&) const = default;

  // Enough terminals that every head reads as a complete expression. Inline: the
  // operators derive the gene and chromosome lengths from it several times a generation.
  std::int32_t TailLength() const {
    // A function set of one-argument functions only still needs one terminal per gene.
    std::int32_t largestArity = 1;
    for (char function : functions) largestArity = std::max(largestArity, ArityOfFunction(function));
    return headLength * (largestArity - 1) + 1;
  }
  std::int32_t GeneLength() const { return headLength + TailLength(); }
  std::int32_t ChromosomeLength() const { return geneCount * GeneLength(); }
  std::int32_t PopulationCodes() const { return populationSize * ChromosomeLength(); }
  // Every row of the data scores at most the selection range.
  double MaximumFitness(std::size_t rows) const { return selectionRange * static_cast<std::int32_t>(rows); }
  std::int32_t GeneStart(std::int32_t g) const { return g * GeneLength(); }
  bool HasConstants() const { return constants > 0; }
  bool HasBudget() const { return maxEvaluations > 0 || timeLimit > 0.0; }
  ConstantRange ConstantsRange() const { return {constantRange[0], constantRange[1], wholeConstants}; }
  // The measure and the fitting as values; a name that is none of theirs (settings not
  // yet validated) reads as the first.
  FitnessMeasure Measure() const { return static_cast<FitnessMeasure>(ChoiceIndex(FitnessMeasureNames, fitness)); }
  ConstantFitting Fitting() const {
    return static_cast<ConstantFitting>(ChoiceIndex(ConstantFittingNames, constantFitting));
  }
  SelectionMethod Selection() const {
    return static_cast<SelectionMethod>(ChoiceIndex(SelectionMethodNames, selection));
  }

 private:
  template <std::size_t N>
  static std::size_t ChoiceIndex(const std::string_view (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
      if (names[i] == name) return i;
    }
    return 0;
  }
};

// The symbols of a run: the functions of the settings, then one terminal a variable
// of `data`, in column order, lettered from `settings.terminal` on (a, b, c, ... for
// terminal a), the constants of the function set, and last, for a run with numeric
// constants, ConstantTerminal. Building it costs a table, so stages build it once.
SymbolSet SymbolsOf(const Settings& settings, const DataSet& data);

// The most variables a run whose first terminal is `terminal` can letter, one letter
// each up to z.
constexpr std::int32_t MostVariablesFrom(char terminal) { return 'z' - terminal + 1; }

// How many chromosomes (or, for mutation, positions) each operator treats per
// generation, from the rates.
struct OperatorCounts {
  std::int32_t risTransposition = 0;
  std::int32_t isTransposition = 0;
  std::int32_t mutationPoints = 0;
  std::int32_t geneTransposition = 0;
  std::int32_t onePointRecombination = 0;  // chromosomes, paired
  std::int32_t twoPointRecombination = 0;  // chromosomes, paired
  std::int32_t geneRecombination = 0;      // chromosomes, paired
  // Selection, parsed once a run: 0 for the roulette wheel, else the chromosomes drawn
  // for each tournament.
  std::int32_t tournamentEntrants = 0;

  bool operator==(const OperatorCounts&) const = default;
};

// A rate applied to `units` (chromosomes or positions), in whole groups of `groupSize`
// (2 for the operators that pair chromosomes): the largest whole number of groups not
// above rate x units. The tolerance keeps a product such as 2/91 x 4550, which the
// double arithmetic leaves just below 100, at its exact value.
constexpr std::int32_t CountFromRate(double rate, std::int32_t units, std::int32_t groupSize) {
  const double groups = rate * units / groupSize + 1e-9;
  return groupSize * static_cast<std::int32_t>(groups);
}

OperatorCounts CountsOf(const Settings& settings);

// One problem of a settings value: the setting, its value and what is allowed.
struct SettingsProblem {
  std::string setting;
  std::string value;
  std::string allowed;

  // "setting = value: allowed"
  std::string Message() const;
  bool operator==(const SettingsProblem&) const = default;
};

// The most constants a gene of these settings may have: a report lists every gene's
// domain and constants on the chromosome's line, which gep-lab reads up to 64 KiB.
std::int64_t MostConstantsListed(const Settings& settings);

// Every problem of the settings and the data of a run; none when a run can use them.
std::vector<SettingsProblem> ValidateSettings(const Settings& settings, const DataSet& data);

}  // namespace gep
