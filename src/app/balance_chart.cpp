/*
 * Draws one histogram of survival times per row into an RGB image, with percentile lines and a
 * shared time axis. The longest time across all rows fixes the axis, and the fullest bin across
 * all rows fixes the bar scale, so both must be known before any bar is drawn. Painting goes from
 * back to front: background, grid, bars, percentile marks, then text. Without a font the chart is
 * still drawn, only unlabelled.
 */
#include "app/balance_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dt::app {

namespace {

constexpr int kWidth = 1200;
constexpr int kLeft = 190;  // the guns' names and percentiles
constexpr int kRight = 30;
constexpr int kTop = 64;  // the title
constexpr int kRowHeight = 118;
constexpr int kRowGap = 14;
constexpr int kBottom = 62;  // the axis' figures and name
constexpr int kBins = 60;

constexpr Rgb kBackground = {250, 249, 246};
constexpr Rgb kInk = {40, 40, 46};
constexpr Rgb kGrid = {222, 220, 214};
constexpr Rgb kMarks = {25, 25, 30};
constexpr Rgb kColours[] = {
    {214, 96, 77}, {67, 147, 195}, {110, 170, 80}, {230, 160, 40}, {150, 100, 180}};

// Paints columns x0 up to but not including x1, and rows likewise, clipped to the image; an empty
// or reversed range paints nothing.
void fill(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour) {
  for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
      blendPixel(image, x, y, colour, 1);
    }
  }
}

std::string whole(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

}  // namespace

// Colours repeat after the fifth, so row 5 looks like row 0.
Rgb chartColour(std::size_t row) { return kColours[row % std::size(kColours)]; }

TimeAxis timeAxis(double longest) {
  // Takes the smallest step that covers the longest time in at most 12 intervals. For 130 seconds,
  // 5 needs 26 and 10 needs 13, but 15 needs 9, giving an axis to 135. A longest time of 0 still
  // yields an end of 5, so later divisions by the end are sound.
  for (const double step : {5.0, 10.0, 15.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
    const double end = std::max(step, std::ceil(longest / step) * step);
    if (end / step <= 12) return {end, step};
  }
  // Beyond 7200 seconds the step grows in multiples of 600: 8000 gives a step of 1200 and an end
  // of 8400.
  const double step = std::ceil(longest / 12 / 600) * 600;
  return {std::max(step, std::ceil(longest / step) * step), step};
}

RgbImage drawSurvivalChart(const std::vector<ChartRow>& rows, const std::string& title,
                           const std::optional<ChartFont>& font) {
  const int rowsHeight = static_cast<int>(rows.size()) * (kRowHeight + kRowGap);
  RgbImage image{kWidth, kTop + rowsHeight + kBottom, {}};
  // Three bytes per pixel; the cast makes the multiplication run in size_t rather than int.
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  fill(image, 0, 0, image.width, image.height, kBackground);

  double longest = 0;
  for (const ChartRow& r : rows) {
    for (double s : r.seconds) longest = std::max(longest, s);
  }
  const TimeAxis axis = timeAxis(longest);
  const int plotWidth = kWidth - kLeft - kRight;
  auto xOf = [&](double seconds) {
    // The plot is 980 pixels wide, so 30 seconds on a 60-second axis lands at 190 + 490 = 680.
    return kLeft + static_cast<int>(std::lround(seconds / axis.end * plotWidth));
  };

  // Histograms on one scale, so that the rows' heights compare.
  std::vector<std::vector<int>> counts(rows.size(), std::vector<int>(kBins, 0));
  // Starting at 1 keeps the height division valid when there are no times at all.
  int tallest = 1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (double s : rows[r].seconds) {
      // A time equal to the axis end computes bin 60, which the clamp puts into the last bin, 59.
      const int bin = std::clamp(static_cast<int>(s / axis.end * kBins), 0, kBins - 1);
      tallest = std::max(tallest, ++counts[r][static_cast<std::size_t>(bin)]);
    }
  }

  const int plotBottom = kTop + rowsHeight;
  // The small tolerance keeps the line at the axis end from being lost to rounding.
  for (double t = 0; t <= axis.end + 1e-9; t += axis.step) {
    fill(image, xOf(t), kTop, xOf(t) + 1, plotBottom, kGrid);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int top = kTop + static_cast<int>(r) * (kRowHeight + kRowGap);
    const int base = top + kRowHeight;
    fill(image, kLeft, base, kWidth - kRight, base + 1, kInk);
    for (int b = 0; b < kBins; ++b) {
      // The tallest bar is 110 pixels, leaving 8 free above it; a count of 5 against a tallest of
      // 10 gives 55.
      const int height = counts[r][static_cast<std::size_t>(b)] * (kRowHeight - 8) / tallest;
      const int x0 = kLeft + b * plotWidth / kBins;
      // Multiplying before dividing spreads the leftover pixels over the bins, and the final -1
      // leaves a gap: bin 0 covers 190 to 204 and bin 1 starts at 206.
      const int x1 = kLeft + (b + 1) * plotWidth / kBins - 1;
      fill(image, x0, base - height, x1, base, chartColour(r));
    }
    const ChartRow& row = rows[r];
    for (const double p : {row.p10, row.p90})
      fill(image, xOf(p), top + 4, xOf(p) + 1, base, kMarks);
    // The median is three pixels wide and full height, to stand out from the thinner, shorter p10
    // and p90 lines.
    fill(image, xOf(row.p50) - 1, top, xOf(row.p50) + 2, base, kMarks);
    if (font) {
      font->draw(image, 16, top + 40, row.name, 30, kInk);
      font->draw(image, 16, top + 70, "p50  " + whole(row.p50) + " s", 20, kInk);
      font->draw(image, 16, top + 96, "p10 " + whole(row.p10) + " s,  p90 " + whole(row.p90) + " s",
                 16, kInk);
    }
  }
  if (font) {
    font->draw(image, 16, 40, title, 26, kInk);
    for (double t = 0; t <= axis.end + 1e-9; t += axis.step) {
      const std::string label = whole(t);
      font->draw(image, xOf(t) - font->width(label, 18) / 2, plotBottom + 24, label, 18, kInk);
    }
    const std::string name = "survival time, seconds (bars: rounds; lines: p10, p50, p90)";
    font->draw(image, kLeft + (plotWidth - font->width(name, 18)) / 2, plotBottom + 52, name, 18,
               kInk);
  }
  return image;
}

}  // namespace dt::app
