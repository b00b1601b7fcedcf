#pragma once
// Every text of the program: the report file's header, generation listings, best-of-run
// block and extinction message, and the console's progress lines.

#include <cstdint>
#include <ostream>
#include <span>

namespace gep {

class ReportWriter {
 public:
  ReportWriter(std::ostream& report, std::ostream& console) : report_(report), console_(console) {}

  void WriteReportHeader();
  void WriteProgressLine(std::int32_t k);
  // Sets 7 significant digits on the report stream; they stay set for the rest of it.
  void WriteGenerationListing(std::int32_t k, std::span<const char> symbolic, std::span<const double> fitnesses);
  void WriteBestOfRun(std::int32_t bestIndex, std::span<const char> symbolic, std::span<const double> fitnesses);
  void WriteExtinctionMessage();

 private:
  void EndReportLine();

  std::ostream& report_;
  std::ostream& console_;
};

}  // namespace gep
