/*
 * Small formatting helpers for hand-written SVG that keep no state of their own. They cover
 * coordinates at one decimal, XML escaping, tick labels and tick steps, a width estimate for text,
 * and the document preamble. A caller begins each document with SvgStart and uses the others in
 * any order.
 */
#include "lab/console/svg_text.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace gep::lab {

std::string SvgNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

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

std::string TickLabel(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

double NiceStep(double span, int mostIntervals) {
  // A zero, negative, NaN or infinite span has no power of ten to scale from, so it falls back to
  // a step of 1 and the loop below always ends.
  if (!(span > 0) || !std::isfinite(span)) return 1.0;
  // Starting one power below the span tries steps finer than its leading digit. For span 37 and 5
  // intervals, 1, 2, 2.5 and 5 give too many intervals (37/5 = 7.4), so the loop returns 10 (3.7
  // intervals).
  double scale = std::pow(10.0, std::floor(std::log10(span)) - 1);
  for (;; scale *= 10) {
    for (double factor : {1.0, 2.0, 2.5, 5.0}) {
      // The tolerance keeps an exact fit such as 10/2 = 5 from failing through rounding.
      if (span / (factor * scale) <= mostIntervals + 1e-9) return factor * scale;
    }
  }
}

double TextWidth(std::string_view text, double fontSize) { return 0.6 * fontSize * static_cast<double>(text.size()); }

std::string SvgStart(double width, double height) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  return svg.str();
}

}  // namespace gep::lab
