// The summary of a study over problems: rates of symbolic and accuracy solutions with
// their intervals and medians with theirs, per problem and over the suite, as a table
// and as CSV.

#include "lab/studies/suite_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "lab/text/number_text.h"
#include "study_fixture.h"

namespace {

using gep::lab::MedianWithInterval;
using gep::lab::ModelVerdict;
using gep::lab::StudyRun;
using gep::testing::MakeStudy;

// A judged run: its test R^2, size, solutions, seconds and evaluations.
StudyRun Judged(std::uint32_t configuration, std::uint32_t seed, double testR2, std::int64_t size, bool symbolic,
                double seconds, std::int64_t evaluations = 1000) {
  StudyRun run{configuration, seed, gep::RunOutcome{gep::RunEnding::GenerationLimit, 10, 1.0, "+aa"}, seconds};
  run.outcome.evaluations = evaluations;
  run.verdict = ModelVerdict{testR2, size, symbolic, testR2 > 0.999};
  return run;
}

gep::lab::Study ProblemStudy(std::vector<std::string> keys, const std::vector<std::vector<std::string>>& values) {
  gep::lab::Study study = MakeStudy(std::move(keys), values, 2);
  for (auto& configuration : study.configurations) configuration.problem = configuration.variedValues.front();
  return study;
}

TEST(MedianWithIntervalTest, TheOrderStatisticsAroundTheMiddle) {
  EXPECT_FALSE(MedianWithInterval({}).has_value());
  struct Case {
    int n;
    int lowRank, highRank;  // 1-based, from the exact binomial tables of the median's interval
  };
  // 10 values: ranks 2 and 9 (98 %); 25: 8 and 18 (96 %); 100: 40 and 61 (96 %).
  for (const Case c : {Case{1, 1, 1}, Case{5, 1, 5}, Case{10, 2, 9}, Case{25, 8, 18}, Case{100, 40, 61}}) {
    std::vector<double> values;
    for (int k = c.n; k >= 1; --k) values.push_back(10.0 * k);  // in reverse: the estimate sorts
    const auto estimate = MedianWithInterval(values);
    ASSERT_TRUE(estimate.has_value());
    EXPECT_DOUBLE_EQ(estimate->median, 10.0 * (c.n + 1) / 2.0) << c.n;
    EXPECT_DOUBLE_EQ(estimate->interval.low, 10.0 * c.lowRank) << c.n;
    EXPECT_DOUBLE_EQ(estimate->interval.high, 10.0 * c.highRank) << c.n;
  }
}

// Two problems by two fittings; the rows over the suite gather each fitting's runs, and a
// run without a verdict counts as no solution of either kind.
TEST(SuiteSummaryTest, SumsUpEachProblemAndTheSuitePerValueOfTheOtherSetting) {
  const auto study = ProblemStudy({"problem", "constant_fitting"}, {{"p/1.toml", "\"none\""},
                                                                   {"p/1.toml", "\"least-squares\""},
                                                                   {"p/2.toml", "\"none\""},
                                                                   {"p/2.toml", "\"least-squares\""}});
  StudyRun unjudged{2, 2, gep::RunOutcome{gep::RunEnding::Extinction, 3, 0.0, "+aa"}, 4.0};
  const std::vector<StudyRun> runs = {
      Judged(0, 1, 0.5, 9, false, 1.0),  Judged(1, 1, 1.0, 5, true, 3.0),   Judged(0, 2, 0.9995, 7, false, 2.0),
      Judged(1, 2, 0.999, 5, true, 3.0), Judged(3, 1, 0.9999, 11, false, 5.0), unjudged,
      Judged(2, 1, 0.2, 3, false, 1.0),  Judged(3, 2, 1.0, 13, true, 7.0, 3000)};
  const auto rows = gep::lab::SummarizeSuite(study, runs);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].configuration, 0u);
  EXPECT_EQ(rows[3].configuration, 3u);
  EXPECT_FALSE(rows[4].configuration.has_value());
  EXPECT_EQ(rows[4].otherValue, "\"none\"");
  EXPECT_EQ(rows[5].otherValue, "\"least-squares\"");

  // p/1 with least squares: two symbolic solutions; 0.999 is no accuracy solution (> 0.999).
  EXPECT_EQ(rows[1].runs, 2u);
  EXPECT_EQ(rows[1].symbolicSolutions, 2u);
  EXPECT_EQ(rows[1].accuracySolutions, 1u);
  EXPECT_EQ(rows[1].testR2->median, 0.9995);
  // p/2 without fitting: the unjudged run counts, but has no R^2 or size.
  EXPECT_EQ(rows[2].runs, 2u);
  EXPECT_EQ(rows[2].symbolicSolutions, 0u);
  EXPECT_EQ(rows[2].testR2->median, 0.2);
  EXPECT_EQ(rows[2].size->median, 3.0);
  EXPECT_EQ(rows[2].seconds->median, 2.5);

  const auto& none = rows[4];  // runs of configurations 0 and 2
  EXPECT_EQ(none.runs, 4u);
  EXPECT_EQ(none.symbolicSolutions, 0u);
  EXPECT_EQ(none.accuracySolutions, 1u);
  EXPECT_EQ(none.accuracyInterval->low, gep::lab::WilsonInterval95(1, 4).low);
  EXPECT_EQ(none.testR2->median, 0.5) << "of 0.2, 0.5, 0.9995";
  const auto& fitted = rows[5];  // runs of configurations 1 and 3
  EXPECT_EQ(fitted.runs, 4u);
  EXPECT_EQ(fitted.symbolicSolutions, 3u);
  EXPECT_EQ(fitted.accuracySolutions, 3u);
  EXPECT_EQ(fitted.size->median, 8.0) << "of 5, 5, 11, 13";
  EXPECT_EQ(fitted.evaluations->median, 1000.0);
  EXPECT_EQ(fitted.evaluations->interval.high, 3000.0);

  EXPECT_THROW(gep::lab::SummarizeSuite(study, std::vector<StudyRun>{Judged(4, 1, 1.0, 1, true, 1.0)}),
               std::out_of_range);
}

TEST(SuiteSummaryTest, WritesTheTableAndTheCsvWithTheRowOverTheSuite) {
  const auto study = ProblemStudy({"problem"}, {{"nguyen/1.toml"}, {"nguyen/10.toml"}});
  const std::vector<StudyRun> runs = {Judged(0, 1, 1.0, 9, true, 0.5, 2000), Judged(1, 1, 0.25, 5, false, 1.5, 4000)};
  const auto rows = gep::lab::SummarizeSuite(study, runs);
  std::ostringstream table, csv;
  gep::lab::WriteSuiteTable(study, rows, table);
  gep::lab::WriteSuiteCsv(study, rows, csv);
  // One run a problem: its interval is Wilson's for 1 of 1 (20.7 ... 100 %) or 0 of 1.
  EXPECT_EQ(table.str(),
            "problem         runs  symbolic (95 % CI)    accuracy (95 % CI)    test R^2 (95 % CI)         size     "
            "seconds           evaluations\n"
            "nguyen/1.toml      1  100.0 % (20.7-100.0)  100.0 % (20.7-100.0)  1.00000 (1.00000-1.00000)  9 (9-9)  "
            "0.50 (0.50-0.50)         2000\n"
            "nguyen/10.toml     1    0.0 % (0.0-79.3)      0.0 % (0.0-79.3)    0.25000 (0.25000-0.25000)  5 (5-5)  "
            "1.50 (1.50-1.50)         4000\n"
            "all problems       2   50.0 % (9.5-90.5)     50.0 % (9.5-90.5)    0.62500 (0.25000-1.00000)  7 (5-9)  "
            "1.00 (0.50-1.50)         3000\n");
  const std::string header =
      "problem,runs,symbolic_solutions,symbolic_rate,symbolic_rate_low,symbolic_rate_high,accuracy_solutions,"
      "accuracy_rate,accuracy_rate_low,accuracy_rate_high,median_test_r2,median_test_r2_low,median_test_r2_high,"
      "median_size,median_size_low,median_size_high,median_seconds,median_seconds_low,median_seconds_high,"
      "median_evaluations,median_evaluations_low,median_evaluations_high\n";
  const std::string one = gep::lab::ExactNumber(gep::lab::WilsonInterval95(1, 1).low);
  EXPECT_EQ(csv.str(), header + "nguyen/1.toml,1,1,1," + one + ",1,1,1," + one + ",1,1,1,1,9,9,9,0.5,0.5,0.5,2000,2000,2000\n" +
                           "nguyen/10.toml,1,0,0,0," + gep::lab::ExactNumber(gep::lab::WilsonInterval95(0, 1).high) +
                           ",0,0,0," + gep::lab::ExactNumber(gep::lab::WilsonInterval95(0, 1).high) +
                           ",0.25,0.25,0.25,5,5,5,1.5,1.5,1.5,4000,4000,4000\n" + "all,2,1,0.5," +
                           gep::lab::ExactNumber(gep::lab::WilsonInterval95(1, 2).low) + "," +
                           gep::lab::ExactNumber(gep::lab::WilsonInterval95(1, 2).high) + ",1,0.5," +
                           gep::lab::ExactNumber(gep::lab::WilsonInterval95(1, 2).low) + "," +
                           gep::lab::ExactNumber(gep::lab::WilsonInterval95(1, 2).high) +
                           ",0.625,0.25,1,7,5,9,1,0.5,1.5,3000,2000,4000\n");
}

}  // namespace
