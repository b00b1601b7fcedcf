#include "lab/batches/run_replay.h"

#include <sstream>

#include "app/run_driver.h"
#include "genome/random_source.h"
#include "report/report_writer.h"

namespace gep::lab {

ReplayedReport ReplayReport(const Settings& settings, std::uint32_t seed) {
  std::ostringstream report;
  ReportWriter writer(settings, &report, nullptr);
  writer.WriteReportHeader();
  ReplayedReport replayed;
  replayed.header = report.str();
  report.str("");
  RandomSource random(seed);
  PerformRun(settings, random, writer);
  replayed.run = report.str();
  return replayed;
}

}  // namespace gep::lab
