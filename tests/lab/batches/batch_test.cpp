// Batches: the same results whatever the number of worker threads, each run as the
// reference runs ended, results delivered in seed order as they arrive, a failed run or
// a stop request ending the batch promptly, the CSV file written as the runs finish and
// kept when the batch is interrupted, and the summary figures.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "lab/batches/batch_runner.h"
#include "lab/batches/batch_summary.h"
#include "lab/batches/csv_file.h"
#include "lab/inputs/seed_arguments.h"
#include "lab/inputs/settings_file.h"
#include "lab_child.h"
#include "lab_process.h"

namespace {

using gep::RunSetup;
using gep::lab::BatchCallbacks;
using gep::lab::BatchEnd;
using gep::lab::CollectBatch;
using gep::lab::RunSeedQuietly;
using gep::lab::RunSeeds;
using gep::lab::SeedRange;
using gep::lab::SeedResult;
using gep::testing::LabChild;
using gep::testing::ReadFile;
using gep::testing::ReadTestData;
using gep::testing::RunLab;
using gep::testing::TempDir;

// Renders results with WriteCsv, header included, so a file written by the command can be compared
// with results computed inside the test.
std::string Csv(const std::vector<SeedResult>& results) {
  std::ostringstream csv;
  gep::lab::WriteCsv(results, csv);
  return csv.str();
}

TEST(BatchTest, ResultsAreThoseOfSingleRunsWhateverTheNumberOfWorkers) {
  const RunSetup settings;
  std::vector<SeedResult> single;
  // The reference: each seed run on its own, one after another, in seed order.
  for (std::uint32_t seed = 40; seed <= 47; ++seed) single.push_back(RunSeedQuietly(settings, seed));
  for (unsigned jobs : {1u, 2u, 3u}) {
    // CollectBatch must give the same vector, in seed order, for 1, 2 and 3 workers.
    EXPECT_EQ(CollectBatch(settings, {40, 47}, jobs), single) << jobs << " jobs";
  }
}

TEST(ThreadEvaluatorTest, EachThreadKeepsTheEvaluatorOfTheSettingsItRanLast) {
  const RunSetup settings;
  RunSetup other;
  other.settings.populationSize = 60;
  // ThreadEvaluator returns a reference to this thread's evaluator; asking again with the same
  // settings must give the same object, so it is reused rather than rebuilt.
  gep::PopulationEvaluator* const first = &gep::lab::ThreadEvaluator(settings);
  EXPECT_EQ(&gep::lab::ThreadEvaluator(settings), first);
  // After a call with other settings (population 60) the evaluator serves those; switching back,
  // it serves the first settings again.
  EXPECT_TRUE(gep::lab::ThreadEvaluator(other).Serves(other.settings, other.data));
  EXPECT_TRUE(gep::lab::ThreadEvaluator(settings).Serves(settings.settings, settings.data));
  gep::PopulationEvaluator* onOtherThread = nullptr;
  // A new thread gets its own evaluator, so its address differs from this thread's; the thread is
  // joined before the pointer is compared.
  std::thread([&] { onOtherThread = &gep::lab::ThreadEvaluator(settings); }).join();
  EXPECT_NE(onOtherThread, &gep::lab::ThreadEvaluator(settings));
}

TEST(ThreadEvaluatorTest, RunsOfTwoSettingsTakenInTurnEndAsTheyEndAlone) {
  const RunSetup settings;
  // The second setup differs from the defaults only in its function set.
  const RunSetup other = [] {
    RunSetup s;
    s.settings.functions = "+-*";
    return s;
  }();
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    // Alternating the two setups on one thread makes the thread's evaluator switch before every
    // run; each outcome must equal a direct RunQuietly on the library, so nothing of the previous
    // settings may carry into the next run.
    for (const RunSetup* s : {&settings, &other}) {
      EXPECT_EQ(RunSeedQuietly(*s, seed).outcome, gep::RunQuietly(s->settings, s->data, seed)) << "seed " << seed;
    }
  }
}

TEST(BatchTest, TwoThreadsRunningDifferentSeedsAtOnceEachGetWhatTheSeedGivesAlone) {
  const RunSetup settings;
  const SeedResult alone15 = RunSeedQuietly(settings, 15);
  const SeedResult alone42 = RunSeedQuietly(settings, 42);
  // The two seeds must end differently, or results swapped between the threads would go unnoticed.
  ASSERT_NE(alone15.outcome, alone42.outcome);
  constexpr int Repeats = 20;  // enough for the two threads' runs to overlap many times
  std::atomic<int> mismatches15{0}, mismatches42{0};
  // Each thread reruns its own seed Repeats times and counts the results that differ from the
  // single run; the counts are read only after both joins.
  const auto repeat = [&settings](std::uint32_t seed, const SeedResult& alone, std::atomic<int>& mismatches) {
    for (int i = 0; i < Repeats; ++i) {
      if (!(RunSeedQuietly(settings, seed) == alone)) ++mismatches;
    }
  };
  // std::thread copies its arguments, so the result and counter are passed through std::cref and
  // std::ref; an atomic counter cannot be copied at all.
  std::thread first(repeat, 15, std::cref(alone15), std::ref(mismatches15));
  std::thread second(repeat, 42, std::cref(alone42), std::ref(mismatches42));
  first.join();
  second.join();
  EXPECT_EQ(mismatches15, 0);
  EXPECT_EQ(mismatches42, 0);
}

// The last line of a reference report's best-of-run block, with the blanks between genes removed.
std::string ReferenceBestProgram(unsigned seed) {
  const std::string report = ReadTestData("seed-" + std::to_string(seed) + ".report");
  // rfind takes the last best-of-run block; 14 is the length of "Best of run: \n", so the program
  // line runs from just after it up to the "-[" of the fitness suffix, and removing blanks joins
  // the genes.
  const auto block = report.rfind("Best of run: \n");
  std::string line = report.substr(block + 14, report.find("-[", block) - block - 14);
  std::erase(line, ' ');
  return line;
}

TEST(BatchTest, RowsAgreeWithTheReferenceReports) {
  struct Expected {
    unsigned seed;
    const char* row;  // seed, generations, fitness, success, generation of success
    const char* evaluations;  // 50 for each population of the reference console (seed 15 draws generation 0 twice)
    const char* fit;  // training RMSE and R^2 (an exact program: 0 and 1), no held-out rows; "": other figures
  };
  // Evaluations are 50 per population: seed 1 has 100 × 50 = 5000, seed 42 has 91 × 50 = 4550, and
  // seed 15 has 50 × 50 = 2500 plus 50 for its second draw of generation 0, 2550.
  const Expected table[] = {{1, "1,100,188.65628587419917,0,,", "5000", ""},
                            {15, "15,50,200,1,49,", "2550", ",0,1,,\n"},
                            {42, "42,91,200,1,90,", "4550", ",0,1,,\n"}};
  for (const auto& expected : table) {
    // A one-seed batch with the default setup and a single worker.
    const std::string csv = Csv(CollectBatch(RunSetup{}, {expected.seed, expected.seed}, 1));
    const std::string row = csv.substr(csv.find('\n') + 1);
    std::string start = expected.row;
    start += ReferenceBestProgram(expected.seed);
    start += ',';
    start += expected.evaluations;
    EXPECT_TRUE(row.starts_with(start)) << "seed " << expected.seed << ": " << row;
    // std::min keeps substr from throwing out_of_range when the row is shorter than the expected
    // start, which happens when the starts_with check above has already failed.
    const std::string fit = row.substr(std::min(start.size(), row.size()));
    if (std::string(expected.fit).empty()) {
      // For seed 1 the fit columns must hold figures other than an exact 0 and 1, and the held-out
      // columns must be empty, so the row ends in ",,\n".
      EXPECT_TRUE(fit.ends_with(",,\n") && !fit.starts_with(",0,1,")) << "seed " << expected.seed << ": " << fit;
    } else {
      EXPECT_EQ(fit, expected.fit) << "seed " << expected.seed;
    }
  }
}

// A stand-in for a run: the seed as its result, quickly.
SeedResult QuickRun(std::uint32_t seed) {
  // The fitness seed × 0.5 and the evaluations 5000 + seed make every row distinct; seed 3 gives
  // 1.5 and 5003, as the CSV file test expects.
  return SeedResult{seed, gep::RunOutcome{gep::RunEnding::GenerationLimit, 100, seed * 0.5, "a", 0, 5000 + seed}};
}

// What a batch delivered to its callbacks.
struct Delivered {
  std::vector<std::uint32_t> seeds;
  std::vector<std::string> failures;
  std::uint64_t lastProgress = 0;

  // Each callback captures this, so the Delivered object must outlive the RunSeeds call that uses
  // them and must not be moved in the meantime.
  BatchCallbacks Callbacks() {
    BatchCallbacks callbacks;
    callbacks.result = [this](const SeedResult& result) { seeds.push_back(result.seed); };
    callbacks.failure = [this](const std::string& message) { failures.push_back(message); };
    callbacks.progress = [this](std::uint64_t finished) { lastProgress = finished; };
    return callbacks;
  }
};

// Builds first, first+1, …, first+count-1; for example, SeedsFrom(10, 3) is {10, 11, 12}.
std::vector<std::uint32_t> SeedsFrom(std::uint32_t first, std::size_t count) {
  std::vector<std::uint32_t> seeds(count);
  for (std::size_t i = 0; i < count; ++i) seeds[i] = first + static_cast<std::uint32_t>(i);
  return seeds;
}

TEST(BatchSeedsTest, DeliversInSeedOrderThoughLaterSeedsFinishFirst) {
  // The first seed's run waits until three later ones have finished on the other worker.
  std::atomic<int> laterFinished{0};
  // Seed 10 spins until three other seeds have finished; the 20-second deadline ends the wait if
  // the runner never lets later seeds finish first, so the test fails instead of hanging.
  const auto run = [&laterFinished](std::uint32_t seed) {
    if (seed == 10) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (laterFinished < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    } else {
      ++laterFinished;
    }
    return QuickRun(seed);
  };
  Delivered delivered;
  // Seeds 10..59 are 50 seeds on 2 workers: one worker holds seed 10 while the other finishes
  // later seeds, yet delivery must still begin with seed 10.
  EXPECT_EQ(RunSeeds({10, 59}, 2, run, delivered.Callbacks()), BatchEnd::Completed);
  // Confirms that later seeds really finished before seed 10, so the ordering check below is not
  // met by chance.
  EXPECT_GE(laterFinished, 3);
  EXPECT_EQ(delivered.seeds, SeedsFrom(10, 50));
  EXPECT_EQ(delivered.lastProgress, 50u);
  EXPECT_TRUE(delivered.failures.empty());
}

TEST(BatchSeedsTest, AFailedRunIsReportedOnceAndStopsTheBatch) {
  struct Case {
    bool standardException;  // else something that is no std::exception
    const char* message;
  };
  // A std::exception's what() is appended to the message; anything else gives only the generic
  // text.
  for (const Case c : {Case{true, "the run of seed 5 failed: no memory for the grid"},
                       Case{false, "the run of seed 5 failed"}}) {
    std::atomic<int> started{0};
    const auto run = [&started, &c](std::uint32_t seed) {
      ++started;
      if (seed == 5 && c.standardException) throw std::runtime_error("no memory for the grid");
      // Throws an int, which derives from nothing in std.
      if (seed == 5) throw 5;
      // Slowing every run lets seed 5 fail while the other worker is still near the start of the
      // range.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a run takes a while
      return QuickRun(seed);
    };
    Delivered delivered;
    // With 100000 seeds, fewer than 20 starts can only mean the batch stopped promptly after the
    // failure.
    EXPECT_EQ(RunSeeds({0, 99'999}, 2, run, delivered.Callbacks()), BatchEnd::Failed);
    EXPECT_EQ(delivered.failures, std::vector<std::string>{c.message});
    // Seeds 0..4 are delivered; results finished after seed 5 are dropped.
    EXPECT_EQ(delivered.seeds, SeedsFrom(0, 5)) << "every seed before the failed one, none after it";
    EXPECT_LT(started, 20) << "the other worker stops taking seeds";
  }
}

TEST(BatchSeedsTest, AStopRequestFinishesTheRunsUnderWayAndDeliversThemAll) {
  std::atomic<std::uint64_t> started{0};
  const auto run = [&started](std::uint32_t seed) {
    ++started;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return QuickRun(seed);
  };
  Delivered delivered;
  BatchCallbacks callbacks = delivered.Callbacks();
  // The stop request turns true once 10 results have been delivered.
  callbacks.stopRequested = [&delivered] { return delivered.seeds.size() >= 10; };
  EXPECT_EQ(RunSeeds({100, 99'999}, 3, run, callbacks), BatchEnd::Stopped);
  EXPECT_GE(delivered.seeds.size(), 10u);
  EXPECT_LT(delivered.seeds.size(), 1000u) << "stopped promptly";
  // started counts every run begun, so the delivered seeds must be exactly 100..100+started-1 with
  // no gap: nothing begun is dropped.
  EXPECT_EQ(delivered.seeds, SeedsFrom(100, started)) << "every run started is finished and delivered, in order";
  // The last progress figure must equal the number of runs begun, since each of them finished.
  EXPECT_EQ(delivered.lastProgress, started);
}

TEST(BatchCommandTest, WritesTheSameCsvWithOneAndTwoWorkers) {
  const TempDir dir;
  const auto one = RunLab({"batch", "--seeds", "1..16", "--jobs", "1", "--csv", "one.csv"}, dir);
  const auto two = RunLab({"batch", "--seeds", "1..16", "--jobs", "2", "--csv", "two.csv"}, dir);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(two.status, 0);
  // A carriage return would mark a progress bar redrawn in place, so none may appear.
  EXPECT_EQ(one.err.find('\r'), std::string::npos) << "no progress bar when standard error is not a terminal";
  EXPECT_EQ(one.out, two.out);
  // The summary must begin standard output.
  EXPECT_EQ(one.out.find("Runs: 16\n"), 0u);
  // The command's file must equal a batch computed in the test, not only the other command's file.
  EXPECT_EQ(ReadFile(dir / "one.csv"), Csv(CollectBatch(RunSetup{}, {1, 16}, 1)));
  EXPECT_EQ(ReadFile(dir / "two.csv"), ReadFile(dir / "one.csv"));
}

// --settings: every seed runs with the file's settings, as the library runs them.
TEST(BatchCommandTest, RunsEverySeedWithTheSettingsOfTheFile) {
  const TempDir dir;
  // GEP_EXAMPLES_DIR is a compile-time macro naming the examples directory.
  const std::string kepler = (std::filesystem::path(GEP_EXAMPLES_DIR) / "kepler" / "kepler.toml").string();
  const auto result = RunLab({"batch", "--seeds", "1..6", "--jobs", "2", "--csv", "k.csv", "--settings", kepler}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  const RunSetup settings = gep::lab::ReadSettingsFile(kepler);
  // The file's settings must differ from the defaults, or the comparisons below would prove
  // nothing.
  EXPECT_NE(settings, RunSetup{});
  EXPECT_EQ(ReadFile(dir / "k.csv"), Csv(CollectBatch(settings, {1, 6}, 1)));
  // The file made with those settings must differ from a default-settings batch.
  EXPECT_NE(ReadFile(dir / "k.csv"), Csv(CollectBatch(RunSetup{}, {1, 6}, 1)));
}

TEST(BatchCommandTest, ACsvFileThatCannotBeWrittenFailsBeforeAnyRun) {
  struct Case {
    const char* path;
    const char* message;
  };
  // A path that cannot be opened is refused by the check of the command line; one that
  // opens but takes no bytes fails at the header, written before the first run.
  const Case cases[] = {
      {"missing/runs.csv", "gep-lab: cannot write --csv file 'missing/runs.csv': No such file or directory\n"},
      {".", "gep-lab: cannot write --csv file '.': Is a directory\n"},
      {"/dev/full", "gep-lab: cannot write /dev/full: No space left on device\n"}};
  for (const auto& c : cases) {
    const TempDir dir;
    // 1000 seeds would take a while, so status 2 with empty standard output shows the failure came
    // before any run.
    const auto result = RunLab({"batch", "--seeds", "1..1000", "--csv", c.path}, dir);
    EXPECT_EQ(result.status, 2) << c.path;
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "") << "no run, no summary";
  }
}

// Counts newline characters, so a trailing partial row without its newline is not counted.
std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A CSV file that stops taking bytes part-way (here a file-size limit of 20 KiB, as a
// full disk would) is cut back to its last whole row, and the summary covers exactly
// the rows it keeps.
TEST(BatchCommandTest, ACsvFileThatFillsUpKeepsWholeRowsAndTheSummaryCoversThem) {
  const TempDir dir;
  // The prefix runs as a shell command before the binary; 100000 seeds ensure the size limit is
  // reached long before the batch ends.
  const auto result = RunLab({"batch", "--seeds", "1..100000", "--jobs", "2", "--csv", "runs.csv"}, dir, "ulimit -f 40");
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_NE(result.err.find("gep-lab: cannot write runs.csv: File too large\n"), std::string::npos) << result.err;
  const std::string csv = ReadFile(dir / "runs.csv");
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.back(), '\n') << "the file ends with a whole row";
  // One line is the header, so the remaining lines are the kept rows.
  const std::size_t rows = LineCount(csv) - 1;
  // With no row kept the message says that no run finished, instead of naming a seed range.
  const std::string covered = rows == 0 ? std::string("no run finished before it.\n")
                                        : "the figures cover seeds 1.." + std::to_string(rows) + ", the first " +
                                              std::to_string(rows) + " of 100000.\n";
  EXPECT_NE(result.out.find("Stopped as the CSV file could not be written: " + covered), std::string::npos)
      << result.out;
  // " of ROWS = " ties the summary's count to the rows the file kept.
  EXPECT_NE(result.out.find(" of " + std::to_string(rows) + " = "), std::string::npos) << result.out;
}

// The figures of batch, show and study are what standard output is for: when it takes
// no bytes (/dev/full), the command fails with the system's reason.
TEST(BatchCommandTest, ResultsThatStandardOutputDoesNotTakeAreAFailure) {
  const TempDir dir;
  // Gives show a report to read from the working directory.
  std::ofstream(dir / "seed-42.report") << ReadTestData("seed-42.report");
  // A study of seeds 1..2, 5 generations and two head values keeps the third command short.
  std::ofstream(dir / "study.toml") << "seeds = \"1..2\"\ngenerations = 5\n[vary]\nhead = [5, 6]\n";
  const std::vector<std::vector<std::string>> commands = {
      {"batch", "--seeds", "1..3"}, {"show", "seed-42.report"}, {"study", "study.toml"}};
  for (const auto& arguments : commands) {
    // A shell command is needed to send standard output to /dev/full; every part is quoted, and
    // standard input comes from /dev/null.
    std::string command = "cd " + gep::testing::ShellQuoted(dir.path().string()) + " && " +
                          gep::testing::ShellQuoted(GEP_LAB_BINARY);
    for (const std::string& argument : arguments) command.append(" ").append(gep::testing::ShellQuoted(argument));
    command += " </dev/null >/dev/full 2>errors.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status: WIFEXITED and WEXITSTATUS give the exit code, and death
    // by signal counts as -1.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << arguments[0];
    const std::string errors = ReadFile(dir / "errors.txt");
    EXPECT_NE(errors.find("gep-lab: cannot write standard output: No space left on device\n"), std::string::npos)
        << arguments[0] << ": " << errors;
  }
}

TEST(BatchCommandTest, AnInterruptedBatchKeepsTheFinishedSeedsInOrderAndSumsThemUp) {
  struct Case {
    int signal;
    const char* name;
    int status;
  };
  // The expected statuses follow the shell convention 128 + signal number: 128 + 2 = 130 for
  // SIGINT and 128 + 15 = 143 for SIGTERM.
  for (const Case c : {Case{SIGINT, "SIGINT", 130}, Case{SIGTERM, "SIGTERM", 143}}) {
    const TempDir dir;
    LabChild lab({"batch", "--seeds", "1000..900000", "--jobs", "2", "--csv", "runs.csv"}, dir);
    // Part-way: once the CSV file holds some rows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Waits for 20 lines, the header plus 19 rows, or until the 120-second deadline.
    while (LineCount(ReadFile(dir / "runs.csv")) < 20 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    lab.Signal(c.signal);
    const auto result = lab.Wait();
    EXPECT_EQ(result.status, c.status) << c.name;

    const std::string csv = ReadFile(dir / "runs.csv");
    const std::size_t runs = LineCount(csv) - 1;
    // At least the 19 rows seen before the signal must survive in the file.
    ASSERT_GE(runs, 19u) << c.name;
    // Rows are seeds from 1000 on, so 25 rows would end at seed 1024.
    const auto last = static_cast<std::uint32_t>(1000 + runs - 1);
    // The file must hold exactly seeds 1000..last in order with no half row, byte for byte what a
    // fresh batch of those seeds writes.
    EXPECT_EQ(csv, Csv(CollectBatch(RunSetup{}, {1000, last}, 2))) << "exactly the seeds 1000 ... " << last;
    // 899001 is the size of the range, 900000 − 1000 + 1; the interruption note and then "Runs:"
    // must open standard output.
    EXPECT_EQ(result.out.find(std::string("Interrupted by ") + c.name + ": the figures cover seeds 1000.." +
                              std::to_string(last) + ", the first " + std::to_string(runs) + " of 899001.\n" +
                              "Runs: " + std::to_string(runs) + "\n"),
              0u)
        << result.out;
  }
}

TEST(CsvFileTest, WritesWholeRowsAtMostASecondApartAndReportsAFullDisk) {
  const TempDir dir;
  const std::string header =
      "seed,generations,final_best_fitness,success,success_generation,best_program,evaluations,training_rmse,"
      "training_r2,heldout_rmse,heldout_r2\n";
  gep::lab::CsvFile csv((dir / "runs.csv").string());
  // The header is written as soon as the file is constructed.
  EXPECT_EQ(ReadFile(dir / "runs.csv"), header) << "the header at once";
  csv.Add(QuickRun(3));
  // A row is only buffered until FlushInterval has passed, so a flush asked for at once writes
  // nothing.
  csv.FlushIfDue(std::chrono::steady_clock::now());
  EXPECT_EQ(ReadFile(dir / "runs.csv"), header);
  csv.FlushIfDue(std::chrono::steady_clock::now() + gep::lab::CsvFile::FlushInterval);
  // The row reads: seed 3, 100 generations, fitness 1.5, success 0 since the run reached its
  // generation limit, an empty success generation, program "a", 5003 evaluations, then four empty
  // fit columns.
  EXPECT_EQ(ReadFile(dir / "runs.csv"), header + "3,100,1.5,0,,a,5003,,,,\n");
  csv.Add(QuickRun(4));
  // Close writes the buffered row without waiting for the interval.
  csv.Close();
  EXPECT_EQ(ReadFile(dir / "runs.csv"), header + "3,100,1.5,0,,a,5003,,,,\n4,100,2,0,,a,5004,,,,\n");

  // /dev/full opens but refuses the header, so construction itself throws.
  EXPECT_THROW(gep::lab::CsvFile("/dev/full"), gep::lab::CsvFileError);
}

TEST(BatchSummaryTest, WilsonIntervalMatchesPublishedValues) {
  struct Case {
    std::uint64_t successes, trials;
    double low, high;
  };
  // Values from the closed form with z = 1.96, rounded to 4 places.
  const Case cases[] = {{0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1.0}, {81, 263, 0.2553, 0.3662}};
  for (const auto& c : cases) {
    // Tolerance 6e-5 exceeds the 5e-5 error allowed by rounding to 4 places.
    const auto interval = gep::lab::WilsonInterval95(c.successes, c.trials);
    EXPECT_NEAR(interval.low, c.low, 6e-5) << c.successes << "/" << c.trials;
    EXPECT_NEAR(interval.high, c.high, 6e-5) << c.successes << "/" << c.trials;
  }
  // No success and every success give bounds of exactly 0 and 1, as the CSV shows them.
  EXPECT_EQ(gep::lab::WilsonInterval95(0, 100).low, 0.0);
  EXPECT_EQ(gep::lab::WilsonInterval95(100, 100).high, 1.0);
}

TEST(BatchSummaryTest, SumsUpSuccessesGenerationsAndFitness) {
  const auto result = [](std::uint32_t seed, std::int32_t listed, double best, gep::RunEnding ending) {
    return SeedResult{seed, gep::RunOutcome{ending, listed, best, std::string(91, 'a')}};
  };
  const std::vector<SeedResult> results = {
      result(1, 31, 200, gep::RunEnding::MaximumFitness), result(2, 100, 150, gep::RunEnding::GenerationLimit),
      result(3, 11, 200, gep::RunEnding::MaximumFitness), result(4, 60, 200, gep::RunEnding::MaximumFitness),
      result(5, 7, 90, gep::RunEnding::Extinction)};
  // Seeds 1, 3 and 4 succeed after 31, 11 and 60 listed generations, so their success generations
  // are 30, 10 and 59; the extinct seed 5 counts as no success. Mean best fitness is 840 / 5 =
  // 168, and the median of 90, 150, 200, 200, 200 is 200.
  const auto summary = gep::lab::Summarize(results);
  EXPECT_EQ(summary.runs, 5u);
  EXPECT_EQ(summary.successes, 3u);
  EXPECT_EQ(summary.successGenerationMin, 10);
  EXPECT_EQ(summary.successGenerationMedian, 30.0);
  EXPECT_EQ(summary.successGenerationMax, 59);
  EXPECT_DOUBLE_EQ(summary.meanBestFitness, 168.0);
  EXPECT_DOUBLE_EQ(summary.medianBestFitness, 200.0);
  // {1,2,3,4} has two middle values, so the median is (2+3)/2 = 2.5.
  EXPECT_DOUBLE_EQ(gep::lab::Median({4, 1, 3, 2}), 2.5);
}

TEST(SeedArgumentsTest, AcceptsTheWholeRangeOfCalendarSeconds) {
  EXPECT_EQ(gep::lab::ParseSeed("0"), 0u);
  // 4294967295 is the largest 32-bit unsigned value.
  EXPECT_EQ(gep::lab::ParseSeed("4294967295"), 4294967295u);
  const auto range = gep::lab::ParseSeedRange("4294967290..4294967295");
  EXPECT_EQ(range.first, 4294967290u);
  // Both ends are inclusive, so 4294967290..4294967295 holds 6 seeds and is counted without
  // overflowing at the top.
  EXPECT_EQ(range.Count(), 6u);
  EXPECT_EQ(gep::lab::ParseSeedRange("7..7").Count(), 1u);
}

}  // namespace
