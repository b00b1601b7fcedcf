/*
 * Builds the report in a string stream through the same writer gep uses. The header text is taken
 * and the stream emptied, then a run drawing on a generator seeded with `seed` writes the rest.
 */
#include "lab/batches/run_replay.h"

#include <sstream>

#include "app/run_driver.h"
#include "genome/random_source.h"
#include "report/report_writer.h"

namespace gep::lab {

ReplayedReport ReplayReport(const RunSetup& setup, std::uint32_t seed) {
  std::ostringstream report;
  ReportWriter writer(setup.settings, &report, nullptr);
  writer.WriteReportHeader(setup.data, setup.heldOut);
  ReplayedReport replayed;
  replayed.header = report.str();
  report.str("");
  RandomSource random(setup.settings.generator, seed);
  PerformRun(setup.settings, setup.data, random, writer);
  replayed.run = report.str();
  return replayed;
}

}  // namespace gep::lab
