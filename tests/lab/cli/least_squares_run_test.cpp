// A least-squares run (examples/fall, where numeric constants find the factor 4.9): every
// listed chromosome, refined or not, scores again exactly the fitness listed beside it,
// show scores the best program as the run did, the run's refinements change its report,
// and batch's CSV ends each row with the run's evaluation count.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab/text/number_text.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

void WriteFallFiles(const TempDir& dir) {
  std::filesystem::copy_file(std::filesystem::path(GEP_EXAMPLES_DIR) / "fall" / "fall.csv", dir / "fall.csv");
  const std::string common = "cases = \"fall.csv\"\nfunctions = \"+-*/\"\ngenes = 3\ngenerations = 30\n"
                             "constants = 5\nprecision = 1\n";
  std::ofstream(dir / "ls.toml") << common << "constant_fitting = \"least-squares\"\nfitted_chromosomes = 3\n";
  std::ofstream(dir / "none.toml") << common;
}

TEST(LeastSquaresRunTest, EveryListedChromosomeScoresAsListedAndShowAgrees) {
  const TempDir dir;
  WriteFallFiles(dir);
  for (const char* settings : {"ls.toml", "none.toml"}) {
    const std::string report = std::string(settings) + ".txt";
    const auto run = RunLab({"run", "--seed", "5", "--report", report, "--settings", settings, "--quiet"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::string text = ReadFile(dir / "ls.toml.txt");
  EXPECT_NE(text.find("Fitted chromosomes: 3\n"), std::string::npos);
  // The refinements change the run: the same seed without them lists other generations.
  const std::string plain = ReadFile(dir / "none.toml.txt");
  EXPECT_NE(text.substr(text.find("Generation N: 1")), plain.substr(plain.find("Generation N: 1")));

  const gep::lab::ReportContents contents = gep::lab::ReadReportFile(dir / "ls.toml.txt");
  ASSERT_EQ(contents.runs.size(), 1u);
  const gep::lab::ReportRun& run = contents.runs[0];
  ASSERT_FALSE(run.damage) << run.damage->line << ": " << run.damage->reason;

  std::istringstream lines(text);
  std::size_t listed = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t mark = line.find("-[");
    if (mark == std::string::npos || line.find("] = ") == std::string::npos || line.find("  ") != std::string::npos) {
      continue;
    }
    const std::string program = line.substr(0, mark);
    const std::string fitness = line.substr(line.find("] = ") + 4);
    EXPECT_EQ(gep::lab::ListingFigure(gep::lab::ProgramFitness(run.settings, run.data, program)), fitness) << line;
    ++listed;
  }
  EXPECT_EQ(listed, run.generations.size() * 50u);

  const auto shown = RunLab({"show", "ls.toml.txt"}, dir);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Final best fitness: " + gep::lab::ListingFigure(run.bestFitness)), std::string::npos)
      << shown.out;
  // The report's figures have 7 digits; the run itself, replayed quietly, has the exact
  // fitness, which the listed best program (codes and refined constants) scores again.
  const gep::RunOutcome outcome = gep::RunQuietly(run.settings, run.data, 5);
  EXPECT_EQ(run.bestProgram.substr(0, outcome.bestProgram.size()), outcome.bestProgram);
  EXPECT_EQ(gep::lab::ProgramFitness(run.settings, run.data, run.bestProgram), outcome.bestFitness);
}

// The evaluations column follows the best program, before the four fit figures.
TEST(LeastSquaresRunTest, BatchCsvGivesTheEvaluationCount) {
  const TempDir dir;
  WriteFallFiles(dir);
  for (const char* settings : {"ls.toml", "none.toml"}) {
    const auto batch = RunLab({"batch", "--seeds", "1..3", "--jobs", "1", "--csv", "runs.csv", "--settings", settings}, dir);
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::istringstream csv(ReadFile(dir / "runs.csv"));
    std::string line;
    std::getline(csv, line);
    const auto fieldsOf = [](const std::string& text) {
      std::vector<std::string> fields;
      std::istringstream in(text);
      for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
      return fields;
    };
    ASSERT_GE(fieldsOf(line).size(), 7u);
    EXPECT_EQ(fieldsOf(line)[6], "evaluations");
    while (std::getline(csv, line)) {
      const long long evaluations = std::stoll(fieldsOf(line).at(6));
      const long long generations = std::stoll(line.substr(line.find(',') + 1));
      if (std::string(settings) == "none.toml") {
        EXPECT_EQ(evaluations, 50 * generations) << line;  // fall's first population always scores
      } else {
        EXPECT_GT(evaluations, 50 * generations) << line;
      }
    }
  }
}

}  // namespace
