#include "genome/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "genome/setting_table.h"

namespace gep {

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
  if (settings.Selection() == SelectionMethod::Tournament) counts.tournamentEntrants = settings.tournamentSize;
  return counts;
}

SymbolSet SymbolsOf(const Settings& settings, const DataSet& data) {
  std::string terminals;
  for (std::size_t v = 0; v < data.VariableCount(); ++v) terminals += static_cast<char>(settings.terminal + v);
  if (settings.HasConstants()) terminals += ConstantTerminal;
  return SymbolSet(settings.functions, terminals);
}

std::string SettingsProblem::Message() const { return setting + " = " + value + ": " + allowed; }

namespace {

// The settings whose own rules are checked first, in the order their problems have
// always been told; every other setting follows in the order of the setting table.
constexpr std::string_view CheckedFirst[] = {"functions", "terminal",  "head",      "genes",
                                             "generations", "selection_range", "precision", "cases"};

std::vector<const SettingEntry*> InCheckOrder() {
  std::vector<const SettingEntry*> entries;
  for (const std::string_view key : CheckedFirst) entries.push_back(FindSetting(key));
  for (const SettingEntry& entry : SettingTable()) {
    if (std::find(std::begin(CheckedFirst), std::end(CheckedFirst), entry.key) == std::end(CheckedFirst)) {
      entries.push_back(&entry);
    }
  }
  return entries;
}

class ProblemList {
 public:
  void Add(std::string setting, std::string value, std::string allowed) {
    problems_.push_back({std::move(setting), std::move(value), std::move(allowed)});
  }
  void Add(std::vector<SettingsProblem> problems) {
    for (SettingsProblem& problem : problems) problems_.push_back(std::move(problem));
  }
  bool Names(std::string_view setting) const {
    return std::any_of(problems_.begin(), problems_.end(),
                       [&](const SettingsProblem& problem) { return problem.setting == setting; });
  }
  // Element lengths: the rule depends on the head and the function set, and applies
  // only while the operator moves elements.
  void Lengths(std::string_view key, const Settings& s, bool used, std::int32_t largest, const std::string& why) {
    const SettingEntry& entry = *FindSetting(key);
    const std::vector<std::int32_t>& lengths = FieldOf<std::vector<std::int32_t>>(s, entry);
    const auto outside = [&](std::int32_t length) { return length < 1 || length > largest; };
    if (!used || Names(key)) return;  // a list beyond its own rule is told already
    if (largest < 1) return;          // the head itself is reported
    if (lengths.empty() || std::any_of(lengths.begin(), lengths.end(), outside)) {
      Add(std::string(key), ProblemValueText(entry, s, DataSet{}),
          "one or more lengths from 1 to " + std::to_string(largest) + " (" + why + ")");
    }
  }
  std::vector<SettingsProblem> Take() { return std::move(problems_); }

 private:
  std::vector<SettingsProblem> problems_;
};

// Whether an operator treats any chromosome each generation. With a population no run
// can have, whether its rate is above 0: most populations would use it. Never for a
// rate that is not a rate from 0 to 1 (that rate is told).
class OperatorUse {
 public:
  OperatorUse(const Settings& s, const ProblemList& problems)
      : settings_(s), problems_(problems), populationValid_(!problems.Names("population")) {}

  bool Used(std::string_view rateKey, std::int32_t groupSize) const {
    if (problems_.Names(rateKey)) return false;
    const double rate = FieldOf<double>(settings_, *FindSetting(rateKey));
    if (!populationValid_) return rate > 0.0;
    return CountFromRate(rate, settings_.populationSize, groupSize) > 0;
  }

 private:
  const Settings& settings_;
  const ProblemList& problems_;
  bool populationValid_;
};

}  // namespace

std::int64_t MostConstantsListed(const Settings& s) {
  // The line: the codes and the blanks between genes of the best-of-run line, each
  // gene's "{", "/", "}" and domain (an index of at most 2 digits and its comma a tail
  // position), each constant at most 24 characters and its comma, and the index and
  // fitness after them.
  constexpr std::int64_t LineBytes = 64 * 1024;
  constexpr std::int64_t IndexAndFitness = 40;
  constexpr std::int64_t ConstantBytes = 25;
  const std::int64_t genes = s.geneCount;
  const std::int64_t fixed = std::int64_t{s.ChromosomeLength()} + 2 * genes + genes * (3 + 3 * std::int64_t{s.TailLength()}) +
                             IndexAndFitness;
  return (LineBytes - fixed) / (ConstantBytes * genes);
}

std::vector<SettingsProblem> ValidateSettings(const Settings& s, const DataSet& data) {
  ProblemList problems;
  // Each setting's own rule, from the setting table.
  static const std::vector<const SettingEntry*> checkOrder = InCheckOrder();
  for (const SettingEntry* entry : checkOrder) problems.Add(ProblemsOfOwnRule(*entry, s, data));

  // One letter a variable, from the terminal on: the letters must not run past z.
  if (!problems.Names("terminal") && static_cast<std::int64_t>(data.VariableCount()) > MostVariablesFrom(s.terminal)) {
    const std::int32_t most = MostVariablesFrom(s.terminal);
    problems.Add("cases", std::to_string(data.VariableCount()) + " variable columns",
                 "at most " + std::to_string(most) + " with terminal " + std::string(1, s.terminal) +
                     ": one letter a column, " + std::string(1, s.terminal) + " ... z");
  }

  // The checks between settings, each made when the settings it depends on keep their
  // own rules (the others are told already): every problem that can be decided is told.
  const OperatorUse use(s, problems);
  const bool headValid = !problems.Names("head");
  const bool genesValid = !problems.Names("genes");
  const bool shapeValid = ShapeKeepsOwnRules(s);
  if (genesValid && use.Used("gene_transposition_rate", 1) && s.geneCount < 2) {
    problems.Add("genes", std::to_string(s.geneCount), "at least 2 for gene transposition (or its rate 0)");
  }
  // A cut needs a position after it: one-point cuts before one of positions 1 ... last,
  // two-point cuts twice with the last position always outside the stretch.
  if (shapeValid && use.Used("one_point_recombination_rate", 2) && s.ChromosomeLength() < 2) {
    problems.Add("genes", std::to_string(s.geneCount),
                 "a chromosome of at least 2 symbols for one-point recombination (or its rate 0)");
  }
  if (shapeValid && use.Used("two_point_recombination_rate", 2) && s.ChromosomeLength() < 3) {
    problems.Add("genes", std::to_string(s.geneCount),
                 "a chromosome of at least 3 symbols for two-point recombination (or its rate 0)");
  }
  const bool risUsed = use.Used("ris_transposition_rate", 1);
  const bool isUsed = use.Used("is_transposition_rate", 1);
  // RIS scans from the second to the last-but-one head position for a function.
  if (headValid && risUsed && s.headLength < 3) {
    problems.Add("head", std::to_string(s.headLength), "at least 3 for RIS transposition (or its rate 0)");
  }
  // An IS element leaves the root and at least one old head symbol in the head.
  if (headValid && isUsed && s.headLength < 3) {
    problems.Add("head", std::to_string(s.headLength), "at least 3 for IS transposition (or its rate 0)");
  }
  // Least squares tunes numeric constants, and refines at most the whole population.
  if (!problems.Names("constant_fitting") && s.Fitting() == ConstantFitting::LeastSquares) {
    if (!problems.Names("constants") && !s.HasConstants()) {
      problems.Add("constant_fitting", "\"least-squares\"", "\"least-squares\" only with numeric constants (constants above 0)");
    }
    if (!problems.Names("fitted_chromosomes") && !problems.Names("population") &&
        s.fittedChromosomes > s.populationSize) {
      problems.Add("fitted_chromosomes", std::to_string(s.fittedChromosomes),
                   "at most the population, " + std::to_string(s.populationSize));
    }
  }
  // A tournament draws its entrants among the population.
  if (!problems.Names("selection") && !problems.Names("tournament_size") && !problems.Names("population") &&
      s.Selection() == SelectionMethod::Tournament && s.tournamentSize > s.populationSize) {
    problems.Add("tournament_size", std::to_string(s.tournamentSize),
                 "at most the population, " + std::to_string(s.populationSize));
  }
  // An error measured against the target's spread needs a target that varies.
  const FitnessMeasure measure = s.Measure();
  if (!problems.Names("fitness") && !problems.Names("cases") &&
      (measure == FitnessMeasure::Rmse || measure == FitnessMeasure::R2) && data.RowCount() > 0 &&
      std::all_of(data.targets.begin(), data.targets.end(), [&](double t) { return t == data.targets.front(); })) {
    problems.Add("fitness", "\"" + s.fitness + "\"",
                 "a target that varies: every target of the cases is the same, which \"rmse\" and \"r2\" cannot rank "
                 "(use \"relative\" or \"absolute\")");
  }
  if (!shapeValid) return problems.Take();
  // A listed chromosome of a run with constants carries every gene's domain and
  // constants on its line, which gep-lab reads back up to 64 KiB.
  if (!problems.Names("constants") && s.HasConstants() && s.constants > MostConstantsListed(s)) {
    problems.Add("constants", std::to_string(s.constants),
                 "at most " + std::to_string(std::max<std::int64_t>(0, MostConstantsListed(s))) + " for " +
                     std::to_string(s.geneCount) + " genes of tail " + std::to_string(s.TailLength()) +
                     ", so that a listed chromosome fits a report line of 64 KiB (or fewer genes)");
  }
  const std::string head = std::to_string(s.headLength);
  problems.Lengths("is_element_lengths", s, isUsed, s.headLength - 2,
                   "the head " + head + " less 2; a longer head allows longer elements");
  // An RIS element may reach into the tail, but not past the gene.
  problems.Lengths("ris_element_lengths", s, risUsed, std::min(s.headLength, s.TailLength() + 1),
                   "the head " + head + ", and at most the tail " + std::to_string(s.TailLength()) + " plus 1");
  return problems.Take();
}

}  // namespace gep
