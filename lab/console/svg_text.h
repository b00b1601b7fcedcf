#pragma once
// The pieces of hand-written SVG that the charts share: coordinates, escaped text,
// tick labels and steps, and the start of a document.

#include <string>
#include <string_view>

namespace gep::lab {

// A coordinate with one decimal: fine enough for a screen, short and always the same.
std::string SvgNumber(double value);

// `text` with the characters that XML reserves written as entities.
std::string EscapeXml(std::string_view text);

// A tick label: up to 6 significant digits, no trailing zeros.
std::string TickLabel(double value);

// A step of 1, 2, 2.5 or 5 times a power of ten that divides `span` (positive) into at
// most `mostIntervals` intervals, as large as needed and no larger.
double NiceStep(double span, int mostIntervals);

// The width that `text` takes at `fontSize` in a sans-serif font, at most: every
// character as wide as a wide digit (0.6 em), so that room made with it is room enough.
double TextWidth(std::string_view text, double fontSize);

// The XML declaration, the opening svg element of `width` x `height` and a white background.
std::string SvgStart(double width, double height);

}  // namespace gep::lab
