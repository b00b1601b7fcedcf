/*
 * Parses gep-lab's command line with CLI11 into one flat Arguments record, then hands it to the
 * helper of the one subcommand given: run, batch, seed or show. Each helper turns the strings it
 * needs into an options struct, leaves an optional field unset when its string is empty, and
 * returns that subcommand's own status. Bad words on the command line end in status 2. That covers
 * CLI11's parse errors, reported through app.exit, and ArgumentError thrown while converting the
 * strings, printed after "gep-lab: " on the error stream.
 */
#include "lab/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "lab/batch_command.h"
#include "lab/batch_runner.h"
#include "lab/calendar_time.h"
#include "lab/run_command.h"
#include "lab/seed_arguments.h"
#include "lab/seed_command.h"
#include "lab/show_command.h"

namespace gep::lab {
namespace {

// The status of a command line that cannot be used; a help request, which CLI11 reports with
// status 0, still returns 0.
constexpr int UsageStatus = 2;

// Every option of every subcommand as typed. Only the fields of the parsed subcommand are filled
// and the rest stay empty, and an empty string is read as "not given" throughout.
struct Arguments {
  std::string seed;
  std::string report;
  bool quiet = false;
  std::string seeds;
  std::string jobs;
  std::string csv;
  std::string showFile;
  std::string showRun;
  std::string plot;
  std::string seedFile;
  std::string seedRun;
  std::string seedJobs;
  std::string near;
  std::string seedRange;
};

// The seed must be a strict whole number that fits 32 bits. The report name must be typable as one
// word, because gep reads it at its prompt.
int Run(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  const std::uint32_t seed = ParseSeed(arguments.seed);
  if (!IsTypableFileName(arguments.report)) {
    throw ArgumentError("invalid report file name '" + arguments.report +
                        "': gep takes one word without blanks at its prompt");
  }
  return RunSeed(seed, arguments.report, arguments.quiet, out, errors);
}

int Batch(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  BatchOptions options;
  options.seeds = ParseSeedRange(arguments.seeds);
  // Without --jobs the batch uses one worker per available core.
  options.jobs = arguments.jobs.empty() ? AvailableCores() : ParseJobs(arguments.jobs);
  if (!arguments.csv.empty()) options.csvFile = arguments.csv;
  // Only when the error stream is the process's own standard error and that is a terminal; any
  // other stream, such as a string stream in a test, gets false.
  options.progressBar = &errors == &std::cerr && isatty(STDERR_FILENO) == 1;
  return RunBatchCommand(options, out, errors);
}

int Show(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  ShowOptions options;
  options.reportFile = arguments.showFile;
  if (!arguments.showRun.empty()) {
    const std::uint32_t run = ParseSeed(arguments.showRun);  // the same strict whole number
    options.run = run;
  }
  if (!arguments.plot.empty()) options.plotFile = arguments.plot;
  return ShowReport(options, out, errors);
}

int Seed(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  SeedOptions options;
  options.reportFile = arguments.seedFile;
  if (!arguments.seedRun.empty()) options.run = ParseSeed(arguments.seedRun);  // the same strict whole number
  options.jobs = arguments.seedJobs.empty() ? AvailableCores() : ParseJobs(arguments.seedJobs);
  if (!arguments.near.empty()) {
    // ParseCalendarTime gives an empty optional for text it does not accept, which becomes an
    // ArgumentError here and so status 2.
    options.near = ParseCalendarTime(arguments.near);
    if (!options.near) {
      throw ArgumentError("invalid time '" + arguments.near +
                          "': expected a UTC time such as 2026-12-13T10:00:00Z, 1970 ... 2106");
    }
  }
  if (!arguments.seedRange.empty()) options.seeds = ParseSeedRange(arguments.seedRange, std::uint64_t{1} << 32);
  options.progressBar = &errors == &std::cerr && isatty(STDERR_FILENO) == 1;
  return FindSeedCommand(options, out, errors);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  CLI::App app{"gep-lab: runs gep's evolutionary run for chosen seeds and studies its reports."};
  // Exactly one subcommand: none or two is a parse error.
  app.require_subcommand(1, 1);
  Arguments arguments;

  CLI::App* run = app.add_subcommand(
      "run", "The run that gep performs when started in calendar second SEED with FILE typed at its prompt.");
  run->add_option("--seed", arguments.seed, "Seed, 0 ... 4294967295 (gep uses the calendar time in seconds)")
      ->required();
  run->add_option("--report", arguments.report, "Report file to append to")->required();
  run->add_flag("--quiet", arguments.quiet, "Leave out the progress lines");

  CLI::App* batch = app.add_subcommand("batch", "One full run per seed, without a report file, and a summary.");
  batch->add_option("--seeds", arguments.seeds, "Range of seeds A..B")->required();
  batch->add_option("--jobs", arguments.jobs, "Worker processes (default: all cores)");
  batch->add_option("--csv", arguments.csv, "Write one row per seed to this CSV file");

  CLI::App* show = app.add_subcommand("show", "What the runs of a report file reached, and their best programs.");
  show->add_option("REPORT", arguments.showFile, "Report file written by gep")->required();
  show->add_option("--run", arguments.showRun, "Only run K of the file (counted from 1)");
  show->add_option("--plot", arguments.plot, "Write the run's best and average fitness as an SVG chart");

  CLI::App* seed = app.add_subcommand(
      "seed", "The seeds (calendar seconds) whose run is a run of a report, each with its UTC time.");
  seed->add_option("REPORT", arguments.seedFile, "Report file written by gep")->required();
  seed->add_option("--run", arguments.seedRun, "Run K of the file (counted from 1; default: the last)");
  seed->add_option("--jobs", arguments.seedJobs, "Search threads (default: all cores)");
  auto* near = seed->add_option("--near", arguments.near,
                                "Search one day either side of this UTC time first, e.g. 2026-12-13T10:00:00Z");
  // Giving --seeds together with --near is a parse error, so it ends in UsageStatus.
  seed->add_option("--seeds", arguments.seedRange, "Search only the seeds A..B (and those 2^31 apart)")
      ->excludes(near);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // app.exit writes the help text or the error message to the given streams and returns CLI11's
    // own status, which is 0 for a help request.
    const int status = app.exit(error, out, errors);
    return status == 0 ? 0 : UsageStatus;
  }

  try {
    // Show is reached last without a test of its own, since require_subcommand(1, 1) leaves
    // exactly one subcommand parsed.
    if (run->parsed()) return Run(arguments, out, errors);
    if (batch->parsed()) return Batch(arguments, out, errors);
    if (seed->parsed()) return Seed(arguments, out, errors);
    return Show(arguments, out, errors);
  } catch (const ArgumentError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return UsageStatus;
  }
}

}  // namespace gep::lab
