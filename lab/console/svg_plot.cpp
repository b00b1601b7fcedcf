/*
 * Draws a run's best and average fitness per generation as an SVG line chart of fixed size. Chart
 * holds the scales: generation 0 to the last one on x, and fitness from 0 to the maximum on y. Its
 * left margin widens to fit the widest fitness label. FitnessChartSvg writes the title, the axes,
 * both lines and the legend into one string in that order, so each later element paints over the
 * earlier ones.
 */
#include "lab/console/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "lab/console/svg_text.h"

namespace gep::lab {
namespace {

constexpr double Width = 720, Height = 420;
constexpr double LeastLeft = 70, Right = 30, Top = 50, Bottom = 60;
constexpr double PlotHeight = Height - Top - Bottom;
// The fitness axis title, turned upright: its baseline at TitleX, its letters reaching
// about 11 to the left of it (from x 9) and TitleDescent to the right.
constexpr double TitleX = 20, TitleDescent = 4;
constexpr double LabelGap = 8;  // between a tick label and the axis, and a label and the title
constexpr const char* BestColour = "#1f5fbf";
constexpr const char* AverageColour = "#d9731a";

// A step of 1, 2 or 5 times a power of ten giving at most ten intervals.
int TickStep(int span) {
  // Example: a span of 37 tries 1 (37 intervals), 2 (18) and then 5 (7), so the step is 5. A span
  // of 10 or less gives 1.
  for (int scale = 1;; scale *= 10) {
    for (int factor : {1, 2, 5}) {
      if (span / (factor * scale) <= 10) return factor * scale;
    }
  }
}

class Chart {
 public:
  // The last generation is at least 1, so X never divides by zero, even for a series of one
  // generation or none.
  Chart(int lastGeneration, double maximumFitness)
      : lastGeneration_(std::max(lastGeneration, 1)), maximum_(maximumFitness), step_(NiceStep(maximumFitness, 8)) {
    // The plot starts right of the widest fitness label, which starts right of the title.
    double widest = 0.0;
    for (int t = 0; t <= FitnessTicks(); ++t) widest = std::max(widest, TextWidth(TickLabel(t * step_), 12));
    // Title baseline 20, descent 4 and two gaps of 8 add up to 40. A widest label of 30 therefore
    // gives 70, exactly LeastLeft, and any wider label pushes the plot right.
    left_ = std::max(LeastLeft, TitleX + TitleDescent + LabelGap + widest + LabelGap);
    plotWidth_ = Width - left_ - Right;
  }

  double Left() const { return left_; }
  double PlotWidth() const { return plotWidth_; }
  // Maps generation 0 to the left edge and the last generation to the right edge.
  double X(double generation) const { return left_ + generation / lastGeneration_ * plotWidth_; }
  // Maps fitness 0 to the bottom of the plot and the maximum to its top, since SVG's y grows
  // downward.
  double Y(double fitness) const { return Top + (1.0 - fitness / maximum_) * PlotHeight; }

  void Axes(std::ostringstream& svg) const {
    svg << "<g stroke=\"#ccc\" stroke-width=\"1\">\n";
    const int ticks = FitnessTicks();
    for (int t = 0; t <= ticks; ++t) {
      const double f = t * step_;
      svg << "<line x1=\"" << SvgNumber(left_) << "\" y1=\"" << SvgNumber(Y(f)) << "\" x2=\""
          << SvgNumber(left_ + plotWidth_) << "\" y2=\"" << SvgNumber(Y(f)) << "\"/>\n";
    }
    svg << "</g>\n<g stroke=\"#000\" stroke-width=\"1.5\">\n";
    svg << "<line x1=\"" << SvgNumber(left_) << "\" y1=\"" << SvgNumber(Top + PlotHeight) << "\" x2=\""
        << SvgNumber(left_ + plotWidth_) << "\" y2=\"" << SvgNumber(Top + PlotHeight) << "\"/>\n";
    svg << "<line x1=\"" << SvgNumber(left_) << "\" y1=\"" << SvgNumber(Top) << "\" x2=\"" << SvgNumber(left_)
        << "\" y2=\"" << SvgNumber(Top + PlotHeight) << "\"/>\n</g>\n";
    svg << "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
    for (int t = 0; t <= ticks; ++t) {
      const double f = t * step_;
      // The baseline sits 4 below the grid line, so the 12-point label appears roughly centred on
      // it.
      svg << "<text x=\"" << SvgNumber(left_ - LabelGap) << "\" y=\"" << SvgNumber(Y(f) + 4) << "\" text-anchor=\"end\">"
          << TickLabel(f) << "</text>\n";
    }
    const int step = TickStep(lastGeneration_);
    // Ticks fall on multiples of the step, so the last generation has a tick only when it is
    // itself a multiple.
    for (int g = 0; g <= lastGeneration_; g += step) {
      svg << "<line x1=\"" << SvgNumber(X(g)) << "\" y1=\"" << SvgNumber(Top + PlotHeight) << "\" x2=\""
          << SvgNumber(X(g)) << "\" y2=\"" << SvgNumber(Top + PlotHeight + 5) << "\" stroke=\"#000\"/>\n";
      svg << "<text x=\"" << SvgNumber(X(g)) << "\" y=\"" << SvgNumber(Top + PlotHeight + 20)
          << "\" text-anchor=\"middle\">" << g << "</text>\n";
    }
    svg << "<text x=\"" << SvgNumber(left_ + plotWidth_ / 2) << "\" y=\"" << SvgNumber(Height - 15)
        << "\" text-anchor=\"middle\" font-size=\"14\">Generation</text>\n";
    // Rotated -90 degrees about its own anchor point, so the title reads from bottom to top.
    svg << "<text x=\"" << SvgNumber(TitleX) << "\" y=\"" << SvgNumber(Top + PlotHeight / 2)
        << "\" text-anchor=\"middle\" font-size=\"14\" transform=\"rotate(-90 " << SvgNumber(TitleX) << ' '
        << SvgNumber(Top + PlotHeight / 2) << ")\">Fitness</text>\n</g>\n";
  }

  void Line(std::ostringstream& svg, std::span<const double> values, const char* colour, const char* dash) const {
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\"" << dash << " points=\"";
    for (std::size_t g = 0; g < values.size(); ++g) {
      svg << (g == 0 ? "" : " ") << SvgNumber(X(static_cast<double>(g))) << ',' << SvgNumber(Y(values[g]));
    }
    svg << "\"/>\n";
    // A single generation is a point, which a line does not show.
    if (values.size() == 1) {
      svg << "<circle cx=\"" << SvgNumber(X(0)) << "\" cy=\"" << SvgNumber(Y(values[0])) << "\" r=\"4\" fill=\""
          << colour << "\"/>\n";
    }
  }

 private:
  // The 1e-9 keeps the top tick when the maximum is an exact multiple of the step that division
  // misses slightly: 0.3 / 0.1 comes out just under 3, and without it the floor would give 2.
  int FitnessTicks() const { return static_cast<int>(std::floor(maximum_ / step_ + 1e-9)); }

  int lastGeneration_;
  double maximum_;
  double step_;
  double left_ = LeastLeft;
  double plotWidth_ = Width - LeastLeft - Right;
};

void Legend(std::ostringstream& svg, const Chart& chart) {
  // The box is 160 by 48, placed 10 inside the plot's right edge and 10 above its bottom axis.
  const double x = chart.Left() + chart.PlotWidth() - 170, y = Top + PlotHeight - 58;
  svg << "<g font-family=\"sans-serif\" font-size=\"12\">\n";
  svg << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y) << "\" width=\"160\" height=\"48\" fill=\"#fff\""
      << " stroke=\"#888\"/>\n";
  svg << "<line x1=\"" << SvgNumber(x + 10) << "\" y1=\"" << SvgNumber(y + 16) << "\" x2=\"" << SvgNumber(x + 40)
      << "\" y2=\"" << SvgNumber(y + 16) << "\" stroke=\"" << BestColour << "\" stroke-width=\"2\"/>\n";
  svg << "<text x=\"" << SvgNumber(x + 48) << "\" y=\"" << SvgNumber(y + 20) << "\">Best fitness</text>\n";
  svg << "<line x1=\"" << SvgNumber(x + 10) << "\" y1=\"" << SvgNumber(y + 34) << "\" x2=\"" << SvgNumber(x + 40)
      << "\" y2=\"" << SvgNumber(y + 34) << "\" stroke=\"" << AverageColour
      << "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n";
  svg << "<text x=\"" << SvgNumber(x + 48) << "\" y=\"" << SvgNumber(y + 38) << "\">Average fitness</text>\n</g>\n";
}

}  // namespace

std::string FitnessChartSvg(const FitnessSeries& series, double maximumFitness, std::string_view title) {
  // The length of the best series sets the last generation; an empty series gives -1, which Chart
  // raises to 1.
  const Chart chart(static_cast<int>(series.best.size()) - 1, maximumFitness);
  std::ostringstream svg;
  svg << SvgStart(Width, Height)
      << "<text x=\"" << SvgNumber(Width / 2) << "\" y=\"28\" text-anchor=\"middle\" font-family=\"sans-serif\""
      << " font-size=\"16\">" << EscapeXml(title) << "</text>\n";
  chart.Axes(svg);
  // The average is drawn first, so the best line lies on top where the two overlap.
  chart.Line(svg, series.average, AverageColour, " stroke-dasharray=\"6 3\"");
  chart.Line(svg, series.best, BestColour, "");
  Legend(svg, chart);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gep::lab
