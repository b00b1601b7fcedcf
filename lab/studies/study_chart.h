#pragma once
// A study's success rates as an SVG chart: the rate against the first varied setting,
// with its 95 % interval as error bars, one line per value of the second varied
// setting. Written directly as SVG text, so the same summaries give the same bytes.

#include <span>
#include <string>

#include "lab/studies/study.h"
#include "lab/studies/study_summary.h"

namespace gep::lab {

// A complete SVG document. The x axis is to scale when every value of the first varied
// setting is a number, and otherwise shows the values equally spaced in the order the
// study file writes them. Configurations without runs have no point. The rate axis ends
// at the first of 1, 2, 5, 10, 20, 50 and 100 % above every interval; many series
// crowd closer together at one x, and a long legend widens and lengthens the drawing.
std::string StudyChartSvg(const Study& study, std::span<const ConfigurationSummary> summaries);

}  // namespace gep::lab
