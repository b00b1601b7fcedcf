/*
 * Runs every seed of a range through RunBatch. Each finished result goes to a tally and, when a
 * CSV file is asked for, to that file, while a progress meter on `errors` follows the count and
 * stop signals are polled. A CSV failure or a failed run ends the batch with its own status. When
 * the batch stops early, a note says why. The summary of the tallied runs is then written to
 * `out`.
 */
#include "lab/cli/batch_command.h"

#include <memory>
#include <new>

#include "lab/batches/batch_runner.h"
#include "lab/batches/batch_summary.h"
#include "lab/batches/csv_file.h"
#include "lab/console/progress_meter.h"
#include "lab/console/stop_signals.h"

namespace gep::lab {
namespace {

// Before the figures of a batch that did not run every seed: why, and which seeds they cover.
void WriteStopNote(const std::string& why, SeedRange seeds, std::uint64_t runs, std::ostream& out) {
  out << why << ": ";
  // With no finished run, `seeds.first + runs - 1` would name the seed before the range, so the
  // note says that nothing finished instead.
  if (runs == 0) {
    out << "no run finished before it.\n";
    return;
  }
  // For example, seeds 100..199 stopped after 30 runs give "seeds 100..129, the first 30 of 100".
  out << "the figures cover seeds " << seeds.first << ".." << seeds.first + runs - 1 << ", the first " << runs
      << " of " << seeds.Count() << ".\n";
}

}  // namespace

int RunBatchCommand(const RunSetup& setup, const BatchOptions& options, std::ostream& out, std::ostream& errors) {
  std::unique_ptr<CsvFile> csv;
  try {
    // The file is created before any run, so an unusable path ends the command with
    // CsvFailureStatus and no seed is run.
    if (options.csvFile) csv = std::make_unique<CsvFile>(*options.csvFile);
  } catch (const CsvFileError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return CsvFailureStatus;
  }

  const StopSignals signals;
  BatchTally tally;
  ProgressMeter progress(errors, options.terminal ? ProgressStyle::Bar : ProgressStyle::Lines, options.seeds.Count());
  BatchCallbacks callbacks;
  // Each finished seed reaches the tally and the CSV file through this one callback, so both hold
  // the same results.
  callbacks.result = [&](const SeedResult& result) {
    tally.Add(result);
    if (csv) csv->Add(result);
  };
  callbacks.progress = [&](std::uint64_t finished) {
    progress.Update(finished);
    if (csv) csv->FlushIfDue();
  };
  // The meter is ended before the message is written, so the message is not mixed into the
  // progress display.
  callbacks.failure = [&](const std::string& message) {
    progress.Finish();
    errors << "gep-lab: " << message << '\n';
    errors.flush();
  };
  // RunBatch polls this; any received signal asks the batch to stop.
  callbacks.stopRequested = [&signals] { return signals.Received() != 0; };

  std::string stopReason;
  int status = 0;
  try {
    const BatchEnd end = RunBatch(setup, options.seeds, options.jobs, callbacks);
    progress.Finish();
    if (csv) csv->Close();
    // An empty reason means the batch needs no stop note below.
    stopReason = StopReason(end, signals.Received());
    status = StatusOf(end, signals.Received());
  } catch (const CsvFileError& error) {
    progress.Finish();
    errors << "gep-lab: " << error.what() << '\n';
    tally.KeepFirst(csv->RowsWritten());  // the figures cover the rows the file keeps
    stopReason = "Stopped as the CSV file could not be written";
    status = CsvFailureStatus;
  } catch (const std::bad_alloc&) {  // told by the command line as gep-lab's own
    progress.Finish();
    throw;
  } catch (const std::runtime_error& error) {  // BatchError
    progress.Finish();
    errors << "gep-lab: " << error.what() << '\n';
    stopReason = "Stopped by a failed run";
    status = RunFailureStatus;
  }

  // Every path that returns reaches this summary, so a stopped batch still reports the runs it
  // tallied.
  const BatchSummary summary = tally.Summary();
  if (!stopReason.empty()) WriteStopNote(stopReason, options.seeds, summary.runs, out);
  WriteSummary(summary, setup.MaximumFitness(), out);
  return status;
}

}  // namespace gep::lab
