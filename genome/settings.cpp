#include "genome/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace gep {

std::vector<FitnessCase> DefaultFitnessCases() {
  return {{1, 15},    {2, 129},    {3, 547},    {4, 1593},   {5, 3711},
          {6, 7465},  {7, 13539},  {8, 22737},  {9, 35983},  {10, 54321}};
}

OperatorCounts CountsOf(const Settings& settings) {
  const std::int32_t n = settings.populationSize;
  OperatorCounts counts;
  counts.risTransposition = CountFromRate(settings.risTranspositionRate, n, 1);
  counts.isTransposition = CountFromRate(settings.isTranspositionRate, n, 1);
  counts.mutationPoints = CountFromRate(settings.mutationRate, settings.PopulationCodes(), 1);
  counts.geneTransposition = CountFromRate(settings.geneTranspositionRate, n, 1);
  counts.onePointRecombination = CountFromRate(settings.onePointRecombinationRate, n, 2);
  counts.twoPointRecombination = CountFromRate(settings.twoPointRecombinationRate, n, 2);
  counts.geneRecombination = CountFromRate(settings.geneRecombinationRate, n, 2);
  return counts;
}

std::string SettingsProblem::Message() const { return setting + " = " + value + ": " + allowed; }

namespace {

// The largest range a draw can serve in full: raw values stop at 32767.
constexpr std::int64_t LargestDrawnValue = 32767;
constexpr std::int32_t LargestGenerationLimit = 1000000;
constexpr std::int32_t LargestHeadOrGenes = 1000;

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

class ProblemList {
 public:
  void Add(std::string setting, std::string value, std::string allowed) {
    problems_.push_back({std::move(setting), std::move(value), std::move(allowed)});
  }
  void Rate(const char* setting, double rate) {
    if (!(rate >= 0.0 && rate <= 1.0)) Add(setting, Text(rate), "a rate from 0 to 1");
  }
  void Lengths(const char* setting, const std::vector<std::int32_t>& lengths, bool used, std::int32_t largest) {
    const auto outside = [&](std::int32_t length) { return length < 1 || length > largest; };
    if (!used) return;
    if (largest < 1) return;  // the head itself is reported
    if (lengths.empty() || std::any_of(lengths.begin(), lengths.end(), outside)) {
      Add(setting, Text(lengths), "one or more lengths from 1 to " + std::to_string(largest) +
                                      " (with this head length and function set)");
    }
  }
  std::vector<SettingsProblem> Take() { return std::move(problems_); }

 private:
  std::vector<SettingsProblem> problems_;
};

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

}  // namespace

std::vector<SettingsProblem> ValidateSettings(const Settings& s) {
  ProblemList problems;
  const bool functionsValid = ValidFunctionSet(s.functions);
  if (!functionsValid) {
    problems.Add("functions", "\"" + s.functions + "\"",
                 "one or more different symbols of \"" + std::string(FunctionRepertoire) + "\"");
  }
  if (!(s.terminal >= 'a' && s.terminal <= 'z')) {
    problems.Add("terminal", std::string(1, s.terminal), "one lower-case letter");
  }
  // The upper bounds keep every length within 32 bits; the drawable positions of a
  // population bound them far more tightly below.
  const bool headValid = s.headLength >= 1 && s.headLength <= LargestHeadOrGenes;
  const bool genesValid = s.geneCount >= 1 && s.geneCount <= LargestHeadOrGenes;
  if (!headValid) problems.Add("head", std::to_string(s.headLength), "from 1 to " + std::to_string(LargestHeadOrGenes));
  if (!genesValid) problems.Add("genes", std::to_string(s.geneCount), "from 1 to " + std::to_string(LargestHeadOrGenes));
  if (s.generationLimit < 1 || s.generationLimit > LargestGenerationLimit) {
    problems.Add("generations", std::to_string(s.generationLimit),
                 "from 1 to " + std::to_string(LargestGenerationLimit));
  }
  if (!(std::isfinite(s.selectionRange) && s.selectionRange > 0.0)) {
    problems.Add("selection_range", Text(s.selectionRange), "a positive number of per cent");
  }
  if (!(std::isfinite(s.precision) && s.precision >= 0.0 && s.precision < s.selectionRange)) {
    problems.Add("precision", Text(s.precision), "from 0 up to, not including, the selection range");
  }
  if (s.fitnessCases.empty()) problems.Add("cases", "none", "at least one fitness case");
  for (std::size_t i = 0; i < s.fitnessCases.size(); ++i) {
    const FitnessCase& c = s.fitnessCases[i];
    if (!std::isfinite(c.input) || !std::isfinite(c.target) || c.target == 0.0) {
      problems.Add("cases", "case " + std::to_string(i + 1) + " (" + Text(c.input) + ", " + Text(c.target) + ")",
                   "finite numbers and a target other than 0");
    }
  }
  problems.Rate("mutation_rate", s.mutationRate);
  problems.Rate("one_point_recombination_rate", s.onePointRecombinationRate);
  problems.Rate("two_point_recombination_rate", s.twoPointRecombinationRate);
  problems.Rate("gene_recombination_rate", s.geneRecombinationRate);
  problems.Rate("gene_transposition_rate", s.geneTranspositionRate);
  problems.Rate("is_transposition_rate", s.isTranspositionRate);
  problems.Rate("ris_transposition_rate", s.risTranspositionRate);

  // The rest depends on lengths and counts that are only meaningful for a usable shape
  // and rates from 0 to 1.
  const auto rateValid = [](double rate) { return rate >= 0.0 && rate <= 1.0; };
  const bool ratesValid =
      rateValid(s.mutationRate) && rateValid(s.onePointRecombinationRate) && rateValid(s.twoPointRecombinationRate) &&
      rateValid(s.geneRecombinationRate) && rateValid(s.geneTranspositionRate) && rateValid(s.isTranspositionRate) &&
      rateValid(s.risTranspositionRate);
  if (!functionsValid || !headValid || !genesValid) return problems.Take();
  const std::int64_t positions = std::int64_t{s.populationSize} * s.ChromosomeLength();
  if (s.populationSize < 2 || positions > LargestDrawnValue) {
    problems.Add("population", std::to_string(s.populationSize),
                 "at least 2, and population x chromosome length (" + std::to_string(s.ChromosomeLength()) +
                     ") at most " + std::to_string(LargestDrawnValue));
    return problems.Take();
  }
  if (!ratesValid) return problems.Take();
  const OperatorCounts counts = CountsOf(s);
  if (counts.geneTransposition > 0 && s.geneCount < 2) {
    problems.Add("genes", std::to_string(s.geneCount), "at least 2 for gene transposition (or its rate 0)");
  }
  // A cut needs a position after it: one-point cuts before one of positions 1 ... last,
  // two-point cuts twice with the last position always outside the stretch.
  if (counts.onePointRecombination > 0 && s.ChromosomeLength() < 2) {
    problems.Add("genes", std::to_string(s.geneCount),
                 "a chromosome of at least 2 symbols for one-point recombination (or its rate 0)");
  }
  if (counts.twoPointRecombination > 0 && s.ChromosomeLength() < 3) {
    problems.Add("genes", std::to_string(s.geneCount),
                 "a chromosome of at least 3 symbols for two-point recombination (or its rate 0)");
  }
  // RIS scans from the second to the last-but-one head position for a function.
  if (counts.risTransposition > 0 && s.headLength < 3) {
    problems.Add("head", std::to_string(s.headLength), "at least 3 for RIS transposition (or its rate 0)");
  }
  // An IS element leaves the root and at least one old head symbol in the head.
  if (counts.isTransposition > 0 && s.headLength < 3) {
    problems.Add("head", std::to_string(s.headLength), "at least 3 for IS transposition (or its rate 0)");
  }
  problems.Lengths("is_element_lengths", s.isElementLengths, counts.isTransposition > 0, s.headLength - 2);
  // An RIS element may reach into the tail, but not past the gene.
  problems.Lengths("ris_element_lengths", s.risElementLengths, counts.risTransposition > 0,
                   std::min(s.headLength, s.TailLength() + 1));
  return problems.Take();
}

}  // namespace gep
