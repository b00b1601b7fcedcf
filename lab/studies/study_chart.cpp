/*
 * Draws an SVG chart of each configuration's success rate with its interval bars. The x axis holds
 * the first varied setting's values: placed to scale when all are numbers, and spread evenly as
 * categories otherwise. There is one series per value of the second varied setting, or a single
 * series, each with its own colour and marker, and a legend when there are two settings.
 * StudyChartSvg settles the layout first: the right margin, plot width, rate-axis top and sideways
 * dodge. It then writes the titles, frame, series and legend in that order. A configuration with
 * no runs leaves a gap in its series' line.
 */
#include "lab/studies/study_chart.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "lab/console/svg_text.h"

namespace gep::lab {
namespace {

// Pixel size of the drawing before a long legend widens or lengthens it.
constexpr double Width = 760, Height = 440;
constexpr double Left = 70, Top = 64, Bottom = 56;
constexpr double RightAlone = 30, RightWithLegend = 170;  // room for the legend of a second setting
// 440 - 64 - 56 = 320 px of plot height.
constexpr double PlotHeight = Height - Top - Bottom;
constexpr double Inset = 24;      // keeps the outermost points of a numeric axis off the frame
constexpr double DodgeStep = 5;   // sideways shift between the series' error bars at one x
constexpr double CapHalfWidth = 4;
// Legend entries: the first 24 px below the key, one every 20 px; a label's width is
// reckoned at 7 px a character, enough for the 12 px sans-serif font.
constexpr double LegendFirst = 24, LegendStep = 20, LegendLabelStart = 36, CharacterWidth = 7;
// Rates at most these tops are drawn on an axis that ends there, so that rates of a few
// per cent do not crowd the bottom of a 0 ... 100 % axis.
constexpr double AxisTops[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
// Colours told apart also with the common kinds of colour blindness.
constexpr const char* Colours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7", "#e69f00", "#56b4e9", "#000000"};
enum class Marker { Circle, Square, TriangleUp, Diamond, TriangleDown };
// Series take markers in this order, starting again after five.
constexpr Marker Markers[] = {Marker::Circle, Marker::Square, Marker::TriangleUp, Marker::Diamond,
                              Marker::TriangleDown};

// The rate axis: from 0 to `top`, ten grid steps.
struct RateAxis {
  double top = 1.0;
  // Rate 0 maps to the plot's bottom (64 + 320 = 384) and `top` to its top (64); with top 0.2, a
  // rate of 0.05 maps to 64 + 0.75 * 320 = 304.
  double Y(double rate) const { return Top + (1.0 - rate / top) * PlotHeight; }
};

// The lowest top of AxisTops that every interval stays under.
RateAxis LayOutRateAxis(std::span<const ConfigurationSummary> summaries) {
  // Only summaries with an interval count; with none, the highest stays 0 and the axis ends at
  // 0.01.
  double highest = 0.0;
  for (const ConfigurationSummary& summary : summaries) {
    if (summary.successInterval) highest = std::max(highest, summary.successInterval->high);
  }
  for (double top : AxisTops) {
    // The 1e-12 margin lets a rounding error just above a top still pick it; a highest of 0.07
    // picks 0.1.
    if (highest <= top + 1e-12) return {top};
  }
  return {1.0};
}

// The sideways step between series at one x: DodgeStep, or less when many series would
// otherwise spread over more than half the narrowest gap between neighbouring values
// (or, for a single value, past the plot's edges).
double DodgeStepFor(std::size_t seriesCount, const std::vector<double>& positions, double plotWidth) {
  // A single series is never shifted sideways.
  if (seriesCount < 2) return 0.0;
  std::vector<double> sorted = positions;
  std::sort(sorted.begin(), sorted.end());
  double narrowest = plotWidth;
  // With only one position, the narrowest gap stays the whole plot width.
  for (std::size_t i = 1; i < sorted.size(); ++i) narrowest = std::min(narrowest, sorted[i] - sorted[i - 1]);
  // 2 * 24 - 2 * 4 = 40 px keeps the caps inside the Inset. Three series 100 px apart give min(50,
  // 40) / 2 = 20, so the step stays 5; eight series 40 px apart give 20 / 7, about 2.86.
  const double spread = std::min(narrowest / 2, 2 * Inset - 2 * CapHalfWidth);
  return std::min(DodgeStep, spread / static_cast<double>(seriesCount - 1));
}

std::string_view ValueOf(const StudyConfiguration& configuration, std::size_t key) {
  // A configuration with no value for `key`, as the second key of a study that varies one setting,
  // reads as "".
  return key < configuration.variedValues.size() ? std::string_view(configuration.variedValues[key]) : "";
}

// The distinct values of varied setting `key`, in the order of the configurations.
std::vector<std::string> DistinctValues(const Study& study, std::size_t key) {
  std::vector<std::string> values;
  for (const StudyConfiguration& configuration : study.configurations) {
    const std::string_view value = ValueOf(configuration, key);
    if (std::find(values.begin(), values.end(), value) == values.end()) values.emplace_back(value);
  }
  return values;
}

struct Tick {
  double x = 0.0;
  std::string label;
};

// Where each value of the first varied setting lies on the x axis, and the axis' ticks.
struct XAxis {
  std::vector<double> positions;  // one per value, in the order of the values
  std::vector<Tick> ticks;
};

// Values are scaled linearly between Left + Inset and the right edge less Inset; when all values
// are equal, every point sits at the plot's centre.
XAxis NumericAxis(const std::vector<double>& numbers, double plotWidth) {
  XAxis axis;
  const auto [lowest, highest] = std::minmax_element(numbers.begin(), numbers.end());
  const double low = *lowest, high = *highest;
  const auto x = [&](double value) {
    if (high == low) return Left + plotWidth / 2;
    return Left + Inset + (value - low) / (high - low) * (plotWidth - 2 * Inset);
  };
  for (double value : numbers) axis.positions.push_back(x(value));
  // Whole-numbered settings (head, genes, population) get whole-numbered ticks only.
  const bool whole = std::all_of(numbers.begin(), numbers.end(), [](double value) { return value == std::round(value); });
  const double step = whole ? std::max(1.0, NiceStep(high - low, 10)) : NiceStep(high - low, 10);
  // Ticks fall on the multiples of `step` from the first at or above `low` to the last at or below
  // `high`, with a tolerance of a billionth of a step; low 2, high 10 and step 2 give ticks at 2,
  // 4, 6, 8 and 10.
  for (double multiple = std::ceil(low / step - 1e-9); multiple * step <= high + step * 1e-9; ++multiple) {
    const double value = multiple * step;
    // A value within a billionth of a step of zero prints as 0, not as a tiny remainder such as
    // 1e-17.
    axis.ticks.push_back({x(value), TickLabel(std::abs(value) < step * 1e-9 ? 0.0 : value)});
  }
  return axis;
}

XAxis CategoricalAxis(const std::vector<std::string>& values, double plotWidth) {
  XAxis axis;
  // Each value gets an equal slot with its point at the centre: 4 values over 560 px give slots of
  // 140 px and points at 140, 280, 420 and 560.
  const double slot = plotWidth / static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = Left + (static_cast<double>(i) + 0.5) * slot;
    axis.positions.push_back(x);
    axis.ticks.push_back({x, values[i]});
  }
  return axis;
}

XAxis LayOutXAxis(const std::vector<std::string>& values, double plotWidth) {
  std::vector<double> numbers;
  for (const std::string& value : values) {
    const auto number = NumericValue(value);
    // One value that is not a number makes the whole axis categorical.
    if (!number) return CategoricalAxis(values, plotWidth);
    numbers.push_back(*number);
  }
  return NumericAxis(numbers, plotWidth);
}

void Frame(std::ostringstream& svg, const Study& study, const XAxis& axis, const RateAxis& rates, double plotWidth) {
  const double right = Left + plotWidth, bottom = Top + PlotHeight;
  svg << "<g stroke=\"#ddd\" stroke-width=\"1\">\n";
  // Grid lines run from step 1 to 10; step 0 is the bottom axis line drawn below.
  for (int step = 1; step <= 10; ++step) {
    const double y = rates.Y(rates.top * step / 10);
    svg << "<line x1=\"" << SvgNumber(Left) << "\" y1=\"" << SvgNumber(y) << "\" x2=\"" << SvgNumber(right)
        << "\" y2=\"" << SvgNumber(y) << "\"/>\n";
  }
  // The axis is an L: down the left edge and along the bottom.
  svg << "</g>\n<g stroke=\"#000\" stroke-width=\"1.5\" fill=\"none\">\n"
      << "<polyline points=\"" << SvgNumber(Left) << ',' << SvgNumber(Top) << ' ' << SvgNumber(Left) << ','
      << SvgNumber(bottom) << ' ' << SvgNumber(right) << ',' << SvgNumber(bottom) << "\"/>\n";
  for (const Tick& tick : axis.ticks) {
    svg << "<line x1=\"" << SvgNumber(tick.x) << "\" y1=\"" << SvgNumber(bottom) << "\" x2=\"" << SvgNumber(tick.x)
        << "\" y2=\"" << SvgNumber(bottom + 5) << "\"/>\n";
  }
  svg << "</g>\n<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  for (int step = 0; step <= 10; ++step) {
    const double rate = rates.top * step / 10;
    svg << "<text x=\"" << SvgNumber(Left - 8) << "\" y=\"" << SvgNumber(rates.Y(rate) + 4)
        << "\" text-anchor=\"end\">" << TickLabel(std::round(rate * 1e6) / 1e4) << "</text>\n";
  }
  for (const Tick& tick : axis.ticks) {
    svg << "<text x=\"" << SvgNumber(tick.x) << "\" y=\"" << SvgNumber(bottom + 20) << "\" text-anchor=\"middle\">"
        << EscapeXml(tick.label) << "</text>\n";
  }
  // The x title is the first varied key, or empty for a study that varies none.
  const std::string xTitle = study.variedKeys.empty() ? "" : study.variedKeys.front();
  svg << "<text x=\"" << SvgNumber(Left + plotWidth / 2) << "\" y=\"" << SvgNumber(Height - 14)
      << "\" text-anchor=\"middle\" font-size=\"14\">" << EscapeXml(xTitle) << "</text>\n";
  // The y title is turned -90 degrees about its own anchor, so it reads upward along the left
  // margin.
  svg << "<text x=\"20\" y=\"" << SvgNumber(Top + PlotHeight / 2) << "\" text-anchor=\"middle\" font-size=\"14\""
      << " transform=\"rotate(-90 20 " << SvgNumber(Top + PlotHeight / 2) << ")\">Success rate (%)</text>\n</g>\n";
}

// Both titles are centred on the whole drawing's width, which a wide legend increases.
void Titles(std::ostringstream& svg, const Study& study, double width) {
  std::ostringstream subtitle;
  subtitle << "seeds " << study.seeds.first << ".." << study.seeds.last
           << " per configuration; bars: 95 % Wilson interval";
  svg << "<g font-family=\"sans-serif\" text-anchor=\"middle\" fill=\"#000\">\n"
      << "<text x=\"" << SvgNumber(width / 2) << "\" y=\"26\" font-size=\"16\">Success rate: "
      << EscapeXml(study.file.filename().string()) << "</text>\n"
      << "<text x=\"" << SvgNumber(width / 2) << "\" y=\"46\" font-size=\"12\" fill=\"#444\">"
      << EscapeXml(subtitle.str()) << "</text>\n</g>\n";
}

void DrawMarker(std::ostringstream& svg, Marker marker, double x, double y) {
  const std::string cx = SvgNumber(x), cy = SvgNumber(y);
  switch (marker) {
    case Marker::Circle:
      svg << "<circle cx=\"" << cx << "\" cy=\"" << cy << "\" r=\"4\"/>\n";
      break;
    case Marker::Square:
      svg << "<rect x=\"" << SvgNumber(x - 3.5) << "\" y=\"" << SvgNumber(y - 3.5) << "\" width=\"7\" height=\"7\"/>\n";
      break;
    case Marker::TriangleUp:
      svg << "<path d=\"M" << cx << ' ' << SvgNumber(y - 5) << " L" << SvgNumber(x + 4.5) << ' ' << SvgNumber(y + 3.5)
          << " L" << SvgNumber(x - 4.5) << ' ' << SvgNumber(y + 3.5) << " Z\"/>\n";
      break;
    case Marker::Diamond:
      svg << "<path d=\"M" << cx << ' ' << SvgNumber(y - 5) << " L" << SvgNumber(x + 5) << ' ' << cy << " L" << cx
          << ' ' << SvgNumber(y + 5) << " L" << SvgNumber(x - 5) << ' ' << cy << " Z\"/>\n";
      break;
    case Marker::TriangleDown:
      svg << "<path d=\"M" << cx << ' ' << SvgNumber(y + 5) << " L" << SvgNumber(x + 4.5) << ' ' << SvgNumber(y - 3.5)
          << " L" << SvgNumber(x - 4.5) << ' ' << SvgNumber(y - 3.5) << " Z\"/>\n";
      break;
  }
}

struct Point {
  double x = 0.0;
  const ConfigurationSummary* summary = nullptr;  // nullptr: no runs, a gap in the line
};

// The points of one series from left to right: a line joins neighbours that both have runs.
void DrawSeries(std::ostringstream& svg, std::vector<Point> points, std::size_t series, const RateAxis& rates) {
  // stable_sort keeps points at the same x in summary order.
  std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  // Colours repeat after seven series and markers after five, so a series' colour and marker
  // together repeat only after 35.
  const char* colour = Colours[series % std::size(Colours)];
  svg << "<g class=\"series\" stroke=\"" << colour << "\" fill=\"" << colour << "\">\n";
  std::ostringstream bars;
  for (const Point& point : points) {
    if (point.summary == nullptr) continue;
    const std::string x = SvgNumber(point.x), left = SvgNumber(point.x - CapHalfWidth);
    const std::string right = SvgNumber(point.x + CapHalfWidth);
    const std::string low = SvgNumber(rates.Y(point.summary->successInterval->low));
    const std::string high = SvgNumber(rates.Y(point.summary->successInterval->high));
    if (bars.tellp() > 0) bars << ' ';
    // Each bar is a vertical stroke from low to high with an 8 px cap at each end, all gathered
    // into one path.
    bars << 'M' << x << ' ' << low << " V" << high << " M" << left << ' ' << low << " H" << right << " M" << left << ' '
         << high << " H" << right;
  }
  // The bars are written before the lines and markers, so later elements are painted over them.
  if (bars.tellp() > 0) svg << "<path fill=\"none\" stroke-width=\"1.2\" d=\"" << bars.str() << "\"/>\n";
  std::ostringstream segment;
  std::size_t segmentPoints = 0;
  // A polyline needs two points: a lone point between gaps shows only its marker and bar.
  const auto closeSegment = [&] {
    if (segmentPoints >= 2) svg << "<polyline fill=\"none\" stroke-width=\"2\" points=\"" << segment.str() << "\"/>\n";
    segment.str({});
    segmentPoints = 0;
  };
  for (const Point& point : points) {
    if (point.summary == nullptr) {
      closeSegment();
      continue;
    }
    if (segmentPoints > 0) segment << ' ';
    segment << SvgNumber(point.x) << ',' << SvgNumber(rates.Y(*point.summary->successRate));
    ++segmentPoints;
  }
  closeSegment();
  const Marker marker = Markers[series % std::size(Markers)];
  for (const Point& point : points) {
    if (point.summary != nullptr) DrawMarker(svg, marker, point.x, rates.Y(*point.summary->successRate));
  }
  svg << "</g>\n";
}

void Legend(std::ostringstream& svg, const std::string& key, const std::vector<std::string>& values, double plotWidth) {
  // The legend starts 20 px right of the plot and level with its top.
  const double x = Left + plotWidth + 20, top = Top;
  svg << "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n"
      << "<text x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(top + 4) << "\" font-weight=\"bold\">"
      << EscapeXml(key) << "</text>\n</g>\n";
  for (std::size_t s = 0; s < values.size(); ++s) {
    // Entry s sits LegendFirst + 20 * s px below the key: the third entry, s = 2, is at 64 + 24 +
    // 40 = 128.
    const double y = top + LegendFirst + LegendStep * static_cast<double>(s);
    const char* colour = Colours[s % std::size(Colours)];
    svg << "<g stroke=\"" << colour << "\" fill=\"" << colour << "\">\n"
        << "<line x1=\"" << SvgNumber(x) << "\" y1=\"" << SvgNumber(y) << "\" x2=\"" << SvgNumber(x + 28)
        << "\" y2=\"" << SvgNumber(y) << "\" stroke-width=\"2\"/>\n";
    // The marker sits at the middle of the 28 px sample line.
    DrawMarker(svg, Markers[s % std::size(Markers)], x + 14, y);
    // stroke="none" stops the label from being outlined in the group's series colour.
    svg << "<text x=\"" << SvgNumber(x + LegendLabelStart) << "\" y=\"" << SvgNumber(y + 4)
        << "\" stroke=\"none\" fill=\"#000\" font-family=\"sans-serif\" font-size=\"12\">" << EscapeXml(values[s])
        << "</text>\n</g>\n";
  }
}

// The room right of the plot: for the legend's longest text, when there is a legend.
double RightMargin(bool legend, const std::string& key, const std::vector<std::string>& values) {
  if (!legend) return RightAlone;
  std::size_t longest = 0;
  for (const std::string& value : values) longest = std::max(longest, value.size());
  // A longest value of 20 characters needs 20 + 36 + 140 + 10 = 206 px, wider than
  // RightWithLegend's 170.
  const double labels = 20 + LegendLabelStart + CharacterWidth * static_cast<double>(longest) + 10;
  const double keyText = 20 + CharacterWidth * static_cast<double>(key.size()) + 10;
  return std::max({RightWithLegend, labels, keyText});
}

}  // namespace

std::string StudyChartSvg(const Study& study, std::span<const ConfigurationSummary> summaries) {
  // A second varied key makes the series; any further keys are not drawn.
  const bool twoSettings = study.variedKeys.size() >= 2;
  const std::vector<std::string> firstValues = DistinctValues(study, 0);
  const std::vector<std::string> seriesValues =
      twoSettings ? DistinctValues(study, 1) : std::vector<std::string>{std::string()};
  // The plot keeps its size; a long legend widens and lengthens the drawing instead.
  const double right = RightMargin(twoSettings, twoSettings ? study.variedKeys[1] : "", seriesValues);
  // The plot is 760 - 70 - 170 = 520 px wide with a legend and 690 px without, whatever margin
  // RightMargin gives.
  const double plotWidth = Width - Left - (twoSettings ? RightWithLegend : RightAlone);
  const double width = Left + plotWidth + right;
  // Twenty series end the legend at 64 + 24 + 400 = 488 px, so the drawing grows past 440 px.
  const double legendBottom = Top + LegendFirst + LegendStep * static_cast<double>(seriesValues.size());
  const double height = std::max(Height, twoSettings ? legendBottom : 0.0);
  const XAxis axis = LayOutXAxis(firstValues, plotWidth);
  const RateAxis rates = LayOutRateAxis(summaries);
  const double dodgeStep = DodgeStepFor(seriesValues.size(), axis.positions, plotWidth);

  std::ostringstream svg;
  svg << SvgStart(width, height);
  Titles(svg, study, width);
  Frame(svg, study, axis, rates, plotWidth);
  for (std::size_t s = 0; s < seriesValues.size(); ++s) {
    // Series are spread symmetrically about each x: three series with step 5 shift by -5, 0 and +5
    // px.
    const double dodge = (static_cast<double>(s) - static_cast<double>(seriesValues.size() - 1) / 2) * dodgeStep;
    std::vector<Point> points;
    for (const ConfigurationSummary& summary : summaries) {
      const StudyConfiguration& configuration = study.configurations.at(summary.configuration);
      if (twoSettings && ValueOf(configuration, 1) != seriesValues[s]) continue;
      const auto first = std::find(firstValues.begin(), firstValues.end(), ValueOf(configuration, 0));
      // The value is always found, since firstValues was collected from the same configurations.
      const double x = axis.positions[static_cast<std::size_t>(first - firstValues.begin())] + dodge;
      // A summary with no runs becomes a gap in the line rather than a point.
      points.push_back({x, summary.runs > 0 ? &summary : nullptr});
    }
    DrawSeries(svg, std::move(points), s, rates);
  }
  if (twoSettings) Legend(svg, study.variedKeys[1], seriesValues, plotWidth);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gep::lab
