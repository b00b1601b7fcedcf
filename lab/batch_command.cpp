/*
 * Runs the seeds and draws progress on the error stream when asked. It then writes the optional
 * CSV table and prints the summary. A failed batch or a CSV that cannot be written ends with
 * status 1 and no summary.
 */
#include "lab/batch_command.h"

#include <fstream>

#include "lab/batch_runner.h"
#include "lab/batch_summary.h"
#include "lab/progress_bar.h"

namespace gep::lab {

int RunBatchCommand(const BatchOptions& options, std::ostream& out, std::ostream& errors) {
  ProgressBar bar(errors);
  BatchProgress progress;
  if (options.progressBar) progress = [&bar](std::uint64_t done, std::uint64_t total) { bar.Show(done, total); };

  std::vector<SeedResult> results;
  try {
    results = RunBatch(options.seeds, options.jobs, progress);
  } catch (const BatchError& error) {
    errors << "\ngep-lab: the batch failed: " << error.what() << '\n';
    return 1;
  }

  if (options.csvFile) {
    std::ofstream csv(*options.csvFile, std::ios::binary | std::ios::trunc);
    WriteCsv(results, csv);
    csv.close();
    // The check follows close, so errors that appear only when buffered output is flushed are
    // caught.
    if (!csv) {
      errors << "gep-lab: cannot write " << *options.csvFile << '\n';
      return 1;
    }
  }
  WriteSummary(Summarize(results), out);
  return 0;
}

}  // namespace gep::lab
