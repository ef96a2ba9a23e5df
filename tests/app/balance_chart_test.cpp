/*
 * Checks the axis scale chosen for the longest round, the bars drawn on that scale and the text of
 * a progress line. The chart test reads the drawn image back pixel by pixel, and takes its time
 * scale from the same timeAxis that the first test pins down with fixed cases.
 */
#include "app/balance_chart.h"

#include <gtest/gtest.h>

#include "app/progress_bar.h"

namespace dt::app {
namespace {

TEST(TimeAxis, TakesTheSmallestRoundStepThatNeedsAtMostTwelveMarks) {
  struct Case {
    double longest, end, step;
  };
  // At 60 s twelve marks of 5 s still reach; 61 s would need thirteen, so the step becomes 10 and
  // the end rounds up to 70. A longest time of 0 still gets an axis 5 long.
  for (const Case& c : {Case{0, 5, 5}, Case{3, 5, 5}, Case{59, 60, 5}, Case{61, 70, 10},
                        Case{119, 120, 10}, Case{121, 135, 15}, Case{517, 540, 60},
                        Case{600, 600, 60}, Case{601, 660, 60}, Case{1500, 1500, 300}}) {
    const TimeAxis axis = timeAxis(c.longest);
    EXPECT_EQ(axis.end, c.end) << c.longest;
    EXPECT_EQ(axis.step, c.step) << c.longest;
  }
}

bool is(const std::uint8_t* pixel, Rgb colour) {
  return pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2];
}

// How many pixels of row `row`'s band, at the time `seconds`, have the row's colour.
int barPixels(const RgbImage& image, std::size_t row, double seconds, double axisEnd) {
  // These must match the margins and row pitch of the drawn chart, or the wrong column is read.
  // For 36 s of 480 in a 1200 wide image, x is 190 + 73.5, cut to 263; row 1 starts at y 196.
  constexpr int left = 190, right = 30, top = 64, height = 118, gap = 14;
  const int x = left + static_cast<int>(seconds / axisEnd * (image.width - left - right));
  const int y0 = top + static_cast<int>(row) * (height + gap);
  int n = 0;
  for (int y = y0; y < y0 + height; ++y) n += is(image.at(x, y), chartColour(row)) ? 1 : 0;
  return n;
}

TEST(SurvivalChart, DrawsEachGunsRoundsWhereTheirTimesFallTallerWhereMoreFall) {
  // Times at the middle of 8 s bins (480 s over 60 bars); the percentile lines kept elsewhere.
  const std::vector<ChartRow> rows = {
      {"pistol", {36, 36, 36, 92}, 200, 210, 220},
      {"sniper", {300, 300, 452, 452, 452, 452}, 100, 110, 120},
  };
  const RgbImage image = drawSurvivalChart(rows, "two guns", std::nullopt);
  EXPECT_EQ(image.width, 1200);
  EXPECT_EQ(image.height, 64 + 2 * (118 + 14) + 62);
  const double end = timeAxis(452).end;
  ASSERT_EQ(end, 480);
  EXPECT_GT(barPixels(image, 0, 92, end), 0);
  EXPECT_GT(barPixels(image, 0, 36, end), barPixels(image, 0, 92, end)) << "3 rounds over 1";
  EXPECT_EQ(barPixels(image, 0, 300, end), 0) << "no pistol round lasted 300 s";
  EXPECT_GT(barPixels(image, 1, 300, end), 0);
  EXPECT_GT(barPixels(image, 1, 452, end), barPixels(image, 1, 300, end)) << "4 rounds over 2";
  EXPECT_EQ(barPixels(image, 1, 36, end), 0);
}

TEST(ProgressBar, FillsWithTheWorkDoneAndTellsTheRate) {
  EXPECT_EQ(ProgressBar::text(0, 40, "rounds", 0), "[..............................]  0/40 rounds");
  // A quarter of 30 cells is 7.5, drawn as 7. The rate is 10 / 4; with no time elapsed it is left
  // out.
  EXPECT_EQ(ProgressBar::text(10, 40, "rounds", 4),
            "[#######.......................]  10/40 rounds  2.5 a second");
  EXPECT_EQ(ProgressBar::text(40, 40, "rounds", 8),
            "[##############################]  40/40 rounds  5.0 a second");
}

}  // namespace
}  // namespace dt::app
