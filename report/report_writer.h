#pragma once
// Every text of a run: the report file's header, generation listings, best-of-run block
// and extinction message, and the console's progress lines.

#include <cstdint>
#include <ostream>
#include <span>

#include "evaluation/linear_scaling.h"
#include "genome/gene_constants.h"
#include "genome/settings.h"
#include "report/report_texts.h"

namespace gep {

class ReportWriter {
 public:
  // A null stream receives nothing, and nothing is composed for it.
  ReportWriter(const Settings& settings, std::ostream* report, std::ostream* console);

  // The settings, and the data the run fits: its variable's values and the targets; the
  // rows held out of the run, when it has any, after them.
  void WriteReportHeader(const DataSet& data, const DataSet& heldOut = {});
  void WriteProgressLine(std::int32_t k);
  // Sets 7 significant digits on the report stream; they stay set for the rest of it.
  // For a run with constants, each chromosome's codes are followed by its genes'
  // domains and constants (ConstantsText).
  void WriteGenerationListing(std::int32_t k, std::span<const char> symbolic, std::span<const double> fitnesses,
                              const GeneConstants* constants = nullptr);
  void WriteBestOfRun(std::int32_t bestIndex, std::span<const char> symbolic, std::span<const double> fitnesses,
                      const GeneConstants* constants = nullptr);
  // The best program's a and b in a run with linear scaling, after WriteBestOfRun: each
  // the shortest text that reads back as the same double.
  void WriteLinearScaling(const LinearScaling& scaling);
  // For a run with a budget, before WriteBestOfRun: why it ended and its evaluations.
  void WriteBudgetLine(BudgetEnding ending, std::int64_t evaluations);
  void WriteExtinctionMessage();
  // "Unable to open NAME for appending." on the console.
  void WriteOpenFailure(const std::string& fileName);

  bool WritesReport() const { return report_ != nullptr; }
  std::ostream* Console() const { return console_; }

 private:
  void EndReportLine();
  // A line a row: each input right-aligned in 7 columns and a tab, two blanks, the target.
  void WriteCaseLines(const DataSet& rows);

  const Settings& settings_;
  std::ostream* report_;
  std::ostream* console_;
};

}  // namespace gep
