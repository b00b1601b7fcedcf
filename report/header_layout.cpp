/*
 * Lays out the header a report begins with, as a fixed table of lines in their written order.
 * There is fixed text, a setting named by key, special kinds for the terminal, the cases and the
 * symbol set, and derived lines. Each derived line computes its value and an explanation from the
 * settings and the data. Two helpers tell whether the data's columns need naming and turn a line's
 * label into a name.
 */
#include "report/header_layout.h"

#include <cctype>
#include <cstdint>
#include <sstream>

#include "report/report_texts.h"

namespace gep {
namespace {

// A number as the header writes it: 6 significant digits, as a fresh stream does.
std::string Figure(double value) {
  // A fresh stream has precision 6, so 0.1234567 becomes "0.123457".
  std::ostringstream text;
  text << value;
  return text.str();
}

double Rows(const DataSet& data) { return static_cast<double>(static_cast<std::int32_t>(data.RowCount())); }

// The explanation reads as "head 7 + tail T for the function set …", where T is the settings' tail
// length.
const DerivedLine GeneLength{
    "Gene length: ", true, [](const Settings& s, const DataSet&) { return static_cast<double>(s.GeneLength()); },
    [](const Settings& s, const DataSet&) {
      return "head " + std::to_string(s.headLength) + " + tail " + std::to_string(s.TailLength()) +
             " for the function set \"" + s.functions + "\"";
    }};

const DerivedLine ChromosomeLength{
    "Chromosome length: ", true,
    [](const Settings& s, const DataSet&) { return static_cast<double>(s.ChromosomeLength()); },
    [](const Settings& s, const DataSet&) {
      return std::to_string(s.geneCount) + " genes x gene length " + std::to_string(s.GeneLength());
    }};

const DerivedLine CaseCount{
    "Number of fitness cases: ", true, [](const Settings&, const DataSet& data) { return Rows(data); },
    [](const Settings&, const DataSet& data) { return "the " + std::to_string(data.RowCount()) + " cases listed"; }};

// The explanation writes the selection range times the case count, e.g. "the selection range 100 x
// 10 fitness cases = ", and then the computed maximum.
const DerivedLine MaximumFitness{
    "Maximum fitness: ", false, [](const Settings& s, const DataSet& data) { return s.MaximumFitness(data.RowCount()); },
    [](const Settings& s, const DataSet& data) {
      return "the selection range " + Figure(s.selectionRange) + " x " + std::to_string(data.RowCount()) +
             " fitness cases = " + Figure(s.MaximumFitness(data.RowCount()));
    }};

constexpr HeaderLine Blank{HeaderLineKind::Text, ""};
constexpr HeaderLine Setting(std::string_view key) { return {HeaderLineKind::Setting, key}; }
// The table holds a pointer to the derived line, which lasts because the derived lines are
// namespace-scope constants.
constexpr HeaderLine Derived(const DerivedLine& line) { return {HeaderLineKind::Derived, {}, &line}; }

// The order of this table is the order of the header's lines; "cases" keys both the columns line
// and the cases.
const HeaderLine Layout[] = {
    {HeaderLineKind::Text, HeaderFirstLine},
    {HeaderLineKind::Terminal, "terminal"},
    {HeaderLineKind::Columns, "cases"},
    {HeaderLineKind::Cases, "cases"},
    Blank,
    {HeaderLineKind::HeldOutCases, "test_cases"},
    {HeaderLineKind::Text, "Function and terminal set: "},
    {HeaderLineKind::SymbolSet, "functions"},
    Blank,
    Setting("population"),
    Setting("generations"),
    Setting("head"),
    Derived(GeneLength),
    Setting("genes"),
    {HeaderLineKind::Text, "Linking function: addition"},
    Derived(ChromosomeLength),
    Blank,
    Setting("mutation_rate"),
    Setting("one_point_recombination_rate"),
    Setting("two_point_recombination_rate"),
    Setting("gene_recombination_rate"),
    Setting("gene_transposition_rate"),
    Setting("is_transposition_rate"),
    Setting("is_element_lengths"),
    Setting("ris_transposition_rate"),
    Setting("ris_element_lengths"),
    Setting("constants"),
    Setting("constant_range"),
    Setting("whole_constants"),
    Setting("constant_index_mutation_rate"),
    Setting("constant_index_transposition_rate"),
    Setting("constant_index_inversion_rate"),
    Setting("constant_mutation_rate"),
    Blank,
    Derived(CaseCount),
    Setting("fitness"),
    Setting("selection_range"),
    Setting("precision"),
    Derived(MaximumFitness),
    Setting("constant_fitting"),
    Setting("fitted_chromosomes"),
    Setting("generator"),
    Setting("max_evaluations"),
    Setting("time_limit"),
    Setting("selection"),
    Setting("tournament_size"),
    Blank,
};

}  // namespace

std::span<const HeaderLine> ReportHeaderLayout() { return Layout; }

// Columns go unnamed only for a single variable called "a" or the terminal letter, with target
// "y". With terminal 'x', variable "x" and target "y", the answer is false.
bool NamesItsColumns(const Settings& settings, const DataSet& data) {
  if (data.VariableCount() != 1) return true;
  const std::string& name = data.variableNames.front();
  const bool unnamed = (name == "a" || name == std::string(1, settings.terminal)) && data.targetName == "y";
  return !unnamed;
}

// The label is cut at its last ':' and kept whole when it has none. Its first letter is lowered
// only when the second is lowercase, so "Gene length: " becomes "gene length" while "IS
// transposition rate: " keeps "IS transposition rate".
std::string NameOfLabel(std::string_view label) {
  std::string name(label.substr(0, label.rfind(':')));
  if (name.size() > 1 && std::islower(static_cast<unsigned char>(name[1]))) {
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  }
  return name;
}

}  // namespace gep
