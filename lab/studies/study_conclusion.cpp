#include "lab/studies/study_conclusion.h"

#include <sstream>
#include <string>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/console/stop_signals.h"
#include "lab/studies/study_chart.h"
#include "lab/studies/study_summary.h"

namespace gep::lab {

BatchEnd Worse(BatchEnd a, BatchEnd b) {
  auto rank = [](BatchEnd end) { return end == BatchEnd::Failed ? 2 : end == BatchEnd::Stopped ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

int ConcludeStudy(const PreparedStudy& prepared, const StudyOptions& options, BatchEnd end, int stopSignal,
                  std::ostream& out, std::ostream& errors) {
  const std::vector<StudyRun> runs = prepared.database->Runs();
  if (end == BatchEnd::Stopped) {
    out << (stopSignal != 0 ? std::string("Interrupted by ") + StopSignalName(stopSignal) : std::string("Stopped"))
        << ": " << runs.size() << " of " << prepared.study.RunCount() << " runs are stored in "
        << prepared.databasePath << "; start the study again to run the rest.\n";
  } else if (end == BatchEnd::Failed) {
    out << "Stopped by a failed run: " << runs.size() << " of " << prepared.study.RunCount()
        << " runs are stored in " << prepared.databasePath << ".\n";
  }
  const std::vector<ConfigurationSummary> summaries = SummarizeStudy(prepared.study, runs);
  WriteStudyTable(prepared.study, summaries, out);

  // A stop that no signal of this process asked for came from another process of the study.
  int status = end == BatchEnd::Completed                  ? 0
               : end == BatchEnd::Stopped && stopSignal != 0 ? 128 + stopSignal
                                                             : StudyRunFailureStatus;
  const std::vector<std::string> readFiles{options.studyFile, prepared.databasePath};
  try {
    if (options.csvFile) {
      std::ostringstream csv;
      WriteStudyCsv(prepared.study, summaries, csv);
      WriteOutputFile({"--csv", *options.csvFile}, csv.str(), readFiles);
    }
    if (options.plotFile) {
      WriteOutputFile({"--plot", *options.plotFile}, StudyChartSvg(prepared.study, summaries), readFiles);
    }
  } catch (const std::runtime_error& error) {
    errors << "gep-lab: " << error.what() << '\n';
    if (status == 0) status = StudyUnusableStatus;
  }
  return status;
}

}  // namespace gep::lab
