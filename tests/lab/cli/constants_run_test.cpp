// A run with numeric constants on data of three variables (examples/centripetal): replayed
// by its seed it gives the same report byte for byte, every listed chromosome (its codes,
// domains and constants) scores again exactly the fitness listed beside it, and show
// reads the report and writes the best program's formulas with the constants' values.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lab/reports/program_values.h"
#include "lab/reports/report_parser.h"
#include "lab/text/number_text.h"
#include "lab_process.h"

namespace {

using gep::testing::ReadFile;
using gep::testing::RunLab;
using gep::testing::TempDir;

void WriteConstantsFiles(const TempDir& dir) {
  std::filesystem::copy_file(std::filesystem::path(GEP_EXAMPLES_DIR) / "centripetal" / "circle.csv", dir / "circle.csv");
  std::ofstream(dir / "k.toml") << "cases = \"circle.csv\"\nfunctions = \"+-*/\"\ngenes = 3\ngenerations = 40\n"
                                   "constants = 4\nconstant_range = [-3, 3]\n";
}

TEST(ConstantsRunTest, ReplaysByItsSeedAndEveryListedChromosomeScoresAsListed) {
  const TempDir dir;
  WriteConstantsFiles(dir);
  for (const char* report : {"r1.txt", "r2.txt"}) {
    const auto run = RunLab({"run", "--seed", "11", "--report", report, "--settings", "k.toml", "--quiet"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::string text = ReadFile(dir / "r1.txt");
  EXPECT_EQ(text, ReadFile(dir / "r2.txt"));
  EXPECT_NE(text.find("+  -  *  /  a  b  c  ?  \n"), std::string::npos);
  EXPECT_NE(text.find("Constants per gene: 4\nConstant range: [-3, 3]\n"), std::string::npos);

  const gep::lab::ReportContents contents = gep::lab::ReadReportFile(dir / "r1.txt");
  ASSERT_EQ(contents.runs.size(), 1u);
  const gep::lab::ReportRun& run = contents.runs[0];
  ASSERT_FALSE(run.damage) << run.damage->line << ": " << run.damage->reason;
  EXPECT_EQ(run.generations.size(), 40u);

  // Every chromosome line: "CODES{...}{...}{...}-[ i] = FITNESS".
  std::istringstream lines(text);
  std::size_t listed = 0, withConstantLeaves = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t mark = line.find("-[");
    if (mark == std::string::npos || line.find("] = ") == std::string::npos || line.find("  ") != std::string::npos) {
      continue;
    }
    const std::string program = line.substr(0, mark);
    ASSERT_EQ(program[39], '{') << line;  // 3 genes of 13 codes, then the first gene's block
    const std::string fitness = line.substr(line.find("] = ") + 4);
    EXPECT_EQ(gep::lab::ListingFigure(gep::lab::ProgramFitness(run.settings, run.data, program)), fitness) << line;
    ++listed;
    withConstantLeaves += program.substr(0, 39).find('?') != std::string::npos;
  }
  EXPECT_EQ(listed, 40u * 50u);
  EXPECT_GT(withConstantLeaves, listed / 2);

  const auto shown = RunLab({"show", "r1.txt"}, dir);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  EXPECT_NE(shown.out.find("Final best fitness: " + gep::lab::ListingFigure(run.bestFitness)), std::string::npos);
  EXPECT_EQ(gep::lab::ListingFigure(gep::lab::ProgramFitness(run.settings, run.data, run.bestProgram)),
            gep::lab::ListingFigure(run.bestFitness));
}

// Without constants the same settings list no '?' and no constants: the report is the
// one a run without the feature writes (gep's reference seeds are checked elsewhere).
TEST(ConstantsRunTest, WithoutConstantsNothingOfThemIsListed) {
  const TempDir dir;
  WriteConstantsFiles(dir);
  std::ofstream(dir / "n.toml") << "cases = \"circle.csv\"\nfunctions = \"+-*/\"\ngenes = 3\ngenerations = 5\n"
                                   "constant_range = [-3, 3]\nconstant_mutation_rate = 0.5\n";
  std::ofstream(dir / "plain.toml") << "cases = \"circle.csv\"\nfunctions = \"+-*/\"\ngenes = 3\ngenerations = 5\n";
  ASSERT_EQ(RunLab({"run", "--seed", "4", "--report", "n.txt", "--settings", "n.toml", "--quiet"}, dir).status, 0);
  ASSERT_EQ(RunLab({"run", "--seed", "4", "--report", "p.txt", "--settings", "plain.toml", "--quiet"}, dir).status, 0);
  const std::string text = ReadFile(dir / "n.txt");
  EXPECT_EQ(text, ReadFile(dir / "p.txt"));
  EXPECT_EQ(text.find('?'), std::string::npos);
  EXPECT_EQ(text.find('{'), std::string::npos);
  EXPECT_EQ(text.find("Constant"), std::string::npos);
}

}  // namespace
