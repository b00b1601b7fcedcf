// Reports of runs with an evaluation budget or a time limit: read back with why the run
// ended and its evaluation count, shown as such; budget lines that disagree with the run
// are damage at their line.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/run_driver.h"
#include "lab/cli/show_command.h"
#include "lab/reports/report_parser.h"

namespace {

using gep::lab::ParseReport;
using gep::lab::ReportEnding;

// Twelve rows with a from 0.5 in steps of 1/3 up to about 4.17, and y = 3.7 sin(a) + 2.3.
gep::DataSet CurveRows() {
  std::vector<double> x, y;
  for (int i = 0; i < 12; ++i) {
    x.push_back(0.5 + i / 3.0);
    y.push_back(3.7 * std::sin(x.back()) + 2.3);
  }
  return gep::OneVariableData("a", x, "y", y);
}

// A small run of 20 chromosomes over at most 30 generations. The cases below set one of the two
// limits and leave the other at 0.
gep::Settings Budgeted(std::int32_t maxEvaluations, double timeLimit) {
  gep::Settings settings;
  settings.populationSize = 20;
  settings.generationLimit = 30;
  settings.geneCount = 3;
  settings.headLength = 5;
  settings.selectionRange = 1000;
  settings.constants = 3;
  settings.constantFitting = "least-squares";
  settings.fittedChromosomes = 4;
  settings.generator = gep::GeneratorKind::LongPeriod;
  settings.maxEvaluations = maxEvaluations;
  settings.timeLimit = timeLimit;
  return settings;
}

struct WrittenRun {
  std::string report;
  gep::RunOutcome outcome;
};

// The header is written before PerformRun so that the report holds a whole run for ParseReport.
// The random source is seeded with 4.
WrittenRun WriteRun(const gep::Settings& settings) {
  const gep::DataSet data = CurveRows();
  EXPECT_TRUE(gep::ValidateSettings(settings, data).empty());
  std::ostringstream out;
  gep::RandomSource random(settings.generator, 4);
  gep::ReportWriter writer(settings, &out, nullptr);
  writer.WriteReportHeader(data);
  WrittenRun run;
  run.outcome = gep::PerformRun(settings, data, random, writer);
  run.report = out.str();
  return run;
}

// The number (from 1) of the line that starts with `prefix`.
std::size_t LineStarting(const std::string& text, const std::string& prefix) {
  // Searching for a line end followed by the prefix matches only at the start of a line after the
  // first. Counting line ends up to and including the one found gives the number. For "a\nb\nEv…",
  // at is 3 and the count is 2 + 1 = 3. The result is 0 when no line matches.
  const auto at = text.find("\n" + prefix);
  return at == std::string::npos ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.begin() + at + 1, '\n')) + 1;
}

std::string WithLine(const std::string& text, std::size_t number, const std::string& line) {
  std::size_t start = 0;
  // `end` points at the old line's line end, which the result keeps.
  for (std::size_t n = 1; n < number; ++n) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  return text.substr(0, start) + line + text.substr(end);
}

TEST(BudgetReportTest, ARunEndedByItsBudgetReadsBackWithItsEndingAndCount) {
  struct Case {
    const char* name;
    gep::Settings settings;
    gep::RunEnding runEnding;
    ReportEnding reportEnding;
    std::string shown;
  };
  // The budget case's text ends at "(" because the evaluation count follows it. Two billion
  // evaluations are never reached in 30 generations of 20, so that run lists generations 0 to 29.
  const Case cases[] = {
      {"evaluation budget", Budgeted(300, 0.0), gep::RunEnding::EvaluationBudget, ReportEnding::EvaluationBudget,
       "Ending: evaluation budget spent ("},
      // A microsecond has passed by the end of any generation.
      {"time limit", Budgeted(0, 1e-6), gep::RunEnding::TimeLimit, ReportEnding::TimeLimit,
       "Ending: time limit reached (1e-06 s)"},
      {"budget not spent", Budgeted(2'000'000'000, 0.0), gep::RunEnding::GenerationLimit,
       ReportEnding::GenerationLimit, "Ending: generation limit (generation 29 listed)"},
  };
  for (const Case& c : cases) {
    const WrittenRun written = WriteRun(c.settings);
    ASSERT_EQ(written.outcome.ending, c.runEnding) << c.name;
    const auto contents = ParseReport(written.report);
    ASSERT_EQ(contents.runs.size(), 1u) << c.name;
    const gep::lab::ReportRun& run = contents.runs.front();
    // gtest builds the message only when the assertion fails, so the reason is read only when
    // damage is present.
    ASSERT_FALSE(run.damage.has_value()) << c.name << ": " << run.damage->reason;
    EXPECT_EQ(run.ending, c.reportEnding) << c.name;
    EXPECT_EQ(run.evaluations, written.outcome.evaluations) << c.name;
    EXPECT_EQ(static_cast<std::int32_t>(run.generations.size()), written.outcome.generationsListed) << c.name;
    // The settings read back from the header must equal those the run used.
    EXPECT_EQ(run.settings, c.settings) << c.name;
    std::ostringstream shown;
    gep::lab::DescribeRun(run, 1, 1, shown);
    EXPECT_NE(shown.str().find(c.shown), std::string::npos) << c.name << ":\n" << shown.str();
    // The evaluation count shown must be the one PerformRun gave, on a line of its own.
    EXPECT_NE(shown.str().find("Evaluations: " + std::to_string(written.outcome.evaluations) + "\n"), std::string::npos)
        << c.name;
  }
}

TEST(BudgetReportTest, BudgetLinesThatDisagreeWithTheRunAreDamageAtTheirLine) {
  const WrittenRun spent = WriteRun(Budgeted(300, 0.0));
  const std::string& report = spent.report;
  // The header states the budget of 300. The line after the run states how it ended and how many
  // evaluations it spent.
  const std::size_t budgetLine = LineStarting(report, "Evaluation budget spent: ");
  const std::size_t headerLine = LineStarting(report, "Evaluation budget: ");
  ASSERT_GT(budgetLine, 0u);
  ASSERT_GT(headerLine, 0u);
  const std::string count = std::to_string(spent.outcome.evaluations);
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t damagedLine;
  };
  // The header without its budget: a run that states none has no budget line.
  std::string unbudgeted = report;
  // Removing this header line moves every later line up one, so the budget line is found at
  // budgetLine - 1.
  unbudgeted.erase(report.find("Evaluation budget: 300\n"), std::string("Evaluation budget: 300\n").size());
  // Each case keeps the rest of a good report. A count below 300, a count that is no number, an
  // ending for a limit the run lacks or for a budget not yet spent, or no budget line at all must
  // mark the run as damaged.
  const Case cases[] = {
      {"a count below the budget", WithLine(report, budgetLine, "Evaluation budget spent: 299 evaluations"),
       budgetLine},
      {"no count", WithLine(report, budgetLine, "Evaluation budget spent: many evaluations"), budgetLine},
      {"a time limit the run does not have", WithLine(report, budgetLine, "Time limit reached: " + count + " evaluations"),
       budgetLine},
      {"within the budget before the run's end", WithLine(report, budgetLine, "Within budget: " + count + " evaluations"),
       budgetLine},
      {"no budget line", WithLine(report, budgetLine, "Best of run: "), budgetLine},
      {"a budget line in a run without a budget", unbudgeted, budgetLine - 1},
  };
  for (const Case& c : cases) {
    // Damage is recorded on the run rather than thrown, so a damaged report still reads back as
    // one run.
    const auto contents = ParseReport(c.bytes);
    ASSERT_EQ(contents.runs.size(), 1u) << c.name;
    ASSERT_TRUE(contents.runs.front().damage.has_value()) << c.name;
    // The damaged line must be the altered one, and the parser's reason is printed when it is not.
    EXPECT_EQ(contents.runs.front().damage->line, c.damagedLine) << c.name << ": " << contents.runs.front().damage->reason;
  }
}

}  // namespace
