// The chart of a study: a well-formed SVG document, the same bytes for the same data,
// success rates placed on a numeric axis to scale or on equally spaced categories, and
// one series per value of the second varied setting.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "lab/studies/study_chart.h"
#include "study_fixture.h"

namespace {

using gep::lab::StudyRun;
using gep::testing::Failure;
using gep::testing::MakeStudy;
using gep::testing::Success;

// Chart layout: rate 100 % at y 64, 0 % at y 384; plot from x 70 to 730 (to 590 with a
// legend); a numeric axis keeps its end values 24 px inside the plot.

// Why `svg` is not well-formed XML, or "" when it is: every tag closed in order, quoted
// attributes, "<" and "&" only as markup or entities.
std::string XmlFault(const std::string& svg) {
  std::vector<std::string> open;
  std::size_t at = 0;
  while (at < svg.size()) {
    if (svg[at] == '&') {
      const std::size_t end = svg.find(';', at);
      const std::string entity = svg.substr(at, end == std::string::npos ? 8 : end - at + 1);
      if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;") return "entity " + entity;
      ++at;
      continue;
    }
    if (svg[at] != '<') {
      if (svg[at] == '>') return "stray > at " + std::to_string(at);
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    bool quoted = false;
    for (; end < svg.size() && (quoted || svg[end] != '>'); ++end) {
      if (svg[end] == '"') quoted = !quoted;
      if (quoted && svg[end] == '<') return "< in an attribute at " + std::to_string(end);
    }
    if (end == svg.size()) return "unclosed tag at " + std::to_string(at);
    const std::string tag = svg.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag.starts_with('?')) {
      if (!tag.ends_with('?')) return "declaration " + tag;
      continue;
    }
    const bool closing = tag.starts_with('/'), selfClosing = tag.ends_with('/');
    const std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" /\n", closing ? 1 : 0) - (closing ? 1 : 0));
    if (name.empty()) return "nameless tag " + tag;
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
      open.pop_back();
    } else if (!selfClosing) {
      open.push_back(name);
    }
  }
  return open.empty() ? "" : "<" + open.back() + "> never closed";
}

TEST(StudyChartTest, XmlCheckFindsTheFaultsItIsFor) {
  EXPECT_EQ(XmlFault("<?xml version=\"1.0\"?>\n<svg><g a=\"x > y\"><line/></g><text>a &amp; b</text></svg>\n"), "");
  for (const char* faulty : {"<svg><g></svg>", "<svg><g></g>", "<svg>a & b</svg>", "<svg a=\"<\"/>", "<svg>a > b</svg>",
                             "<svg"}) {
    EXPECT_NE(XmlFault(faulty), "") << faulty;
  }
}

// The contents of every series group, in order.
std::vector<std::string> Series(const std::string& svg) {
  std::vector<std::string> series;
  for (std::size_t at = svg.find("<g class=\"series\""); at != std::string::npos;
       at = svg.find("<g class=\"series\"", at + 1)) {
    series.push_back(svg.substr(at, svg.find("</g>", at) - at));
  }
  return series;
}

// The points of every line of a series.
std::vector<std::string> Lines(const std::string& series) {
  std::vector<std::string> lines;
  for (std::size_t at = series.find("<polyline"); at != std::string::npos; at = series.find("<polyline", at + 1)) {
    const std::size_t start = series.find("points=\"", at) + 8;
    lines.push_back(series.substr(start, series.find('"', start) - start));
  }
  return lines;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(StudyChartTest, IsWellFormedAndTheSameForTheSameData) {
  const auto study = MakeStudy({"head", "functions"}, {{"2", "\"+-*/\""}, {"2", "\"+-\""}, {"6", "\"+-*/\""},
                                                       {"6", "\"+-\""}}, 3, "studies/heads & <functions>.toml");
  const std::vector<StudyRun> runs = {Success(0, 1, 4), Failure(0, 2, 150), Success(1, 1, 9), Success(2, 3, 1),
                                      Failure(3, 1, 20)};
  const auto summaries = gep::lab::SummarizeStudy(study, runs);
  const std::string svg = gep::lab::StudyChartSvg(study, summaries);
  EXPECT_EQ(XmlFault(svg), "");
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_EQ(gep::lab::StudyChartSvg(study, gep::lab::SummarizeStudy(study, runs)), svg);
  for (const char* text : {">Success rate: heads &amp; &lt;functions&gt;.toml<", ">seeds 1..3 per configuration;",
                           ">Success rate (%)<", ">head<", ">functions<", ">&quot;+-*/&quot;<", ">&quot;+-&quot;<",
                           ">100<", ">0<"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

TEST(StudyChartTest, NumericValuesLieToScaleInOrderOfValue) {
  // Written 10, 2, 4: the line still runs from 2 to 10, and 4 lies a quarter of the way.
  const auto study = MakeStudy({"head"}, {{"10"}, {"2"}, {"4"}});
  const std::vector<StudyRun> runs = {Success(0, 1, 3), Failure(1, 1, 10), Success(2, 1, 3), Failure(2, 2, 10)};
  const std::string svg = gep::lab::StudyChartSvg(study, gep::lab::SummarizeStudy(study, runs));
  const auto series = Series(svg);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(Lines(series[0]), std::vector<std::string>{"94.0,384.0 247.0,224.0 706.0,64.0"});
  // Ticks every 1 from 2 to 10, at 76.5 px apart.
  for (const char* tick : {"x=\"94.0\" y=\"404.0\" text-anchor=\"middle\">2<",
                           "x=\"170.5\" y=\"404.0\" text-anchor=\"middle\">3<",
                           "x=\"706.0\" y=\"404.0\" text-anchor=\"middle\">10<"}) {
    EXPECT_NE(svg.find(tick), std::string::npos) << tick;
  }
  EXPECT_EQ(svg.find(">legend<"), std::string::npos);

  // A whole-numbered setting over a short span gets no ticks between whole numbers;
  // fractional values do.
  const auto near = MakeStudy({"head"}, {{"5"}, {"6"}, {"8"}});
  const std::string nearSvg = gep::lab::StudyChartSvg(near, gep::lab::SummarizeStudy(near, runs));
  EXPECT_NE(nearSvg.find("text-anchor=\"middle\">7<"), std::string::npos);
  EXPECT_EQ(nearSvg.find("text-anchor=\"middle\">5.5<"), std::string::npos);
  const auto rates = MakeStudy({"mutation_rate"}, {{"0.01"}, {"0.02"}, {"0.05"}});
  const std::string ratesSvg = gep::lab::StudyChartSvg(rates, gep::lab::SummarizeStudy(rates, runs));
  EXPECT_NE(ratesSvg.find("text-anchor=\"middle\">0.03<"), std::string::npos);
}

TEST(StudyChartTest, OtherValuesAreEquallySpacedInTheOrderWritten) {
  struct Case {
    std::vector<std::string> values;
    std::string lastLabel;
  };
  const Case cases[] = {{{"\"+-*/\"", "\"+-\"", "\"*/\""}, "&quot;*/&quot;"},
                        {{"8", "2", "many"}, "many"},
                        {{"[1, 2]", "[3]", "[1]"}, "[1]"}};
  for (const auto& c : cases) {
    const auto study = MakeStudy({"key"}, {{c.values[0]}, {c.values[1]}, {c.values[2]}});
    const std::vector<StudyRun> runs = {Success(0, 1, 3), Failure(1, 1, 10), Success(2, 1, 3), Failure(2, 2, 10)};
    const std::string svg = gep::lab::StudyChartSvg(study, gep::lab::SummarizeStudy(study, runs));
    const auto series = Series(svg);
    ASSERT_EQ(series.size(), 1u);
    // Three slots of 220 px: their middles at 180, 400 and 620.
    EXPECT_EQ(Lines(series[0]), std::vector<std::string>{"180.0,64.0 400.0,384.0 620.0,224.0"}) << c.values[2];
    EXPECT_NE(svg.find("x=\"620.0\" y=\"404.0\" text-anchor=\"middle\">" + c.lastLabel + "<"), std::string::npos)
        << c.lastLabel;
  }
}

TEST(StudyChartTest, DrawsOneSeriesPerValueOfTheSecondSetting) {
  const auto study = MakeStudy({"genes", "head"}, {{"1", "2"}, {"1", "4"}, {"1", "6"}, {"3", "2"}, {"3", "4"},
                                                    {"3", "6"}});
  const std::vector<StudyRun> runs = {Success(0, 1, 1), Failure(1, 1, 5), Success(2, 1, 5), Failure(2, 2, 5),
                                      Success(3, 1, 1), Success(4, 1, 1), Failure(5, 1, 5)};
  const std::string svg = gep::lab::StudyChartSvg(study, gep::lab::SummarizeStudy(study, runs));
  EXPECT_EQ(XmlFault(svg), "");
  const auto series = Series(svg);
  ASSERT_EQ(series.size(), 3u);
  // Genes 1 and 3 at x 94 and 566; the three series side by side 5 px apart.
  EXPECT_EQ(Lines(series[0]), std::vector<std::string>{"89.0,64.0 561.0,64.0"});
  EXPECT_EQ(Lines(series[1]), std::vector<std::string>{"94.0,384.0 566.0,64.0"});
  EXPECT_EQ(Lines(series[2]), std::vector<std::string>{"99.0,224.0 571.0,384.0"});
  std::vector<std::string> colours;
  for (const auto& group : series) {
    const std::size_t start = group.find("stroke=\"") + 8;
    colours.push_back(group.substr(start, group.find('"', start) - start));
    EXPECT_NE(svg.find(colours.back()), svg.rfind(colours.back())) << "the legend shows the colour too";
  }
  EXPECT_NE(colours[0], colours[1]);
  EXPECT_NE(colours[1], colours[2]);
  EXPECT_NE(colours[0], colours[2]);
  EXPECT_NE(Count(series[0], "<circle"), 0u);
  EXPECT_EQ(Count(series[1], "<circle"), 0u) << "each series its own marker";
  EXPECT_NE(svg.find("font-weight=\"bold\">head<"), std::string::npos);
  for (const char* value : {">2<", ">4<", ">6<"}) EXPECT_NE(svg.find(value), std::string::npos) << value;
}

TEST(StudyChartTest, AConfigurationWithoutRunsBreaksTheLine) {
  const auto study = MakeStudy({"head"}, {{"2"}, {"3"}, {"4"}, {"5"}});
  const std::vector<StudyRun> runs = {Success(0, 1, 3), Failure(1, 1, 10), Success(3, 1, 3)};
  const std::string svg = gep::lab::StudyChartSvg(study, gep::lab::SummarizeStudy(study, runs));
  const auto series = Series(svg);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(Lines(series[0]), std::vector<std::string>{"94.0,64.0 298.0,384.0"});
  EXPECT_EQ(Count(series[0], "<circle"), 3u) << "the lone point after the gap keeps its marker";
  EXPECT_EQ(Count(series[0], " M"), 3u * 3 - 1) << "three error bars of three strokes each";
}

// The x and y of every point of every line of a series, in order.
std::vector<std::pair<double, double>> LinePoints(const std::string& series) {
  std::vector<std::pair<double, double>> points;
  for (const std::string& line : Lines(series)) {
    std::istringstream in(line);
    double x = 0, y = 0;
    char comma = 0;
    while (in >> x >> comma >> y) points.emplace_back(x, y);
  }
  return points;
}

// The number after `attribute="` at its first occurrence from `from` on.
double Attribute(const std::string& svg, const std::string& attribute, std::size_t from = 0) {
  const std::size_t start = svg.find(attribute + "=\"", from) + attribute.size() + 2;
  return std::stod(svg.substr(start, svg.find('"', start) - start));
}

// Rates of one and two per cent in a hundred runs lie 3 px apart on a 0 ... 100 % axis;
// the axis ends at the first round top above every interval instead.
TEST(StudyChartTest, SmallRatesAreDrawnOnAnAxisThatEndsAboveThem) {
  const auto study = MakeStudy({"head"}, {{"2"}, {"4"}}, 100);
  std::vector<StudyRun> runs;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    runs.push_back(seed <= 1 ? Success(0, seed, 5) : Failure(0, seed, 100));
    runs.push_back(seed <= 2 ? Success(1, seed, 5) : Failure(1, seed, 100));
  }
  const auto summaries = gep::lab::SummarizeStudy(study, runs);
  const std::string svg = gep::lab::StudyChartSvg(study, summaries);
  const auto points = LinePoints(Series(svg).at(0));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_GE(points[0].second - points[1].second, 20.0) << "1 % and 2 % told apart";
  const double top = 64, bottom = 384;
  for (const auto& summary : summaries) EXPECT_LE(summary.successInterval->high, 0.1) << "so the axis ends at 10 %";
  EXPECT_NE(svg.find("text-anchor=\"end\">10<"), std::string::npos) << "the axis' top label";
  EXPECT_EQ(svg.find("text-anchor=\"end\">100<"), std::string::npos);
  for (const auto& [x, y] : points) {
    EXPECT_GT(y, top);
    EXPECT_LT(y, bottom);
  }
  EXPECT_DOUBLE_EQ(points[0].second, bottom - 0.01 / 0.1 * (bottom - top));
}

// A hundred values of the second setting: the series' points stay inside the plot, and
// the drawing grows to hold every legend entry and the longest label.
TEST(StudyChartTest, ManySeriesStayInsideThePlotAndTheLegendInsideTheDrawing) {
  std::vector<std::vector<std::string>> values;
  for (const char* head : {"2", "4", "6"}) {
    for (int rate = 0; rate < 100; ++rate) values.push_back({head, "0.0" + std::to_string(1000 + rate) + "1234567"});
  }
  const auto study = MakeStudy({"head", "mutation_rate"}, values, 2);
  std::vector<StudyRun> runs;
  for (std::uint32_t c = 0; c < values.size(); ++c) runs.push_back(c % 3 == 0 ? Success(c, 1, 4) : Failure(c, 1, 10));
  const std::string svg = gep::lab::StudyChartSvg(study, gep::lab::SummarizeStudy(study, runs));
  EXPECT_EQ(XmlFault(svg), "");
  const auto series = Series(svg);
  ASSERT_EQ(series.size(), 100u);
  const double plotLeft = 70, plotRight = 590;
  for (const auto& group : series) {
    for (const auto& [x, y] : LinePoints(group)) {
      EXPECT_GT(x, plotLeft);
      EXPECT_LT(x, plotRight);
    }
  }
  const double width = Attribute(svg, "width"), height = Attribute(svg, "height");
  const std::string lastLabel = values.back()[1];
  const std::size_t label = svg.rfind(">" + lastLabel + "<");
  ASSERT_NE(label, std::string::npos);
  const std::size_t labelTag = svg.rfind("<text", label);
  EXPECT_LE(Attribute(svg, "y", labelTag), height) << "the last legend entry is inside the drawing";
  EXPECT_LE(Attribute(svg, "x", labelTag) + 7.0 * static_cast<double>(lastLabel.size()), width)
      << "the longest label fits at 7 px a character";
}

}  // namespace
