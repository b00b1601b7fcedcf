#include "report/report_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iomanip>
#include <string_view>

#include "genome/run_constants.h"
#include "genome/symbols.h"

namespace gep {
namespace {

// "População excluída!" in Latin-1, as the report has always been written.
constexpr std::string_view ExtinctionMessage = "Popula\xE7\xE3o exclu\xED" "da!";
constexpr std::streamsize ListingPrecision = 7;

std::string_view ChromosomeText(std::span<const char> symbolic, std::int32_t c) {
  return {symbolic.data() + static_cast<std::size_t>(c) * ChromosomeLength, ChromosomeLength};
}

// A listing line with its line end: the symbols, "-[", the index right-aligned in a
// field of 2, "] = " and the fitness in general notation with 7 significant digits.
// std::to_chars in general format with a precision gives the "%.7g" text that the
// report stream itself writes at that precision, without the printf machinery, and the
// whole line reaches the file in one write.
static_assert(PopulationSize <= 100, "listing indices are written in two digits");

std::string_view ComposeListingLine(std::array<char, 128>& line, std::string_view chromosome, std::int32_t c,
                                    double fitness) {
  char* out = std::copy(chromosome.begin(), chromosome.end(), line.data());
  *out++ = '-';
  *out++ = '[';
  *out++ = c < 10 ? ' ' : static_cast<char>('0' + c / 10);
  *out++ = static_cast<char>('0' + c % 10);
  for (char ch : std::string_view("] = ")) *out++ = ch;
  out = std::to_chars(out, line.data() + line.size() - 1, fitness, std::chars_format::general,
                      static_cast<int>(ListingPrecision))
            .ptr;
  *out++ = '\n';
  return {line.data(), static_cast<std::size_t>(out - line.data())};
}

}  // namespace

void ReportWriter::EndReportLine() { report_ << '\n' << std::flush; }

void ReportWriter::WriteReportHeader() {
  std::ostream& out = report_;
  out << "Fitness cases: ";
  EndReportLine();
  out << "terminal a     " << "f(a)";
  EndReportLine();
  for (std::int32_t i = 0; i < FitnessCaseCount; ++i) {
    out << std::setw(7) << FitnessCaseInputs[i] << "\t" << "  " << FitnessCaseTargets[i];
    EndReportLine();
  }
  EndReportLine();
  out << "Function and terminal set: ";
  EndReportLine();
  for (std::int32_t j = 0; j < SymbolCount; ++j) out << SymbolTable[j] << "  ";
  EndReportLine();
  EndReportLine();
  out << "Population size: " << PopulationSize;
  EndReportLine();
  out << "Number of generations: " << GenerationLimit;
  EndReportLine();
  out << "Head length: " << HeadLength;
  EndReportLine();
  out << "Gene length: " << GeneLength;
  EndReportLine();
  out << "Number of genes: " << GeneCount;
  EndReportLine();
  out << "Linking function: addition";
  EndReportLine();
  out << "Chromosome length: " << ChromosomeLength;
  EndReportLine();
  EndReportLine();
  out << "Mutation rate: " << MutationRate;
  EndReportLine();
  out << "One-point recombination rate: " << OnePointRecombinationRate;
  EndReportLine();
  out << "Two-point recombination rate: " << TwoPointRecombinationRate;
  EndReportLine();
  out << "Gene recombination rate: " << GeneRecombinationRate;
  EndReportLine();
  out << "Gene transposition rate: " << GeneTranspositionRate;
  EndReportLine();
  out << "IS transposition rate: " << IsTranspositionRate;
  EndReportLine();
  out << "Lengths of IS elements: " << IsElementLengths[0] << ", " << IsElementLengths[1] << ", "
      << IsElementLengths[2];
  EndReportLine();
  out << "RIS transposition rate: " << RisTranspositionRate;
  EndReportLine();
  out << "Lengths of RIS elements: " << RisElementLengths[0] << ", " << RisElementLengths[1] << ", "
      << RisElementLengths[2];
  EndReportLine();
  EndReportLine();
  out << "Number of fitness cases: " << FitnessCaseCount;
  EndReportLine();
  out << "Error type: relative";
  EndReportLine();
  out << "Selection range: " << SelectionRange << "%";
  EndReportLine();
  out << "Precision: " << Precision << "%";
  EndReportLine();
  out << "Maximum fitness: " << MaximumFitness;
  EndReportLine();
  EndReportLine();
}

void ReportWriter::WriteProgressLine(std::int32_t k) { console_ << "Gen. N: " << k << std::endl; }

void ReportWriter::WriteGenerationListing(std::int32_t k, std::span<const char> symbolic,
                                          std::span<const double> fitnesses) {
  report_ << "Generation N: " << k;
  EndReportLine();
  report_ << std::setprecision(ListingPrecision);
  std::array<char, 128> line;
  for (std::int32_t c = 0; c < PopulationSize; ++c) {
    report_ << ComposeListingLine(line, ChromosomeText(symbolic, c), c, fitnesses[c]) << std::flush;
  }
  EndReportLine();
}

void ReportWriter::WriteBestOfRun(std::int32_t bestIndex, std::span<const char> symbolic,
                                  std::span<const double> fitnesses) {
  report_ << "Best of run: ";
  EndReportLine();
  const std::string_view best = ChromosomeText(symbolic, bestIndex);
  for (std::int32_t g = 0; g < GeneCount; ++g) {
    if (g > 0) report_ << "  ";
    report_ << best.substr(static_cast<std::size_t>(GeneStart(g)), GeneLength);
  }
  report_ << "-[" << bestIndex << "]" << " = " << fitnesses[bestIndex];
  EndReportLine();
}

void ReportWriter::WriteExtinctionMessage() {
  report_ << ExtinctionMessage;
  EndReportLine();
  EndReportLine();
}

}  // namespace gep
