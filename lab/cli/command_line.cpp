/*
 * Builds gep-lab's CLI11 parser for seven subcommands and collects every option into one Arguments
 * record, whose Given fields remember whether each option appeared. RunParsed rejects an unknown
 * first word before parsing, then parses and hands control to the function of the one parsed
 * subcommand. That function checks the remaining values and calls the subcommand's command.
 * Argument, output-file and settings-file errors thrown on the way become status 2. Batch, seed,
 * study, predict and show also have a failed write of standard output turned into a failure, and
 * RunCommandLine turns an exhausted heap into status 2.
 */
#include "lab/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/output_signals.h"
#include "lab/batches/batch_runner.h"
#include "lab/cli/batch_command.h"
#include "lab/cli/predict_command.h"
#include "lab/cli/run_command.h"
#include "lab/cli/sample_command.h"
#include "lab/cli/seed_command.h"
#include "lab/cli/show_command.h"
#include "lab/cli/study_command.h"
#include "lab/console/output_file.h"
#include "lab/inputs/input_files.h"
#include "lab/inputs/seed_arguments.h"
#include "lab/inputs/settings_file.h"
#include "lab/text/calendar_time.h"
#include "lab/text/line_excerpt.h"

namespace gep::lab {
namespace {

// The status of a malformed command line, an unusable input or output file, an unwritable standard
// output, and running out of memory.
constexpr int UsageStatus = 2;
// Must name every subcommand added in RunParsed, or UnknownSubcommand would refuse a real one
// before CLI11 sees it.
constexpr std::array<std::string_view, 7> Subcommands = {"run", "batch", "show", "seed", "study", "predict", "sample"};

// The footer of the main help and of every subcommand's help.
constexpr const char* ExitStatuses =
    "Exit statuses:\n"
    "  0  done\n"
    "  1  run: memory ran out (as gep); batch, study: a run failed\n"
    "  2  a malformed command line; an unusable settings or study file; an output file\n"
    "     or study database that must not or cannot be written;\n"
    "     run: the report could not be completely written (as gep);\n"
    "     show, seed: a report that cannot be read or has a damaged run, or no such run;\n"
    "     predict: a report, run or data file that cannot be used, a column missing;\n"
    "  1  seed: the run has no complete generation 0, or no seed produces it\n"
    "130, 143  batch, study: stopped by SIGINT or SIGTERM (a study goes on where it stopped);\n"
    "          run: stopped so, its report ending at a whole generation";

// An option as given: its value, and whether it was given at all (an empty value is
// an error, not the default).
struct Given {
  // Filled by CLI11 when the option is parsed; stays empty when it is not.
  std::string value;
  // Set by AddOption; a Given that was never registered stays null and reads as absent.
  CLI::Option* option = nullptr;
  // An option given with an empty value still counts as present, so callers can refuse the empty
  // name instead of using a default.
  bool present() const { return option != nullptr && option->count() > 0; }
};

// One record shared by all subcommands; only the fields of the subcommand that was parsed carry
// values.
struct Arguments {
  Given seed, report, seeds, jobs, csv, showRun, plot, format;
  // A CLI11 option belongs to a single subcommand, so run and batch each need their own --settings
  // field.
  Given runSettings, batchSettings;  // one option of each subcommand
  std::string studyFile;
  Given studyDatabase, studyJobs, studyCsv, studyPlot;
  std::string showFile;
  // gep-lab seed: an option object per subcommand, so that each knows whether it was given.
  Given seedRun, seedJobs, near, seedRange;
  std::string seedFile;
  // gep-lab predict
  std::string predictFile;
  Given predictRun, predictData, predictOut;
  // gep-lab sample
  std::string sampleFile;
  Given sampleOut, sampleTestOut;
  // Set only by run's --quiet flag.
  bool quiet = false;
};

// Registers the option on `command` and keeps its pointer in `given`, so present() can ask it
// later. It returns the option so callers can chain required() or excludes().
CLI::Option* AddOption(CLI::App* command, const std::string& name, Given& given, const std::string& valueName,
                       const std::string& description) {
  given.option = command->add_option(name, given.value, description)->type_name(valueName);
  return given.option;
}

// The settings and data of --settings, read before anything runs; gep's own without it.
RunSetup SettingsOf(const Given& settingsFile) {
  // The file is read here, before any run, so a bad settings file surfaces as the
  // SettingsFileError handled in RunParsed.
  return settingsFile.present() ? ReadSettingsFile(settingsFile.value) : RunSetup{};
}

// The results of batch, seed, study and show are what standard output is for: output
// that could not be written all is a failure of the command.
int WithOutputChecked(int status, std::ostream& out, std::ostream& errors) {
  // Flushing first makes any buffered output that cannot be written show in the stream's state.
  out.flush();
  if (out) return status;
  // errno is taken at once, before anything else can change it; a failure that left it 0 is
  // reported as EIO.
  const int reason = errno;
  errors << "gep-lab: cannot write standard output: " << std::strerror(reason != 0 ? reason : EIO) << '\n';
  // A command that already failed keeps its own status; only a success becomes a usage failure.
  return status == 0 ? UsageStatus : status;
}

int Run(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  // The seed and report name are checked before any settings file is read.
  const std::uint32_t seed = ParseSeed(arguments.seed.value);
  // The report name stands for what is typed at gep's prompt, so it must be non-empty and contain
  // no whitespace.
  if (!IsTypableFileName(arguments.report.value)) {
    throw ArgumentError("invalid report file name '" + Shortened(arguments.report.value) +
                        "': gep takes one word without blanks at its prompt");
  }
  // `inputs` is created before SettingsOf reads the settings, and its Files() are what the report
  // is checked against.
  const InputFileLog inputs;
  const RunSetup setup = SettingsOf(arguments.runSettings);
  CheckOutputFile({"--report", arguments.report.value, true}, inputs.Files());
  // Progress lines on a console that is the report itself would interleave with it.
  const bool consoleIsReport = &out == &std::cout && IsFileOfDescriptor(arguments.report.value, STDOUT_FILENO);
  // The console counts as quiet when --quiet is given or when standard output is the report file
  // itself.
  const RunConsole shown{.quiet = arguments.quiet || consoleIsReport,
                         .terminal = &out == &std::cout && isatty(STDOUT_FILENO) == 1};
  return RunSeed(setup, seed, arguments.report.value, shown, out, errors);
}

int Batch(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  BatchOptions options;
  const InputFileLog inputs;
  const RunSetup setup = SettingsOf(arguments.batchSettings);
  options.seeds = ParseSeedRange(arguments.seeds.value);
  // Without --jobs, one worker per available core.
  options.jobs = arguments.jobs.present() ? ParseJobs(arguments.jobs.value) : AvailableCores();
  if (arguments.csv.present()) {
    CheckOutputFile({"--csv", arguments.csv.value}, inputs.Files());
    options.csvFile = arguments.csv.value;
  }
  // Drawn as a bar on a terminal, as a line every ten seconds elsewhere.
  options.terminal = &errors == &std::cerr && isatty(STDERR_FILENO) == 1;
  return RunBatchCommand(setup, options, out, errors);
}

int Show(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  ShowOptions options;
  options.reportFile = arguments.showFile;
  // The run number is passed only when given; otherwise ShowReport chooses.
  if (arguments.showRun.present()) options.run = ParseRunNumber(arguments.showRun.value);
  if (arguments.plot.present()) {
    // The plot must not overwrite the report being shown.
    CheckOutputFile({"--plot", arguments.plot.value}, {arguments.showFile});
    options.plotFile = arguments.plot.value;
  }
  if (arguments.format.present()) {
    options.format = FormulaLanguageOfName(arguments.format.value);
    // An unknown name yields no language and is refused here.
    if (!options.format) {
      throw ArgumentError("invalid --format '" + Shortened(arguments.format.value) + "': expected latex, c or python");
    }
    // --format prints a formula alone, so it cannot be combined with a plot.
    if (options.plotFile) throw ArgumentError("--format prints a formula alone: it takes no --plot");
  }
  return ShowReport(options, out, errors);
}

int Seed(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  SeedOptions options;
  options.reportFile = arguments.seedFile;
  if (arguments.seedRun.present()) options.run = ParseRunNumber(arguments.seedRun.value);
  options.jobs = arguments.seedJobs.present() ? ParseJobs(arguments.seedJobs.value) : AvailableCores();
  if (arguments.near.present()) {
    options.near = ParseCalendarTime(arguments.near.value);
    if (!options.near) {
      throw ArgumentError("invalid time '" + Shortened(arguments.near.value) +
                          "': expected a UTC time such as 2026-12-13T10:00:00Z, 1970 ... 2106");
    }
  }
  if (arguments.seedRange.present()) {
    // The bound passed is 2^32 = 4294967296, one past the largest 32-bit seed.
    options.seeds = ParseSeedRange(arguments.seedRange.value, std::uint64_t{1} << 32);
  }
  // Drawn as a bar on a terminal, as a line every ten seconds elsewhere.
  options.terminal = &errors == &std::cerr && isatty(STDERR_FILENO) == 1;
  return FindSeedCommand(options, out, errors);
}

int StudyCommand(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  StudyOptions options;
  options.studyFile = arguments.studyFile;
  // --db is set only when given, so RunStudyCommand can apply its own default.
  if (arguments.studyDatabase.present()) options.database = arguments.studyDatabase.value;
  options.jobs = arguments.studyJobs.present() ? ParseJobs(arguments.studyJobs.value) : AvailableCores();
  if (arguments.studyCsv.present()) options.csvFile = arguments.studyCsv.value;
  if (arguments.studyPlot.present()) options.plotFile = arguments.studyPlot.value;
  // Drawn as a bar on a terminal, as a line every ten seconds elsewhere.
  options.terminal = &errors == &std::cerr && isatty(STDERR_FILENO) == 1;
  return RunStudyCommand(options, out, errors);
}

int Predict(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  PredictOptions options;
  options.reportFile = arguments.predictFile;
  if (arguments.predictRun.present()) options.run = ParseRunNumber(arguments.predictRun.value);
  options.dataFile = arguments.predictData.value;
  // CLI11 requires --data but accepts an empty value, so the empty name is refused here.
  if (options.dataFile.empty()) throw ArgumentError("invalid --data file '': the name is empty");
  if (arguments.predictOut.present()) options.outFile = arguments.predictOut.value;
  return PredictCommand(options, out, errors);
}

int Sample(const Arguments& arguments, std::ostream& errors) {
  SampleOptions options;
  options.problemFile = arguments.sampleFile;
  options.outFile = arguments.sampleOut.value;
  // --out is required but may be empty at parse time; the empty name is refused here.
  if (options.outFile.empty()) throw ArgumentError("invalid --out file '': the name is empty");
  if (arguments.sampleTestOut.present()) {
    // An explicitly empty --test-out is an error rather than "no holdout file".
    if (arguments.sampleTestOut.value.empty()) throw ArgumentError("invalid --test-out file '': the name is empty");
    options.testOutFile = arguments.sampleTestOut.value;
  }
  return SampleCommand(options, errors);
}

// The first word when it is meant as a subcommand and is none: CLI11 would only say
// that a subcommand is required.
std::optional<std::string_view> UnknownSubcommand(int argc, const char* const* argv) {
  // With no first word, or an option such as --help or --version, the decision is left to CLI11.
  if (argc < 2 || argv[1][0] == '-') return std::nullopt;
  const std::string_view word = argv[1];
  if (std::find(Subcommands.begin(), Subcommands.end(), word) != Subcommands.end()) return std::nullopt;
  // For example, "gep-lab runs" returns "runs", so the message names the mistyped word.
  return word;
}

int RunParsed(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  CLI::App app{"gep-lab: runs gep's evolutionary run for chosen seeds and studies its reports."};
  // Exactly one subcommand: none or two is a parse error.
  app.require_subcommand(1, 1);
  // GEP_LAB_VERSION is a string literal joined to "gep-lab " at compile time.
  app.set_version_flag("--version", "gep-lab " GEP_LAB_VERSION);
  app.footer(ExitStatuses);
  Arguments arguments;

  CLI::App* run = app.add_subcommand(
      "run", "The run that gep performs when started in calendar second SEED with FILE typed at its prompt.");
  AddOption(run, "--seed", arguments.seed, "SEED", "Seed, 0 ... 4294967295 (gep uses the calendar time in seconds)")
      ->required();
  // The report is appended to, so its name is checked in Run rather than by CLI11.
  AddOption(run, "--report", arguments.report, "FILE", "Report file to append to")->required();
  run->add_flag("--quiet", arguments.quiet, "Leave out the progress lines");
  AddOption(run, "--settings", arguments.runSettings, "FILE", "Settings file in TOML (default: gep's own settings)");

  CLI::App* batch = app.add_subcommand("batch", "One full run per seed, without a report file, and a summary.");
  AddOption(batch, "--seeds", arguments.seeds, "A..B", "Range of seeds A..B")->required();
  AddOption(batch, "--jobs", arguments.jobs, "N", "Worker threads, 1 ... 256 (default: one per core)");
  AddOption(batch, "--csv", arguments.csv, "FILE", "Write one row per seed to this CSV file, as runs finish");
  AddOption(batch, "--settings", arguments.batchSettings, "FILE", "Settings file in TOML (default: gep's own settings)");

  CLI::App* show = app.add_subcommand("show", "What the runs of a report file reached, and their best programs.");
  show->add_option("REPORT", arguments.showFile, "Report file written by gep")->required()->type_name("FILE");
  AddOption(show, "--run", arguments.showRun, "N", "Only run N of the file (counted from 1)");
  AddOption(show, "--plot", arguments.plot, "FILE",
            "Write the run's best and average fitness as an SVG chart (never over REPORT)");
  AddOption(show, "--format", arguments.format, "latex|c|python",
            "Print only the best program of run N (default: the last) as a LaTeX, C or Python (NumPy) formula");

  CLI::App* seed = app.add_subcommand(
      "seed", "The seeds (calendar seconds) whose run is a run of a report, each with its UTC time.");
  seed->add_option("REPORT", arguments.seedFile, "Report file written by gep")->required()->type_name("FILE");
  AddOption(seed, "--run", arguments.seedRun, "N", "Run N of the file (counted from 1; default: the last)");
  AddOption(seed, "--jobs", arguments.seedJobs, "N", "Search threads, 1 ... 256 (default: all cores)");
  // Kept so that --seeds below can exclude it.
  CLI::Option* near = AddOption(seed, "--near", arguments.near, "TIME",
                                "Search the day either side of this UTC time first, e.g. 2026-12-13T10:00:00Z");
  // Giving both --near and --seeds is a parse error with status 2.
  AddOption(seed, "--seeds", arguments.seedRange, "A..B", "Search only the seeds A..B")
      ->excludes(near);

  CLI::App* study = app.add_subcommand(
      "study", "Every configuration of a study file run for every seed, kept in a database, and summed up.");
  study->add_option("STUDY", arguments.studyFile, "Study file in TOML")->required()->type_name("FILE");
  AddOption(study, "--db", arguments.studyDatabase, "FILE",
            "SQLite database of the results (default: STUDY with .sqlite); a study started again runs only what is "
            "missing");
  AddOption(study, "--jobs", arguments.studyJobs, "N", "Worker threads in each process, 1 ... 256 (default: one per core)");
  AddOption(study, "--csv", arguments.studyCsv, "FILE", "Write the summary per configuration to this CSV file");
  AddOption(study, "--plot", arguments.studyPlot, "FILE", "Write the success rates as an SVG chart");

  CLI::App* predict = app.add_subcommand(
      "predict", "The values of a run's best program on the rows of a CSV file, one a row, as CSV.");
  predict->add_option("REPORT", arguments.predictFile, "Report file written by gep or gep-lab")
      ->required()
      ->type_name("FILE");
  AddOption(predict, "--data", arguments.predictData, "FILE.csv",
            "CSV file whose header names its columns: the run's variables, in any order")
      ->required();
  AddOption(predict, "--run", arguments.predictRun, "N", "Run N of the report (counted from 1; default: the last)");
  AddOption(predict, "--out", arguments.predictOut, "FILE",
            "Write the predictions to this file (default: standard output)");

  CLI::App* sample = app.add_subcommand(
      "sample", "The rows a problem file's [sample] draws from its truth, as CSV, header first.");
  sample->add_option("PROBLEM", arguments.sampleFile, "Problem file in TOML with truth and [sample]")
      ->required()
      ->type_name("FILE");
  AddOption(sample, "--out", arguments.sampleOut, "FILE.csv",
            "Write the rows to this file (with --test-out: the rows a run trains on)")
      ->required();
  AddOption(sample, "--test-out", arguments.sampleTestOut, "FILE.csv",
            "Write the rows a run holds out (holdout) to this file");

  // Repeats the footer on each subcommand, so its own --help also lists the exit statuses.
  for (CLI::App* command : {run, batch, show, seed, study, predict, sample}) command->footer(ExitStatuses);

  // Checked before parsing, since CLI11 would only report a missing subcommand.
  if (const auto unknown = UnknownSubcommand(argc, argv)) {
    errors << "gep-lab: unknown subcommand '" << *unknown
           << "': expected run, batch, show, seed, study, predict or sample (see gep-lab --help)\n";
    return UsageStatus;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // app.exit prints the help, version or error message; a help or version request gives 0, and
    // every other parse error becomes 2.
    const int status = app.exit(error, out, errors);
    return status == 0 ? 0 : UsageStatus;
  }

  try {
    // run returns its own status without the standard-output check, as its console carries only
    // progress lines.
    if (run->parsed()) return Run(arguments, out, errors);
    if (batch->parsed()) return WithOutputChecked(Batch(arguments, out, errors), out, errors);
    if (seed->parsed()) return WithOutputChecked(Seed(arguments, out, errors), out, errors);
    if (study->parsed()) return WithOutputChecked(StudyCommand(arguments, out, errors), out, errors);
    if (predict->parsed()) return WithOutputChecked(Predict(arguments, out, errors), out, errors);
    // sample writes only to files and `errors`, so standard output is not checked.
    if (sample->parsed()) return Sample(arguments, errors);
    // With exactly one subcommand required, show is the only one left.
    return WithOutputChecked(Show(arguments, out, errors), out, errors);
  } catch (const ArgumentError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return UsageStatus;
  } catch (const OutputFileError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return UsageStatus;
  } catch (const SettingsFileError& error) {
    // The message already names the file and line, so no "gep-lab:" prefix is added.
    errors << error.what() << '\n';  // one "file:line: problem" a line
    return UsageStatus;
  }
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  // A file or console that takes no more bytes is a write error to report, never a
  // signal that ends gep-lab with its files half written; `run` finishes its report
  // whatever happens to the console, as gep does.
  IgnoreOutputSignals();
  try {
    // A std::bad_alloc rethrown from a subcommand, such as the one RunBatchCommand passes on, ends
    // here with status 2.
    return RunParsed(argc, argv, out, errors);
  } catch (const std::bad_alloc&) {
    errors << "gep-lab: out of memory\n";
    return UsageStatus;
  }
}

}  // namespace gep::lab
