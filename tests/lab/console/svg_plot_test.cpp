// The fitness chart's geometry: every tick label inside the drawing and clear of the
// axis title, however wide the fitness figures; a run of one generation still shows.

#include "lab/console/svg_plot.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "lab/console/svg_text.h"

namespace {

struct Label {
  double left = 0.0, right = 0.0;  // horizontal extent
  std::string text;
};

// The fitness tick labels: text anchored at their end, 12 units high.
std::vector<Label> FitnessLabels(const std::string& svg) {
  std::vector<Label> labels;
  const std::regex text(R"re(<text x="([0-9.]+)" y="[0-9.]+" text-anchor="end">([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
    const double right = std::stod((*it)[1]);
    labels.push_back({right - gep::lab::TextWidth((*it)[2].str(), 12), right, (*it)[2]});
  }
  return labels;
}

// The turned axis title: its baseline and the letters' reach to either side.
Label AxisTitle(const std::string& svg) {
  const std::regex title(R"re(<text x="([0-9.]+)"[^>]*rotate\(-90[^>]*>Fitness</text>)re");
  std::smatch match;
  if (!std::regex_search(svg, match, title)) return {-1, -1, ""};
  const double baseline = std::stod(match[1]);
  return {baseline - 11, baseline + 4, "Fitness"};
}

TEST(FitnessChartTest, TickLabelsStayInsideTheDrawingAndClearOfTheAxisTitle) {
  const double best[] = {5, 10, 20}, average[] = {1, 4, 8};
  for (const double maximum : {200.0, 20000000.0, 15000000.0, 199999.0, 0.001234, 1e12}) {
    const std::string svg = gep::lab::FitnessChartSvg({best, average}, maximum, "run");
    const std::vector<Label> labels = FitnessLabels(svg);
    ASSERT_GE(labels.size(), 2u) << maximum;
    const Label title = AxisTitle(svg);
    ASSERT_GE(title.left, 0.0) << maximum << ": the axis title is cut off or missing";
    for (const Label& label : labels) {
      EXPECT_GE(label.left, 0.0) << maximum << ": '" << label.text << "' outside the drawing";
      EXPECT_GT(label.left, title.right) << maximum << ": '" << label.text << "' runs into the axis title";
    }
  }
}

TEST(FitnessChartTest, ARunOfOneGenerationIsDrawnAsPoints) {
  const double best[] = {120}, average[] = {40};
  const std::string svg = gep::lab::FitnessChartSvg({best, average}, 200, "one generation");
  const std::regex point(R"re(<circle cx="([0-9.]+)" cy="([0-9.]+)" r="4" fill="#[0-9a-f]+"/>)re");
  std::vector<double> heights;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), point); it != std::sregex_iterator(); ++it) {
    heights.push_back(std::stod((*it)[2]));
  }
  ASSERT_EQ(heights.size(), 2u) << "a point for the best and one for the average fitness";
  EXPECT_LT(heights[1], heights[0]) << "the best fitness (drawn last) lies higher than the average";
}

}  // namespace
