// gep-lab run stopped by a signal: the run ends after the generation under way, the
// report ends at a whole generation and reads back as a run cut off there.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "lab/reports/report_parser.h"
#include "lab_child.h"
#include "lab_process.h"

namespace {

using gep::testing::LabChild;
using gep::testing::ReadFile;
using gep::testing::TempDir;

// Listed generations so far: each listing starts with its "Generation N: " line.
std::size_t ListedGenerations(const std::string& report) {
  std::size_t count = 0;
  for (std::size_t at = report.find("\nGeneration N: "); at != std::string::npos; at = report.find("\nGeneration N: ", at + 1)) {
    ++count;
  }
  return count;
}

TEST(RunStopTest, ASignalEndsTheRunAfterAWholeGenerationWithItsStatus) {
  struct Case {
    int signal;
    const char* name;
    int status;
  };
  for (const Case c : {Case{SIGINT, "SIGINT", 130}, Case{SIGTERM, "SIGTERM", 143}}) {
    const TempDir dir;
    // A run that never reaches its maximum fitness and has a million generations to go.
    std::ofstream(dir / "s.toml") << "generations = 1000000\npopulation = 200\ncases = \"c.csv\"\n";
    std::ofstream(dir / "c.csv") << "a,y\n1,3.3\n2,-7.1\n3,12.9\n4,0.5\n5,-2.2\n";
    LabChild lab({"run", "--seed", "5", "--report", "r.txt", "--settings", "s.toml"}, dir);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ListedGenerations(ReadFile(dir / "r.txt")) < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    lab.Signal(c.signal);
    const auto result = lab.Wait();
    EXPECT_EQ(result.status, c.status) << c.name;

    const std::string report = ReadFile(dir / "r.txt");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\n') << "the report ends with a whole line";
    const gep::lab::ReportContents contents = gep::lab::ParseReport(report);
    ASSERT_EQ(contents.runs.size(), 1u);
    const gep::lab::ReportRun& run = contents.runs.front();
    EXPECT_FALSE(run.damage.has_value()) << run.damage->reason;
    EXPECT_EQ(run.ending, gep::lab::ReportEnding::Incomplete) << "cut off between two generations";
    ASSERT_GE(run.generations.size(), 3u);
    EXPECT_EQ(run.generations.size(), ListedGenerations(report)) << "every listed generation is whole";
    EXPECT_EQ(result.err, std::string("Interrupted by ") + c.name + ": the report ends after generation " +
                              std::to_string(run.generations.back().number) + ".\n");
  }
}

// Least squares on every chromosome of 200 over 2000 rows takes many seconds a
// generation: a signal during generation 0's fitting cuts it short, and the run ends
// within a second of it, after that generation.
TEST(RunStopTest, ASignalCutsAGenerationsLeastSquaresShort) {
  const TempDir dir;
  std::ofstream(dir / "s.toml") << "generations = 1000000\npopulation = 200\ngenes = 4\nhead = 8\nconstants = 8\n"
                                   "constant_fitting = \"least-squares\"\nfitted_chromosomes = 200\n"
                                   "selection_range = 1000\ncases = \"c.csv\"\n";
  {
    std::ofstream cases(dir / "c.csv");
    cases << "a,y\n";
    for (int i = 0; i < 2000; ++i) cases << 0.5 + i / 500.0 << ',' << 3.7 * std::sin(0.5 + i / 500.0) + 2.3 << '\n';
  }
  LabChild lab({"run", "--seed", "5", "--report", "r.txt", "--settings", "s.toml", "--quiet"}, dir);
  // The header is written once the signals are handled; generation 0 is being fitted soon after.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadFile(dir / "r.txt").find("Maximum fitness: ") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto signalled = std::chrono::steady_clock::now();
  lab.Signal(SIGINT);
  const auto result = lab.Wait();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  EXPECT_EQ(result.status, 130);
  EXPECT_LT(seconds, 1.0) << "the run ended within a second of the signal";
  const gep::lab::ReportContents contents = gep::lab::ParseReport(ReadFile(dir / "r.txt"));
  ASSERT_EQ(contents.runs.size(), 1u);
  EXPECT_FALSE(contents.runs.front().damage.has_value());
  EXPECT_EQ(contents.runs.front().ending, gep::lab::ReportEnding::Incomplete);
  EXPECT_EQ(contents.runs.front().generations.size(), 1u) << "generation 0, its fitting cut short";
}

}  // namespace
