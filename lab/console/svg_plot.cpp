#include "lab/console/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "lab/console/svg_text.h"

namespace gep::lab {
namespace {

constexpr double Width = 720, Height = 420;
constexpr double Left = 70, Right = 30, Top = 50, Bottom = 60;
constexpr double PlotWidth = Width - Left - Right, PlotHeight = Height - Top - Bottom;
constexpr const char* BestColour = "#1f5fbf";
constexpr const char* AverageColour = "#d9731a";

// A step of 1, 2 or 5 times a power of ten giving at most ten intervals.
int TickStep(int span) {
  for (int scale = 1;; scale *= 10) {
    for (int factor : {1, 2, 5}) {
      if (span / (factor * scale) <= 10) return factor * scale;
    }
  }
}

class Chart {
 public:
  Chart(int lastGeneration, double maximumFitness)
      : lastGeneration_(std::max(lastGeneration, 1)), maximum_(maximumFitness), step_(NiceStep(maximumFitness, 8)) {}

  double X(double generation) const { return Left + generation / lastGeneration_ * PlotWidth; }
  double Y(double fitness) const { return Top + (1.0 - fitness / maximum_) * PlotHeight; }

  void Axes(std::ostringstream& svg) const {
    svg << "<g stroke=\"#ccc\" stroke-width=\"1\">\n";
    const int ticks = FitnessTicks();
    for (int t = 0; t <= ticks; ++t) {
      const double f = t * step_;
      svg << "<line x1=\"" << SvgNumber(Left) << "\" y1=\"" << SvgNumber(Y(f)) << "\" x2=\""
          << SvgNumber(Left + PlotWidth) << "\" y2=\"" << SvgNumber(Y(f)) << "\"/>\n";
    }
    svg << "</g>\n<g stroke=\"#000\" stroke-width=\"1.5\">\n";
    svg << "<line x1=\"" << SvgNumber(Left) << "\" y1=\"" << SvgNumber(Top + PlotHeight) << "\" x2=\""
        << SvgNumber(Left + PlotWidth) << "\" y2=\"" << SvgNumber(Top + PlotHeight) << "\"/>\n";
    svg << "<line x1=\"" << SvgNumber(Left) << "\" y1=\"" << SvgNumber(Top) << "\" x2=\"" << SvgNumber(Left)
        << "\" y2=\"" << SvgNumber(Top + PlotHeight) << "\"/>\n</g>\n";
    svg << "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
    for (int t = 0; t <= ticks; ++t) {
      const double f = t * step_;
      svg << "<text x=\"" << SvgNumber(Left - 8) << "\" y=\"" << SvgNumber(Y(f) + 4) << "\" text-anchor=\"end\">"
          << TickLabel(f) << "</text>\n";
    }
    const int step = TickStep(lastGeneration_);
    for (int g = 0; g <= lastGeneration_; g += step) {
      svg << "<line x1=\"" << SvgNumber(X(g)) << "\" y1=\"" << SvgNumber(Top + PlotHeight) << "\" x2=\""
          << SvgNumber(X(g)) << "\" y2=\"" << SvgNumber(Top + PlotHeight + 5) << "\" stroke=\"#000\"/>\n";
      svg << "<text x=\"" << SvgNumber(X(g)) << "\" y=\"" << SvgNumber(Top + PlotHeight + 20)
          << "\" text-anchor=\"middle\">" << g << "</text>\n";
    }
    svg << "<text x=\"" << SvgNumber(Left + PlotWidth / 2) << "\" y=\"" << SvgNumber(Height - 15)
        << "\" text-anchor=\"middle\" font-size=\"14\">Generation</text>\n";
    svg << "<text x=\"20\" y=\"" << SvgNumber(Top + PlotHeight / 2) << "\" text-anchor=\"middle\" font-size=\"14\""
        << " transform=\"rotate(-90 20 " << SvgNumber(Top + PlotHeight / 2) << ")\">Fitness</text>\n</g>\n";
  }

  void Line(std::ostringstream& svg, std::span<const double> values, const char* colour, const char* dash) const {
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\"" << dash << " points=\"";
    for (std::size_t g = 0; g < values.size(); ++g) {
      svg << (g == 0 ? "" : " ") << SvgNumber(X(static_cast<double>(g))) << ',' << SvgNumber(Y(values[g]));
    }
    svg << "\"/>\n";
  }

 private:
  int FitnessTicks() const { return static_cast<int>(std::floor(maximum_ / step_ + 1e-9)); }

  int lastGeneration_;
  double maximum_;
  double step_;
};

void Legend(std::ostringstream& svg) {
  const double x = Left + PlotWidth - 170, y = Top + PlotHeight - 58;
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
  const Chart chart(static_cast<int>(series.best.size()) - 1, maximumFitness);
  std::ostringstream svg;
  svg << SvgStart(Width, Height)
      << "<text x=\"" << SvgNumber(Width / 2) << "\" y=\"28\" text-anchor=\"middle\" font-family=\"sans-serif\""
      << " font-size=\"16\">" << EscapeXml(title) << "</text>\n";
  chart.Axes(svg);
  chart.Line(svg, series.average, AverageColour, " stroke-dasharray=\"6 3\"");
  chart.Line(svg, series.best, BestColour, "");
  Legend(svg);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gep::lab
