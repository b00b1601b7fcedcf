// The summary of a study: per configuration, in study order, the figures of its runs
// whatever order they come in, and the same figures as a console table and as CSV.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "lab/studies/study_summary.h"
#include "study_fixture.h"

namespace {

using gep::lab::StudyRun;
using gep::testing::Failure;
using gep::testing::MakeStudy;
using gep::testing::Success;

// The two-sided 95 % normal quantile; the Wilson bounds below are written in terms of it.
constexpr double Z = 1.959963984540054;

// Head 2: 2 of 4 runs succeed; head 4: all 3; head 6: none of 2; head 8: no runs. The
// runs come interleaved, as workers deliver them.
TEST(StudySummaryTest, SumsUpEachConfigurationFromRunsInAnyOrder) {
  const auto study = MakeStudy({"head"}, {{"2"}, {"4"}, {"6"}, {"8"}});
  // The expected figures imply that each Success scores a best fitness of 200: for head 2, (150 +
  // 200 + 200 + 90) / 4 = 160.
  const std::vector<StudyRun> runs = {
      Failure(0, 3, 150, 1.0), Success(1, 1, 7, 0.25), Success(0, 1, 30, 1.5), Failure(2, 2, 50, 0.5),
      Success(1, 3, 40, 0.25), Success(0, 2, 10, 0.5),  Success(1, 2, 5, 0.25), Failure(0, 4, 90, 1.0),
      Failure(2, 1, 100, 1.5)};
  const auto summaries = gep::lab::SummarizeStudy(study, runs);
  ASSERT_EQ(summaries.size(), 4u);
  // Summaries follow study order, one per configuration, whatever order the runs arrive in.
  for (std::uint32_t c = 0; c < 4; ++c) EXPECT_EQ(summaries[c].configuration, c);

  const auto& half = summaries[0];
  EXPECT_EQ(half.runs, 4u);
  EXPECT_EQ(half.successes, 2u);
  EXPECT_EQ(half.successRate, 0.5);
  // Wilson interval for 2 of 4: the centre 0.5 and the half-width of about 0.34996 give 0.15004 to
  // 0.84996.
  EXPECT_NEAR(half.successInterval->low, 0.150039, 1e-6);
  EXPECT_NEAR(half.successInterval->high, 0.849961, 1e-6);
  EXPECT_EQ(half.successGenerationMin, 10);
  // The generation statistics cover successful runs only. Failures carry no success generation.
  EXPECT_EQ(half.successGenerationMedian, 20.0) << "mean of the middle two of 10 and 30";
  EXPECT_EQ(half.successGenerationMax, 30);
  EXPECT_DOUBLE_EQ(*half.meanBestFitness, 160.0);
  EXPECT_DOUBLE_EQ(*half.medianBestFitness, 175.0) << "mean of 150 and 200";
  EXPECT_DOUBLE_EQ(*half.meanSeconds, 1.0);

  const auto& all = summaries[1];
  EXPECT_EQ(all.runs, 3u);
  EXPECT_EQ(all.successRate, 1.0);
  // When every run succeeds, the Wilson lower bound reduces to n / (n + Z²), and the upper bound
  // is exactly 1.
  EXPECT_NEAR(all.successInterval->low, 3.0 / (3.0 + Z * Z), 1e-12);
  EXPECT_EQ(all.successInterval->high, 1.0);
  EXPECT_EQ(all.successGenerationMin, 5);
  // The success generations 7, 40 and 5 sort to 5, 7, 40, so the median is the middle one.
  EXPECT_EQ(all.successGenerationMedian, 7.0);
  EXPECT_EQ(all.successGenerationMax, 40);
  EXPECT_DOUBLE_EQ(*all.meanSeconds, 0.25);

  const auto& none = summaries[2];
  EXPECT_EQ(none.runs, 2u);
  EXPECT_EQ(none.successes, 0u);
  EXPECT_EQ(none.successRate, 0.0);
  EXPECT_EQ(none.successInterval->low, 0.0);
  // With no successes, the upper bound reduces to Z² / (n + Z²), and the lower bound is exactly 0.
  EXPECT_NEAR(none.successInterval->high, Z * Z / (2.0 + Z * Z), 1e-12);
  // All three generation figures stay empty when nothing succeeded, and none of them falls back to
  // zero.
  EXPECT_FALSE(none.successGenerationMin || none.successGenerationMedian || none.successGenerationMax);
  EXPECT_DOUBLE_EQ(*none.meanBestFitness, 75.0);
  EXPECT_DOUBLE_EQ(*none.medianBestFitness, 75.0);

  const auto& empty = summaries[3];
  EXPECT_EQ(empty.runs, 0u);
  EXPECT_EQ(empty.successes, 0u);
  // With zero runs, every ratio and mean is left empty rather than zero. Only the counts report 0.
  EXPECT_FALSE(empty.successRate || empty.successInterval || empty.successGenerationMedian ||
               empty.meanBestFitness || empty.medianBestFitness || empty.meanSeconds);
}

TEST(StudySummaryTest, RefusesARunOfAConfigurationTheStudyHasNot) {
  const auto study = MakeStudy({"head"}, {{"2"}, {"4"}});
  const std::vector<StudyRun> runs = {Success(0, 1, 3), Success(2, 1, 3)};
  // Configuration 2 lies outside a two-configuration study, so the whole summary is refused. An
  // empty run list still yields one summary per configuration.
  EXPECT_THROW(gep::lab::SummarizeStudy(study, runs), std::out_of_range);
  EXPECT_EQ(gep::lab::SummarizeStudy(study, {}).size(), 2u);
}

TEST(StudySummaryTest, TellsNumbersFromOtherValues) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {{"6", 6.0},          {"0.05", 0.05},  {"-1.5", -1.5},     {"1e-3", 0.001},
                        {"\"+-*/\"", {}},    {"[1, 2]", {}},  {"", {}},           {"6 ", {}},
                        {"inf", {}},         {"nan", {}},     {"2x", {}}};
  // Only a whole string that reads as a finite number counts. A trailing space, inf, nan, a quoted
  // string or a list gives no number.
  for (const auto& c : cases) EXPECT_EQ(gep::lab::NumericValue(c.text), c.number) << c.text;
}

// Head 2 and 10 by IS element lengths [1, 2] and [3]: half the runs succeed, no runs,
// none succeeds, all succeed.
class StudySummaryTextTest : public ::testing::Test {
 protected:
  const gep::lab::Study study = MakeStudy({"head", "is_element_lengths"},
                                          {{"2", "[1, 2]"}, {"2", "[3]"}, {"10", "[1, 2]"}, {"10", "[3]"}}, 2);
  // Configuration 1 gets no runs, configuration 2 only failures, and configuration 3 a success at
  // generation 0.
  const std::vector<StudyRun> runs = {Success(0, 1, 3, 0.01),   Failure(0, 2, 120.5, 0.03), Failure(2, 1, 100, 0.002),
                                      Failure(2, 2, 180, 0.004), Success(3, 1, 0, 0.0015)};
  const std::vector<gep::lab::ConfigurationSummary> summaries = gep::lab::SummarizeStudy(study, runs);
};

TEST_F(StudySummaryTextTest, TableAlignsNumbersRightAndMarksAbsentFigures) {
  std::ostringstream table;
  // Seconds appear as milliseconds with one decimal, e.g. (0.002 + 0.004) / 2 s gives 3.0. Best
  // fitness shows three decimals, rates one, and each absent figure shows as "-".
  gep::lab::WriteStudyTable(study, summaries, table);
  // Wilson intervals: 1 of 2 -> 9.5 ... 90.5 %, 0 of 2 -> 0 ... 65.8 %, 1 of 1 -> 20.7 ... 100 %.
  EXPECT_EQ(table.str(),
            "head  is_element_lengths  runs  success (95 % CI)     gen. min/med/max  mean best  median best  mean ms\n"
            "   2  [1, 2]                 2   50.0 % (9.5-90.5)               3/3/3    160.250      160.250     20.0\n"
            "   2  [3]                    0  -                                    -          -            -        -\n"
            "  10  [1, 2]                 2    0.0 % (0.0-65.8)                   -    140.000      140.000      3.0\n"
            "  10  [3]                    1  100.0 % (20.7-100.0)             0/0/0    200.000      200.000      1.5\n");
}

TEST_F(StudySummaryTextTest, CsvHoldsExactNumbersEmptyFieldsAndQuotedLists) {
  std::ostringstream csv;
  gep::lab::WriteStudyCsv(study, summaries, csv);
  // Numbers are written with full precision, absent figures as empty fields, and values containing
  // a comma in quotes. The trailing training and held-out columns stay empty for these runs.
  EXPECT_EQ(csv.str(),
            "configuration,head,is_element_lengths,runs,successes,success_rate,success_rate_low,success_rate_high,"
            "success_generation_min,success_generation_median,success_generation_max,mean_best_fitness,"
            "median_best_fitness,mean_seconds,median_training_rmse,median_training_r2,median_heldout_rmse,"
            "median_heldout_r2\n"
            "0,2,\"[1, 2]\",2,1,0.5,0.09453120573423074,0.9054687942657693,3,3,3,160.25,160.25,0.02,,,,\n"
            "1,2,[3],0,0,,,,,,,,,,,,,\n"
            "2,10,\"[1, 2]\",2,0,0,0,0.6576197724933469,,,,140,140,0.003,,,,\n"
            "3,10,[3],1,1,1,0.20654931437723745,1,0,0,0,200,200,0.0015,,,,\n");
}

TEST(StudySummaryTest, CsvDoublesTheQuotesOfAQuotedValue) {
  // The values themselves contain quotes, so CSV wraps each field in quotes and doubles the inner
  // ones.
  const auto study = MakeStudy({"functions"}, {{"\"+-*/\""}, {"\"+-\""}});
  std::ostringstream csv;
  gep::lab::WriteStudyCsv(study, gep::lab::SummarizeStudy(study, {}), csv);
  const std::string text = csv.str();
  EXPECT_NE(text.find("\n0,\"\"\"+-*/\"\"\",0,0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1,\"\"\"+-\"\"\",0,0,"), std::string::npos) << text;
}

}  // namespace
