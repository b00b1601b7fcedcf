#include "report/report_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iomanip>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_texts.h"

namespace gep {
namespace {

constexpr int ListingPrecision = 7;

std::string_view ChromosomeText(std::span<const char> symbolic, std::int32_t c, std::int32_t length) {
  return {symbolic.data() + static_cast<std::size_t>(c) * length, static_cast<std::size_t>(length)};
}

// A listing line with its line end: the symbols, "-[", the index right-aligned in a
// field of 2, "] = " and the fitness in general notation with 7 significant digits.
// std::to_chars in general format with a precision gives the "%.7g" text that the
// report stream itself writes at that precision, without the printf machinery, and the
// whole line reaches the file in one write.
std::string_view ComposeListingLine(std::string& line, std::string_view chromosome, std::int32_t c,
                                    double fitness) {
  line.assign(chromosome);
  line += "-[";
  if (c < 10) line += ' ';
  line += std::to_string(c);
  line += "] = ";
  std::array<char, 32> number;
  const auto end = std::to_chars(number.data(), number.data() + number.size(), fitness,
                                 std::chars_format::general, ListingPrecision)
                       .ptr;
  line.append(number.data(), end);
  line += '\n';
  return line;
}

void WriteList(std::ostream& out, const std::vector<std::int32_t>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "" : ", ") << values[i];
}

}  // namespace

ReportWriter::ReportWriter(const Settings& settings, std::ostream* report, std::ostream* console)
    : settings_(settings), report_(report), console_(console) {}

void ReportWriter::EndReportLine() { *report_ << '\n' << std::flush; }

void ReportWriter::WriteReportHeader(const DataSet& data) {
  if (report_ == nullptr) return;
  std::ostream& out = *report_;
  const Settings& s = settings_;
  out << HeaderFirstLine;
  EndReportLine();
  out << "terminal " << s.terminal << "     " << "f(" << s.terminal << ")";
  EndReportLine();
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    out << std::setw(7) << data.variables.front()[row] << "\t" << "  " << data.targets[row];
    EndReportLine();
  }
  EndReportLine();
  out << "Function and terminal set: ";
  EndReportLine();
  const SymbolSet symbols = SymbolsOf(s, data);  // the table lives in the set: keep it for the loop
  for (char symbol : symbols.Table()) out << symbol << "  ";
  EndReportLine();
  EndReportLine();
  out << "Population size: " << s.populationSize;
  EndReportLine();
  out << "Number of generations: " << s.generationLimit;
  EndReportLine();
  out << "Head length: " << s.headLength;
  EndReportLine();
  out << "Gene length: " << s.GeneLength();
  EndReportLine();
  out << "Number of genes: " << s.geneCount;
  EndReportLine();
  out << "Linking function: addition";
  EndReportLine();
  out << "Chromosome length: " << s.ChromosomeLength();
  EndReportLine();
  EndReportLine();
  out << "Mutation rate: " << s.mutationRate;
  EndReportLine();
  out << "One-point recombination rate: " << s.onePointRecombinationRate;
  EndReportLine();
  out << "Two-point recombination rate: " << s.twoPointRecombinationRate;
  EndReportLine();
  out << "Gene recombination rate: " << s.geneRecombinationRate;
  EndReportLine();
  out << "Gene transposition rate: " << s.geneTranspositionRate;
  EndReportLine();
  out << "IS transposition rate: " << s.isTranspositionRate;
  EndReportLine();
  out << "Lengths of IS elements: ";
  WriteList(out, s.isElementLengths);
  EndReportLine();
  out << "RIS transposition rate: " << s.risTranspositionRate;
  EndReportLine();
  out << "Lengths of RIS elements: ";
  WriteList(out, s.risElementLengths);
  EndReportLine();
  EndReportLine();
  out << "Number of fitness cases: " << static_cast<std::int32_t>(data.RowCount());
  EndReportLine();
  out << "Error type: relative";
  EndReportLine();
  out << "Selection range: " << s.selectionRange << "%";
  EndReportLine();
  out << "Precision: " << s.precision << "%";
  EndReportLine();
  out << "Maximum fitness: " << s.MaximumFitness(data.RowCount());
  EndReportLine();
  EndReportLine();
}

void ReportWriter::WriteProgressLine(std::int32_t k) {
  if (console_ != nullptr) *console_ << ProgressPrefix << k << std::endl;
}

void ReportWriter::WriteOpenFailure(const std::string& fileName) {
  if (console_ != nullptr) *console_ << "Unable to open " << fileName << " for appending.\n";
}

void ReportWriter::WriteGenerationListing(std::int32_t k, std::span<const char> symbolic,
                                          std::span<const double> fitnesses) {
  if (report_ == nullptr) return;
  *report_ << GenerationPrefix << k;
  EndReportLine();
  *report_ << std::setprecision(ListingPrecision);
  const std::int32_t length = settings_.ChromosomeLength();
  std::string line;
  for (std::int32_t c = 0; c < settings_.populationSize; ++c) {
    *report_ << ComposeListingLine(line, ChromosomeText(symbolic, c, length), c, fitnesses[c]) << std::flush;
  }
  EndReportLine();
}

void ReportWriter::WriteBestOfRun(std::int32_t bestIndex, std::span<const char> symbolic,
                                  std::span<const double> fitnesses) {
  if (report_ == nullptr) return;
  *report_ << BestOfRunLine;
  EndReportLine();
  const std::int32_t geneLength = settings_.GeneLength();
  const std::string_view best = ChromosomeText(symbolic, bestIndex, settings_.ChromosomeLength());
  for (std::int32_t g = 0; g < settings_.geneCount; ++g) {
    if (g > 0) *report_ << "  ";
    *report_ << best.substr(static_cast<std::size_t>(g * geneLength), static_cast<std::size_t>(geneLength));
  }
  *report_ << "-[" << bestIndex << "]" << " = " << fitnesses[bestIndex];
  EndReportLine();
}

void ReportWriter::WriteExtinctionMessage() {
  if (report_ == nullptr) return;
  *report_ << ExtinctionMessage;
  EndReportLine();
  EndReportLine();
}

}  // namespace gep
