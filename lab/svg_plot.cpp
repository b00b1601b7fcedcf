/*
 * Builds an SVG line chart of best and average fitness per generation on a fixed canvas, with
 * fitness running from 0 at the bottom to the given maximum at the top. FitnessChartSvg makes a
 * Chart that turns generations and fitnesses into pixel coordinates, writes the title, and then
 * has the chart draw its axes and both lines before the legend. Everything goes into one string
 * stream in document order, so each element is painted over the ones written before it.
 */
#include "lab/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace gep::lab {
namespace {

constexpr double Width = 720, Height = 420;
constexpr double Left = 70, Right = 30, Top = 50, Bottom = 60;
// The plot area inside the margins is 620 by 310 pixels.
constexpr double PlotWidth = Width - Left - Right, PlotHeight = Height - Top - Bottom;
constexpr const char* BestColour = "#1f5fbf";
constexpr const char* AverageColour = "#d9731a";

// Coordinates are written with one decimal, so 90.25 becomes "90.2" or "90.3" depending on how the
// value is stored, and the file stays short.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The title ends up inside a text element, so the characters that would break the markup are
// replaced; apostrophes pass because every attribute here is double-quoted.
std::string EscapeXml(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A fitness label: up to 6 significant digits.
std::string Label(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A step of 1, 2, 2.5 or 5 times a power of ten giving at most eight intervals of the
// fitness axis (25 for a maximum of 200).
double FitnessStep(double maximum) {
  // The search starts one power of ten below the maximum's leading digit. For 200: log10 gives
  // 2.30, so scale is 10; 200/10 = 20 and 200/20 = 10 are too many intervals, and 200/25 = 8 fits.
  // The 1e-9 lets an exact fit through rounding.
  double scale = std::pow(10.0, std::floor(std::log10(maximum)) - 1);
  for (;; scale *= 10) {
    for (double factor : {1.0, 2.0, 2.5, 5.0}) {
      if (maximum / (factor * scale) <= 8 + 1e-9) return factor * scale;
    }
  }
}

// A step of 1, 2 or 5 times a power of ten giving at most ten intervals.
int TickStep(int span) {
  // Integer division counts only whole intervals: for a span of 105 the step is 10, and ticks stop
  // at 100.
  for (int scale = 1;; scale *= 10) {
    for (int factor : {1, 2, 5}) {
      if (span / (factor * scale) <= 10) return factor * scale;
    }
  }
}

// lastGeneration_ is at least 1, so X never divides by zero when a series has one value or none.
class Chart {
 public:
  Chart(int lastGeneration, double maximumFitness)
      : lastGeneration_(std::max(lastGeneration, 1)), maximum_(maximumFitness), step_(FitnessStep(maximumFitness)) {}

  // With a last generation of 100, generation 50 maps to 70 + 0.5 × 620 = 380.
  double X(double generation) const { return Left + generation / lastGeneration_ * PlotWidth; }
  // SVG y grows downward, so fitness 0 maps to 360 and the maximum maps to 50. A fitness of 100
  // out of 200 maps to 205.
  double Y(double fitness) const { return Top + (1.0 - fitness / maximum_) * PlotHeight; }

  // The grey grid is drawn first so that the black axes paint over it.
  void Axes(std::ostringstream& svg) const {
    svg << "<g stroke=\"#ccc\" stroke-width=\"1\">\n";
    const int ticks = FitnessTicks();
    for (int t = 0; t <= ticks; ++t) {
      const double f = t * step_;
      svg << "<line x1=\"" << Number(Left) << "\" y1=\"" << Number(Y(f)) << "\" x2=\"" << Number(Left + PlotWidth)
          << "\" y2=\"" << Number(Y(f)) << "\"/>\n";
    }
    svg << "</g>\n<g stroke=\"#000\" stroke-width=\"1.5\">\n";
    svg << "<line x1=\"" << Number(Left) << "\" y1=\"" << Number(Top + PlotHeight) << "\" x2=\""
        << Number(Left + PlotWidth) << "\" y2=\"" << Number(Top + PlotHeight) << "\"/>\n";
    svg << "<line x1=\"" << Number(Left) << "\" y1=\"" << Number(Top) << "\" x2=\"" << Number(Left) << "\" y2=\""
        << Number(Top + PlotHeight) << "\"/>\n</g>\n";
    svg << "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
    for (int t = 0; t <= ticks; ++t) {
      const double f = t * step_;
      svg << "<text x=\"" << Number(Left - 8) << "\" y=\"" << Number(Y(f) + 4) << "\" text-anchor=\"end\">" << Label(f)
          << "</text>\n";
    }
    // The last generation gets a tick only when it is a multiple of the step.
    const int step = TickStep(lastGeneration_);
    for (int g = 0; g <= lastGeneration_; g += step) {
      svg << "<line x1=\"" << Number(X(g)) << "\" y1=\"" << Number(Top + PlotHeight) << "\" x2=\"" << Number(X(g))
          << "\" y2=\"" << Number(Top + PlotHeight + 5) << "\" stroke=\"#000\"/>\n";
      svg << "<text x=\"" << Number(X(g)) << "\" y=\"" << Number(Top + PlotHeight + 20)
          << "\" text-anchor=\"middle\">" << g << "</text>\n";
    }
    svg << "<text x=\"" << Number(Left + PlotWidth / 2) << "\" y=\"" << Number(Height - 15)
        << "\" text-anchor=\"middle\" font-size=\"14\">Generation</text>\n";
    // The label is rotated about its own anchor so that it reads from bottom to top beside the
    // axis.
    svg << "<text x=\"20\" y=\"" << Number(Top + PlotHeight / 2) << "\" text-anchor=\"middle\" font-size=\"14\""
        << " transform=\"rotate(-90 20 " << Number(Top + PlotHeight / 2) << ")\">Fitness</text>\n</g>\n";
  }

  // The index of each value is its generation. `dash` is pasted into the tag as it stands, so it
  // must be empty or start with a blank.
  void Line(std::ostringstream& svg, std::span<const double> values, const char* colour, const char* dash) const {
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\"" << dash << " points=\"";
    for (std::size_t g = 0; g < values.size(); ++g) {
      svg << (g == 0 ? "" : " ") << Number(X(static_cast<double>(g))) << ',' << Number(Y(values[g]));
    }
    svg << "\"/>\n";
  }

 private:
  // For 200 with a step of 25 this gives 8, so there are 9 grid lines from 0 to 200. The 1e-9
  // keeps a quotient that falls a hair short of a whole number from losing a tick.
  int FitnessTicks() const { return static_cast<int>(std::floor(maximum_ / step_ + 1e-9)); }

  int lastGeneration_;
  double maximum_;
  double step_;
};

void Legend(std::ostringstream& svg) {
  // The 160 by 48 box sits 10 pixels inside the plot's lower right corner: x = 690 − 170 = 520 and
  // y = 360 − 58 = 302.
  const double x = Left + PlotWidth - 170, y = Top + PlotHeight - 58;
  svg << "<g font-family=\"sans-serif\" font-size=\"12\">\n";
  svg << "<rect x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\"160\" height=\"48\" fill=\"#fff\""
      << " stroke=\"#888\"/>\n";
  svg << "<line x1=\"" << Number(x + 10) << "\" y1=\"" << Number(y + 16) << "\" x2=\"" << Number(x + 40)
      << "\" y2=\"" << Number(y + 16) << "\" stroke=\"" << BestColour << "\" stroke-width=\"2\"/>\n";
  svg << "<text x=\"" << Number(x + 48) << "\" y=\"" << Number(y + 20) << "\">Best fitness</text>\n";
  svg << "<line x1=\"" << Number(x + 10) << "\" y1=\"" << Number(y + 34) << "\" x2=\"" << Number(x + 40)
      << "\" y2=\"" << Number(y + 34) << "\" stroke=\"" << AverageColour
      << "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n";
  svg << "<text x=\"" << Number(x + 48) << "\" y=\"" << Number(y + 38) << "\">Average fitness</text>\n</g>\n";
}

}  // namespace

std::string FitnessChartSvg(const FitnessSeries& series, double maximumFitness, std::string_view title) {
  // The best series sets the generation axis: 101 values span generations 0 to 100.
  const Chart chart(static_cast<int>(series.best.size()) - 1, maximumFitness);
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Width << "\" height=\"" << Height
      << "\" viewBox=\"0 0 " << Width << ' ' << Height << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
      << "<text x=\"" << Number(Width / 2) << "\" y=\"28\" text-anchor=\"middle\" font-family=\"sans-serif\""
      << " font-size=\"16\">" << EscapeXml(title) << "</text>\n";
  chart.Axes(svg);
  // The average line is drawn first so that the best line lies on top where the two meet.
  chart.Line(svg, series.average, AverageColour, " stroke-dasharray=\"6 3\"");
  chart.Line(svg, series.best, BestColour, "");
  Legend(svg);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gep::lab
