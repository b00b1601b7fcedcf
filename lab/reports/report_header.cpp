#include "lab/reports/report_header.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "lab/text/line_excerpt.h"
#include "lab/text/number_text.h"
#include "report/report_texts.h"

namespace gep::lab {
namespace {

// The largest head length and gene count a run can have: a population of two
// chromosomes draws its positions from at most 32767 codes.
constexpr std::int32_t LargestLength = 32767;

[[noreturn]] void Fail(std::size_t line, const std::string& reason) { throw HeaderDamage(line, reason); }

std::string_view After(std::string_view line, std::string_view prefix, std::size_t number) {
  if (!line.starts_with(prefix)) {
    Fail(number, "expected " + Excerpt(prefix) + " in the report header, found " + Excerpt(line));
  }
  return line.substr(prefix.size());
}

void Expect(std::string_view line, std::string_view expected, std::size_t number) {
  if (line != expected) Fail(number, "expected " + Excerpt(expected) + " in the report header, found " + Excerpt(line));
}

// A number written as the header writes numbers; `gepValue` when it is written the same.
double ParseNumber(std::string_view text, std::size_t number, std::string_view what, double gepValue) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || HeaderFigure(value) != text) {
    Fail(number, "the " + std::string(what) + " " + Excerpt(text) + " is not a number as a report writes it");
  }
  return text == HeaderFigure(gepValue) ? gepValue : value;
}

std::int32_t ParseWhole(std::string_view text, std::size_t number, std::string_view what) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || std::to_string(value) != text) {
    Fail(number, "the " + std::string(what) + " " + Excerpt(text) + " is not a whole number as a report writes it");
  }
  return value;
}

std::int32_t ParseLength(std::string_view text, std::size_t number, std::string_view what) {
  const std::int32_t value = ParseWhole(text, number, what);
  if (value < 1 || value > LargestLength) {
    Fail(number, "the " + std::string(what) + " " + std::to_string(value) + " is not one a run can have (1 ... " +
                     std::to_string(LargestLength) + ")");
  }
  return value;
}

// "1, 2, 3" (nothing for no lengths).
std::vector<std::int32_t> ParseLengths(std::string_view text, std::size_t number, std::string_view what) {
  std::vector<std::int32_t> lengths;
  while (!text.empty()) {
    const auto comma = text.find(", ");
    lengths.push_back(ParseWhole(text.substr(0, comma), number, what));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 2);
    if (comma != std::string_view::npos && text.empty()) Fail(number, "the " + std::string(what) + " end in a comma");
  }
  return lengths;
}

}  // namespace

void ReportHeaderReader::ReadCase(std::string_view line, std::size_t number) {
  // The input right-aligned in 7 columns, a tab, two blanks, the target.
  const auto tab = line.find('\t');
  if (tab == std::string_view::npos || !line.substr(tab + 1).starts_with("  ")) {
    Fail(number, "expected a fitness case (input, a tab, two blanks, target) or an empty line, found " + Excerpt(line));
  }
  std::string_view input = line.substr(0, tab);
  const std::size_t padding = input.find_first_not_of(' ');
  if (padding == std::string_view::npos || (input.size() > 7 && padding > 0) ||
      (input.size() < 7)) {
    Fail(number, "the input " + Excerpt(input) + " of a fitness case is not right-aligned in 7 columns");
  }
  input.remove_prefix(padding);
  const double a = ParseNumber(input, number, "input", 0.0);
  const double target = ParseNumber(line.substr(tab + 3), number, "target", 0.0);
  if (!std::isfinite(a) || !std::isfinite(target) || target == 0.0) {
    Fail(number, "fitness case " + std::to_string(data_.RowCount() + 1) +
                     " is not one a run can have: finite numbers and a target other than 0");
  }
  data_.variables.front().push_back(a);
  data_.targets.push_back(target);
}

void ReportHeaderReader::ReadSet(std::string_view line, std::size_t number) {
  // Every symbol followed by two blanks, the terminal last.
  if (line.size() < 3 || line.size() % 3 != 0) {
    Fail(number, "expected the function and terminal set, each symbol followed by two blanks, found " + Excerpt(line));
  }
  std::string symbols;
  for (std::size_t at = 0; at < line.size(); at += 3) {
    if (line.substr(at + 1, 2) != "  ") {
      Fail(number, "expected the function and terminal set, each symbol followed by two blanks, found " + Excerpt(line));
    }
    symbols += line[at];
  }
  if (symbols.back() != settings_.terminal) {
    Fail(number, "the set " + Excerpt(symbols) + " does not end in the terminal " + std::string(1, settings_.terminal));
  }
  symbols.pop_back();
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (ArityOfFunction(symbols[i]) == 0 || symbols.find(symbols[i], i + 1) != std::string::npos) {
      Fail(number, "the function set " + Excerpt(symbols) + " is not one or more different symbols of \"" +
                       std::string(FunctionRepertoire) + "\"");
    }
  }
  settings_.functions = symbols;
}

bool ReportHeaderReader::Read(std::string_view line, std::size_t number) {
  static const Settings gep;
  Settings& s = settings_;
  switch (step_) {
    case Step::Title:
      Expect(line, HeaderFirstLine, number);
      data_ = OneVariableData("a", {}, "y", {});
      step_ = Step::Terminal;
      break;
    case Step::Terminal: {
      const std::string_view rest = After(line, "terminal ", number);
      if (rest.size() != 10 || rest.substr(1, 7) != "     f(" || rest[8] != rest[0] || rest[9] != ')') {
        Fail(number, "expected \"terminal x     f(x)\" for the terminal x, found " + Excerpt(line));
      }
      s.terminal = rest[0];
      data_.variableNames.front() = std::string(1, s.terminal);
      lineOf_["terminal"] = number;
      step_ = Step::Cases;
      break;
    }
    case Step::Cases:
      if (line.empty()) {
        lineOf_["cases"] = number;
        step_ = Step::SetTitle;
      } else {
        ReadCase(line, number);
      }
      break;
    case Step::SetTitle:
      Expect(line, "Function and terminal set: ", number);
      step_ = Step::Set;
      break;
    case Step::Set:
      ReadSet(line, number);
      lineOf_["functions"] = number;
      step_ = Step::AfterSet;
      break;
    case Step::AfterSet:
      Expect(line, "", number);
      step_ = Step::Population;
      break;
    case Step::Population:
      s.populationSize = ParseWhole(After(line, "Population size: ", number), number, "population size");
      lineOf_["population"] = number;
      step_ = Step::Generations;
      break;
    case Step::Generations:
      s.generationLimit = ParseWhole(After(line, "Number of generations: ", number), number, "number of generations");
      lineOf_["generations"] = number;
      step_ = Step::Head;
      break;
    case Step::Head:
      s.headLength = ParseLength(After(line, "Head length: ", number), number, "head length");
      lineOf_["head"] = number;
      step_ = Step::GeneLength;
      break;
    case Step::GeneLength: {
      const std::int32_t length = ParseWhole(After(line, "Gene length: ", number), number, "gene length");
      if (length != s.GeneLength()) {
        Fail(number, "the gene length " + std::to_string(length) + " is not head " + std::to_string(s.headLength) +
                         " + tail " + std::to_string(s.TailLength()) + " for the function set \"" + s.functions + "\"");
      }
      step_ = Step::Genes;
      break;
    }
    case Step::Genes:
      s.geneCount = ParseLength(After(line, "Number of genes: ", number), number, "number of genes");
      lineOf_["genes"] = number;
      step_ = Step::Linking;
      break;
    case Step::Linking:
      Expect(line, "Linking function: addition", number);
      step_ = Step::ChromosomeLength;
      break;
    case Step::ChromosomeLength: {
      const std::int32_t length = ParseWhole(After(line, "Chromosome length: ", number), number, "chromosome length");
      if (length != s.ChromosomeLength()) {
        Fail(number, "the chromosome length " + std::to_string(length) + " is not " + std::to_string(s.geneCount) +
                         " genes x gene length " + std::to_string(s.GeneLength()));
      }
      step_ = Step::AfterLengths;
      break;
    }
    case Step::AfterLengths:
      Expect(line, "", number);
      step_ = Step::Mutation;
      break;
    case Step::Mutation:
      s.mutationRate = ParseNumber(After(line, "Mutation rate: ", number), number, "mutation rate", gep.mutationRate);
      lineOf_["mutation_rate"] = number;
      step_ = Step::OnePoint;
      break;
    case Step::OnePoint:
      s.onePointRecombinationRate = ParseNumber(After(line, "One-point recombination rate: ", number), number,
                                                "rate", gep.onePointRecombinationRate);
      lineOf_["one_point_recombination_rate"] = number;
      step_ = Step::TwoPoint;
      break;
    case Step::TwoPoint:
      s.twoPointRecombinationRate = ParseNumber(After(line, "Two-point recombination rate: ", number), number,
                                                "rate", gep.twoPointRecombinationRate);
      lineOf_["two_point_recombination_rate"] = number;
      step_ = Step::GeneRecombination;
      break;
    case Step::GeneRecombination:
      s.geneRecombinationRate = ParseNumber(After(line, "Gene recombination rate: ", number), number, "rate",
                                            gep.geneRecombinationRate);
      lineOf_["gene_recombination_rate"] = number;
      step_ = Step::GeneTransposition;
      break;
    case Step::GeneTransposition:
      s.geneTranspositionRate = ParseNumber(After(line, "Gene transposition rate: ", number), number, "rate",
                                            gep.geneTranspositionRate);
      lineOf_["gene_transposition_rate"] = number;
      step_ = Step::Is;
      break;
    case Step::Is:
      s.isTranspositionRate =
          ParseNumber(After(line, "IS transposition rate: ", number), number, "rate", gep.isTranspositionRate);
      lineOf_["is_transposition_rate"] = number;
      step_ = Step::IsLengths;
      break;
    case Step::IsLengths:
      s.isElementLengths = ParseLengths(After(line, "Lengths of IS elements: ", number), number, "IS element lengths");
      lineOf_["is_element_lengths"] = number;
      step_ = Step::Ris;
      break;
    case Step::Ris:
      s.risTranspositionRate =
          ParseNumber(After(line, "RIS transposition rate: ", number), number, "rate", gep.risTranspositionRate);
      lineOf_["ris_transposition_rate"] = number;
      step_ = Step::RisLengths;
      break;
    case Step::RisLengths:
      s.risElementLengths =
          ParseLengths(After(line, "Lengths of RIS elements: ", number), number, "RIS element lengths");
      lineOf_["ris_element_lengths"] = number;
      step_ = Step::AfterRates;
      break;
    case Step::AfterRates:
      Expect(line, "", number);
      step_ = Step::CaseCount;
      break;
    case Step::CaseCount: {
      const std::int32_t count = ParseWhole(After(line, "Number of fitness cases: ", number), number, "number of fitness cases");
      if (count != static_cast<std::int32_t>(data_.RowCount())) {
        Fail(number, "the number of fitness cases " + std::to_string(count) + " is not the " +
                         std::to_string(data_.RowCount()) + " cases listed");
      }
      step_ = Step::ErrorType;
      break;
    }
    case Step::ErrorType:
      Expect(line, "Error type: relative", number);
      step_ = Step::SelectionRange;
      break;
    case Step::SelectionRange: {
      std::string_view value = After(line, "Selection range: ", number);
      if (!value.ends_with('%')) Fail(number, "expected the selection range in per cent, found " + Excerpt(line));
      value.remove_suffix(1);
      s.selectionRange = ParseNumber(value, number, "selection range", gep.selectionRange);
      lineOf_["selection_range"] = number;
      step_ = Step::Precision;
      break;
    }
    case Step::Precision: {
      std::string_view value = After(line, "Precision: ", number);
      if (!value.ends_with('%')) Fail(number, "expected the precision in per cent, found " + Excerpt(line));
      value.remove_suffix(1);
      s.precision = ParseNumber(value, number, "precision", gep.precision);
      lineOf_["precision"] = number;
      step_ = Step::MaximumFitness;
      break;
    }
    case Step::MaximumFitness: {
      const std::string_view value = After(line, "Maximum fitness: ", number);
      const double maximum = s.MaximumFitness(data_.RowCount());
      if (value != HeaderFigure(maximum)) {
        Fail(number, "the maximum fitness " + Excerpt(value) + " is not the selection range " +
                         HeaderFigure(s.selectionRange) + " x " + std::to_string(data_.RowCount()) +
                         " fitness cases = " + HeaderFigure(maximum));
      }
      step_ = Step::End;
      break;
    }
    case Step::End:
      Expect(line, "", number);
      CheckRunnable(number);
      return true;
  }
  return false;
}

// The problem of the settings whose setting comes first in the header, at its line.
void ReportHeaderReader::CheckRunnable(std::size_t closingLine) const {
  const std::vector<SettingsProblem> problems = ValidateSettings(settings_, data_);
  const SettingsProblem* first = nullptr;
  std::size_t firstLine = 0;
  for (const SettingsProblem& problem : problems) {
    const auto line = lineOf_.find(problem.setting);
    const std::size_t number = line == lineOf_.end() ? closingLine : line->second;
    if (first == nullptr || number < firstLine) {
      first = &problem;
      firstLine = number;
    }
  }
  if (first != nullptr) Fail(firstLine, "the header's settings are not ones a run can have: " + first->Message());
}

}  // namespace gep::lab
