// The domains and constants a report lists after a chromosome's codes: written as the
// shortest text of each constant and read back to exactly the same values; a block
// that is not one a run writes is told.

#include "report/constants_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// 2 genes of head 1 ("+": tail 2), 3 constants a gene.
gep::Settings Small() {
  gep::Settings s;
  s.populationSize = 2;
  s.geneCount = 2;
  s.headLength = 1;
  s.functions.assign(1, '+');
  s.constants = 3;
  return s;
}

TEST(ConstantsTextTest, WritesTheShortestTextsAndReadsBackExactly) {
  gep::GeneConstants written(Small());
  const double values[2][3] = {{0.1, -1.0 / 3.0, 2.0}, {1e-300, -7.25, 123456789.125}};
  for (std::int32_t g = 0; g < 2; ++g) {
    written.Domain(1, g)[0] = 2 - g;
    written.Domain(1, g)[1] = g;
    for (std::size_t i = 0; i < 3; ++i) written.Constants(1, g)[i] = values[g][i];
  }
  const std::string text = gep::ConstantsText(written, 1);
  EXPECT_EQ(text, "{2,0/0.1,-0.3333333333333333,2}{1,1/1e-300,-7.25,123456789.125}");
  gep::GeneConstants read(Small(), 1);
  EXPECT_EQ(gep::ReadConstantsText(text, Small(), read, 0), std::nullopt);
  for (std::int32_t g = 0; g < 2; ++g) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(read.Constants(0, g)[i], values[g][i]);
    EXPECT_EQ(read.Domain(0, g)[0], 2 - g);
    EXPECT_EQ(read.Domain(0, g)[1], g);
  }
  EXPECT_EQ(gep::ConstantsText(gep::GeneConstants(gep::Settings{}), 0), "");
}

TEST(ConstantsTextTest, TellsABlockNoRunWrites) {
  struct Case {
    const char* text;
    const char* problem;
  };
  for (const Case& c : {
           Case{"{2,0/1,2,3}", "expected the constants of gene 2, \"{\""},
           Case{"{3,0/1,2,3}{0,0/1,2,3}", "the domain of gene 1 holds \"3\", not an index 0 ... 2"},
           Case{"{0/1,2,3}{0,0/1,2,3}", "the domain of gene 1 is not 2 indices and then \"/\""},
           Case{"{0,0/1,x,3}{0,0/1,2,3}", "the constants of gene 1 hold \"x\", not a finite number"},
           Case{"{0,0/1,2}{0,0/1,2,3}", "the constants of gene 1 are not 3 numbers and then \"}\""},
           Case{"{0,0/1,2,inf}{0,0/1,2,3}", "the constants of gene 1 hold \"inf\", not a finite number"},
           Case{"{0,0/1,2,3}{0,0/1,2,3}x", "text after the constants of the last gene: \"x\""},
       }) {
    gep::GeneConstants read(Small(), 1);
    EXPECT_EQ(gep::ReadConstantsText(c.text, Small(), read, 0), std::optional<std::string>(c.problem)) << c.text;
  }
}

}  // namespace
