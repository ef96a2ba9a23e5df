#pragma once
// The balance lab's chart: for each gun a row holding the histogram of its rounds' survival
// times on one shared time axis, with its 10th, 50th and 90th percentiles marked.
#include <optional>
#include <string>
#include <vector>

#include "app/chart_font.h"
#include "engine/png_file.h"

namespace dt::app {

struct ChartRow {
  std::string name;
  std::vector<double> seconds;  ///< survival time of each round
  double p10 = 0, p50 = 0, p90 = 0;
};

/// The chart, 1200 pixels wide. Without a font it is drawn without its words and figures.
RgbImage drawSurvivalChart(const std::vector<ChartRow>& rows, const std::string& title,
                           const std::optional<ChartFont>& font);

/// The axis' end and the step between its marks, in seconds, for times up to `longest`: a step
/// of 5, 10, 15, 20, 30, 60, 120, 300 or 600 s giving at most 12 marks.
struct TimeAxis {
  double end = 0;
  double step = 0;
};
TimeAxis timeAxis(double longest);

/// The colour of row `row`.
Rgb chartColour(std::size_t row);

}  // namespace dt::app
