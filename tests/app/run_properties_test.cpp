// Properties of whole runs over many seeds, read from the report and console text:
// every listed chromosome is valid, elitism keeps the best fitness from falling, the
// run ends where the stop rules say, and a seed fixes every byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "test_files.h"

namespace {

constexpr int ChromosomeLength = 91;
constexpr int PopulationSize = 50;
constexpr int HeaderLines = 40;
const std::string Symbols = "*+-/a";

struct ListedChromosome {
  std::string symbols;      // 91 characters
  std::string fitnessText;  // as printed, 7 significant digits
  double fitness = 0.0;
};

struct ListedGeneration {
  int number = 0;
  std::vector<ListedChromosome> chromosomes;
  std::string bestFitnessText;  // the highest printed fitness
  double bestFitness = 0.0;
};

struct RunText {
  int status = -1;
  std::string console;
  std::string report;
};

RunText RunWithSeed(unsigned seed) {
  const gep::testing::TempDir dir;
  const auto reportPath = dir / "report.txt";
  std::istringstream input(reportPath.string() + "\n");
  std::ostringstream console, errors;
  RunText run;
  run.status = gep::RunProgram(input, console, seed, errors);
  run.console = console.str();
  run.report = gep::testing::ReadFile(reportPath);
  EXPECT_EQ(errors.str(), "");
  return run;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the text does not end with a line end";
  return lines;
}

// Parses "<91 symbols>-[ i] = <fitness>" for chromosome i; fails the test on any other layout.
void ParseChromosomeLine(const std::string& line, int index, ListedChromosome& out) {
  const std::string label = std::string("-[") + (index < 10 ? " " : "") + std::to_string(index) + "] = ";
  ASSERT_GT(line.size(), ChromosomeLength + label.size()) << line;
  ASSERT_EQ(line.substr(ChromosomeLength, label.size()), label) << line;
  out.symbols = line.substr(0, ChromosomeLength);
  out.fitnessText = line.substr(ChromosomeLength + label.size());
  out.fitness = std::stod(out.fitnessText);
}

// The generation listings that follow the header; `next` is left on the first line after them.
void ParseListings(const std::vector<std::string>& lines, std::size_t& next, std::vector<ListedGeneration>& out) {
  const std::string title = "Generation N: ";
  while (next < lines.size() && lines[next].starts_with(title)) {
    ListedGeneration generation;
    generation.number = std::stoi(lines[next].substr(title.size()));
    ASSERT_LE(next + PopulationSize + 1, lines.size() - 1) << "listing cut short";
    generation.chromosomes.resize(PopulationSize);
    for (int i = 0; i < PopulationSize; ++i) {
      ASSERT_NO_FATAL_FAILURE(ParseChromosomeLine(lines[next + 1 + i], i, generation.chromosomes[i]));
    }
    ASSERT_EQ(lines[next + 1 + PopulationSize], "") << "generation " << generation.number;
    const auto best = std::max_element(generation.chromosomes.begin(), generation.chromosomes.end(),
                                       [](const auto& x, const auto& y) { return x.fitness < y.fitness; });
    generation.bestFitness = best->fitness;
    generation.bestFitnessText = best->fitnessText;
    out.push_back(std::move(generation));
    next += PopulationSize + 2;
  }
}

// True when the chromosome's tails hold only "a" and every position one of the five symbols.
bool ObeysHeadTailRule(const std::string& chromosome) {
  for (int i = 0; i < ChromosomeLength; ++i) {
    if (Symbols.find(chromosome[i]) == std::string::npos) return false;
    if (i % 13 >= 6 && chromosome[i] != 'a') return false;
  }
  return true;
}

// The best-of-run line: the chromosome gene by gene, two blanks between genes.
std::string BestOfRunLine(const ListedChromosome& chromosome, int index) {
  std::string line;
  for (int g = 0; g < 7; ++g) line += chromosome.symbols.substr(13 * g, 13) + (g < 6 ? "  " : "");
  return line + "-[" + std::to_string(index) + "] = " + chromosome.fitnessText;
}

class RunPropertiesTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(RunPropertiesTest, ReportAndConsoleFollowTheRunRules) {
  const RunText run = RunWithSeed(GetParam());
  EXPECT_EQ(run.status, 0);

  const std::vector<std::string> lines = SplitLines(run.report);
  ASSERT_GT(lines.size(), static_cast<std::size_t>(HeaderLines));
  ASSERT_EQ(lines[0], "Fitness cases: ");
  std::size_t next = HeaderLines;
  std::vector<ListedGeneration> generations;
  ASSERT_NO_FATAL_FAILURE(ParseListings(lines, next, generations));
  ASSERT_FALSE(generations.empty());

  for (std::size_t k = 0; k < generations.size(); ++k) {
    const ListedGeneration& generation = generations[k];
    ASSERT_EQ(generation.number, static_cast<int>(k)) << "generations are not listed in order";
    for (int i = 0; i < PopulationSize; ++i) {
      EXPECT_TRUE(ObeysHeadTailRule(generation.chromosomes[i].symbols))
          << "generation " << k << ", chromosome " << i << ": " << generation.chromosomes[i].symbols;
      EXPECT_TRUE(generation.chromosomes[i].fitness >= 0.0 && generation.chromosomes[i].fitness <= 200.0);
    }
    if (k + 1 < generations.size()) {
      // A run goes on only below the maximum.
      EXPECT_NE(generation.bestFitnessText, "200") << "the run went on after generation " << k;
      // Elitism: chromosome 0 of the next generation is a best chromosome of this one,
      // and scores the same again.
      const ListedChromosome& carried = generations[k + 1].chromosomes[0];
      const bool isABest = std::any_of(generation.chromosomes.begin(), generation.chromosomes.end(), [&](const auto& c) {
        return c.symbols == carried.symbols && c.fitnessText == generation.bestFitnessText;
      });
      EXPECT_TRUE(isABest) << "chromosome 0 of generation " << k + 1 << " is not a best one of generation " << k;
      EXPECT_EQ(carried.fitnessText, generation.bestFitnessText) << "generation " << k + 1;
      EXPECT_GE(generations[k + 1].bestFitness, generation.bestFitness) << "best fitness fell after generation " << k;
    }
  }

  // The run ends after the first generation with 200, or after generation 99.
  const ListedGeneration& last = generations.back();
  if (last.bestFitnessText != "200") {
    EXPECT_EQ(last.number, 99);
  }

  // The best-of-run block closes the report: a best chromosome of the last generation.
  ASSERT_EQ(next + 2, lines.size()) << "expected exactly the best-of-run block after the last listing";
  EXPECT_EQ(lines[next], "Best of run: ");
  bool matched = false;
  for (int i = 0; i < PopulationSize; ++i) {
    const ListedChromosome& c = last.chromosomes[i];
    matched = matched || (c.fitnessText == last.bestFitnessText && lines[next + 1] == BestOfRunLine(c, i));
  }
  EXPECT_TRUE(matched) << "best-of-run line: " << lines[next + 1];

  // Console: the prompt, then one progress line per pass; only generation 0 may repeat.
  const std::string prompt = "Enter file name: ";
  ASSERT_TRUE(run.console.starts_with(prompt));
  const std::vector<std::string> progress = SplitLines(run.console.substr(prompt.size()));
  ASSERT_FALSE(progress.empty());
  std::size_t firstPastZero = 0;
  while (firstPastZero < progress.size() && progress[firstPastZero] == "Gen. N: 0") ++firstPastZero;
  ASSERT_GE(firstPastZero, 1u);
  ASSERT_EQ(progress.size() - firstPastZero, generations.size() - 1);
  for (std::size_t k = 1; k < generations.size(); ++k) {
    EXPECT_EQ(progress[firstPastZero + k - 1], "Gen. N: " + std::to_string(k));
  }
}

// Seeds 10 and 26 discard their first population and draw generation 0 again.
INSTANTIATE_TEST_SUITE_P(Seeds, RunPropertiesTest,
                         ::testing::ValuesIn([] {
                           std::vector<unsigned> seeds = {10u, 26u};
                           for (unsigned seed = 1000; seed < 1028; ++seed) seeds.push_back(seed);
                           return seeds;
                         }()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

TEST(RunDeterminism, SameSeedTwiceInOneProcessGivesTheSameBytes) {
  // Nothing of a finished run may leak into the next one: the seed alone fixes the bytes.
  for (unsigned seed : {10u, 1001u, 1007u}) {
    const RunText first = RunWithSeed(seed);
    const RunText second = RunWithSeed(seed);
    EXPECT_EQ(first.status, second.status) << "seed " << seed;
    EXPECT_TRUE(first.console == second.console) << "seed " << seed << ": console output differs";
    EXPECT_TRUE(first.report == second.report) << "seed " << seed << ": report differs";
  }
}

}  // namespace
