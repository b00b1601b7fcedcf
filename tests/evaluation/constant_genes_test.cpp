// A run's genes that hold the constant terminal: evaluated with their own domain and
// constants, so that two chromosomes of the same codes score by their constants, never
// by values known for their codes.

#include "evaluation/evaluate_population.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "genome/gene_constants.h"
#include "genome/settings.h"

namespace {

// Two chromosomes of one gene "+a?" (head 1, tail 2), 2 constants a gene; a in {1, 2},
// targets a + 1.
struct TwoGenes {
  gep::Settings settings;
  gep::DataSet data = gep::OneVariableData("a", {1.0, 2.0}, "y", {2.0, 3.0});
  std::vector<std::int32_t> codes;
  gep::GeneConstants constants;

  TwoGenes() {
    settings.populationSize = 2;
    settings.geneCount = 1;
    settings.headLength = 1;
    settings.functions.assign(1, '+');
    settings.constants = 2;
    const gep::SymbolSet symbols = gep::SymbolsOf(settings, data);
    EXPECT_EQ(symbols.Table(), "+a?");
    codes = {1, 2, 3, 1, 2, 3};
    constants = gep::GeneConstants(settings);
    // Chromosome 0 reads constant 0 (1), chromosome 1 constant 1 (5).
    for (std::int32_t c = 0; c < 2; ++c) {
      constants.Constants(c, 0)[0] = 1.0;
      constants.Constants(c, 0)[1] = 5.0;
      constants.Domain(c, 0)[0] = c;
    }
  }
};

TEST(ConstantGenesTest, EachGeneReadsTheConstantItsDomainNames) {
  TwoGenes run;
  gep::PopulationEvaluator evaluator(run.settings, run.data);
  EXPECT_EQ(evaluator.ModelOutput(std::span(run.codes).first(3), &run.constants, 0),
            (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(evaluator.ModelOutput(std::span(run.codes).first(3), &run.constants, 1),
            (std::vector<double>{6.0, 7.0}));
  // a + 1 hits both targets: 2 x the selection range 20; a + 5 is 200% and 133% off.
  const gep::GenerationStats first = evaluator.Evaluate(run.codes, &run.constants);
  EXPECT_EQ(first.fitnesses[0], 40.0);
  EXPECT_EQ(first.fitnesses[1], 0.0);

  // The same codes with the domains exchanged score the other way round: the evaluator
  // that has seen them does not serve them by their codes.
  run.constants.Domain(0, 0)[0] = 1;
  run.constants.Domain(1, 0)[0] = 0;
  const gep::GenerationStats second = evaluator.Evaluate(run.codes, &run.constants);
  EXPECT_EQ(second.fitnesses[0], 0.0);
  EXPECT_EQ(second.fitnesses[1], 40.0);
}

}  // namespace
