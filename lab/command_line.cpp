#include "lab/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "lab/batch_command.h"
#include "lab/batch_runner.h"
#include "lab/run_command.h"
#include "lab/seed_arguments.h"
#include "lab/settings_file.h"
#include "lab/show_command.h"

namespace gep::lab {
namespace {

constexpr int UsageStatus = 2;

struct Arguments {
  std::string seed;
  std::string report;
  bool quiet = false;
  std::optional<std::string> settingsFile;  // none: gep's own settings
  std::string seeds;
  std::string jobs;
  std::string csv;
  std::string showFile;
  std::string showRun;
  std::string plot;
};

int Run(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  const std::uint32_t seed = ParseSeed(arguments.seed);
  if (!IsTypableFileName(arguments.report)) {
    throw ArgumentError("invalid report file name '" + arguments.report +
                        "': gep takes one word without blanks at its prompt");
  }
  const Settings settings = arguments.settingsFile ? ReadSettingsFile(*arguments.settingsFile) : Settings{};
  return RunSeed(settings, seed, arguments.report, arguments.quiet, out, errors);
}

int Batch(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  BatchOptions options;
  options.seeds = ParseSeedRange(arguments.seeds);
  options.jobs = arguments.jobs.empty() ? AvailableCores() : ParseJobs(arguments.jobs);
  if (!arguments.csv.empty()) options.csvFile = arguments.csv;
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

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  CLI::App app{"gep-lab: runs gep's evolutionary run for chosen seeds and studies its reports."};
  app.require_subcommand(1, 1);
  Arguments arguments;

  CLI::App* run = app.add_subcommand(
      "run",
      "The run that gep performs when started in calendar second SEED with FILE typed at its prompt "
      "(or the same run of the settings of --settings).");
  run->add_option("--seed", arguments.seed, "Seed, 0 ... 4294967295 (gep uses the calendar time in seconds)")
      ->required();
  run->add_option("--report", arguments.report, "Report file to append to")->required();
  run->add_flag("--quiet", arguments.quiet, "Leave out the progress lines");
  std::string runSettings;
  CLI::Option* runSettingsOption =
      run->add_option("--settings", runSettings, "Settings file in TOML (default: gep's own settings)");

  CLI::App* batch = app.add_subcommand("batch", "One full run per seed, without a report file, and a summary.");
  batch->add_option("--seeds", arguments.seeds, "Range of seeds A..B")->required();
  batch->add_option("--jobs", arguments.jobs, "Worker processes (default: all cores)");
  batch->add_option("--csv", arguments.csv, "Write one row per seed to this CSV file");

  CLI::App* show = app.add_subcommand("show", "What the runs of a report file reached, and their best programs.");
  show->add_option("REPORT", arguments.showFile, "Report file written by gep")->required();
  show->add_option("--run", arguments.showRun, "Only run K of the file (counted from 1)");
  show->add_option("--plot", arguments.plot, "Write the run's best and average fitness as an SVG chart");

  try {
    app.parse(argc, argv);
    if (runSettingsOption->count() > 0) arguments.settingsFile = runSettings;
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, errors);
    return status == 0 ? 0 : UsageStatus;
  }

  try {
    if (run->parsed()) return Run(arguments, out, errors);
    if (batch->parsed()) return Batch(arguments, out, errors);
    return Show(arguments, out, errors);
  } catch (const ArgumentError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return UsageStatus;
  } catch (const SettingsFileError& error) {
    errors << error.what() << '\n';  // one "file:line: problem" a line
    return UsageStatus;
  }
}

}  // namespace gep::lab
