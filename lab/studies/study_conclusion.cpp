/*
 * Reports how a study ended, prints a summary of every run the database holds, and writes the CSV
 * and SVG chart files asked for. The runs are read once and summarized per configuration. A study
 * over problems is also summarized per problem, and that suite table and CSV replace the study
 * ones. The returned status comes from the batch end, or is the unusable status when the database
 * could not be written.
 */
#include "lab/studies/study_conclusion.h"

#include <sstream>
#include <string>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/studies/study_chart.h"
#include "lab/studies/study_summary.h"
#include "lab/studies/suite_summary.h"

namespace gep::lab {

int ConcludeStudy(const PreparedStudy& prepared, const StudyOptions& options, BatchEnd end, int stopSignal,
                  std::ostream& out, std::ostream& errors, bool unwritable) {
  // Runs() joins stored rows with rows not yet committed, so the counts below include pending
  // runs.
  const std::vector<StudyRun> runs = prepared.database->Runs();
  // An unwritable database takes precedence over the batch end; any other end prints no stop
  // message.
  if (unwritable) {
    out << "Stopped as the study database could not be written: " << runs.size() << " of "
        << prepared.study.RunCount() << " runs are stored in " << prepared.databasePath
        << "; start the study again to run the rest.\n";
  } else if (end == BatchEnd::Stopped) {
    out << StopReason(end, stopSignal) << ": " << runs.size() << " of " << prepared.study.RunCount() << " runs are stored in "
        << prepared.databasePath << "; start the study again to run the rest.\n";
  } else if (end == BatchEnd::Failed) {
    out << StopReason(end, stopSignal) << ": " << runs.size() << " of " << prepared.study.RunCount()
        << " runs are stored in " << prepared.databasePath << ".\n";
  }
  const std::vector<ConfigurationSummary> summaries = SummarizeStudy(prepared.study, runs);
  // A study over problems is summed up as a benchmark suite, problem by problem.
  const bool suite = prepared.study.OverProblems();
  std::vector<SuiteSummary> suiteRows;
  if (suite) {
    suiteRows = SummarizeSuite(prepared.study, runs);
    WriteSuiteTable(prepared.study, suiteRows, out);
  } else {
    WriteStudyTable(prepared.study, summaries, out);
  }

  int status = unwritable ? StudyUnusableStatus : StatusOf(end, stopSignal);
  const std::vector<std::string>& readFiles = prepared.readFiles;
  try {
    if (options.csvFile) {
      std::ostringstream csv;
      if (suite) {
        WriteSuiteCsv(prepared.study, suiteRows, csv);
      } else {
        WriteStudyCsv(prepared.study, summaries, csv);
      }
      WriteOutputFile({"--csv", *options.csvFile}, csv.str(), readFiles);
    }
    if (options.plotFile) {
      // The chart always draws the per-configuration summaries, even for a suite.
      WriteOutputFile({"--plot", *options.plotFile}, StudyChartSvg(prepared.study, summaries), readFiles);
    }
  } catch (const std::runtime_error& error) {
    errors << "gep-lab: " << error.what() << '\n';
    // Only a zero status is replaced, so a stop or failure keeps its own status.
    if (status == 0) status = StudyUnusableStatus;
  }
  return status;
}

}  // namespace gep::lab
