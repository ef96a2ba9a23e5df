// The window's pace, on a clock the test drives: frames released on a steady schedule.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using dt::app::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;

struct PaceCase {
  const char* name;
  int fps;
  /// How long each frame's own work takes, and how late each wake-up from the wait comes.
  std::vector<microseconds> work;
  microseconds lateWake;
  /// Where each frame after the first is released, from the first frame's end: so many periods
  /// of the rate, and so much more.
  std::vector<std::pair<int, microseconds>> released;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, ReleasesFramesOnItsSchedule) {
  const PaceCase& c = GetParam();
  FramePacer pacer(c.fps);
  const Clock::time_point origin{};
  Clock::time_point now = origin + microseconds(1000);
  const Clock::time_point first = pacer.release(now);
  EXPECT_EQ(first, now) << "the first frame waits for nothing";
  now = first;
  ASSERT_EQ(c.work.size(), c.released.size());
  for (std::size_t i = 0; i < c.work.size(); ++i) {
    now += c.work[i];
    const Clock::time_point until = pacer.release(now);
    EXPECT_GE(until, now) << "frame " << i + 2 << ": never released before it ends";
    const auto [periods, extra] = c.released[i];
    const double want =
        c.fps > 0 ? periods * 1e9 / c.fps + extra.count() * 1e3 : extra.count() * 1e3;
    const auto have = std::chrono::duration_cast<std::chrono::nanoseconds>(until - first).count();
    EXPECT_NEAR(static_cast<double>(have), want, 10) << "frame " << i + 2;
    now = std::max(now, until) + c.lateWake;
  }
}

constexpr microseconds ms(int n) { return microseconds(n * 1000); }

INSTANTIATE_TEST_SUITE_P(
    Paces, FramePacerTest,
    ::testing::Values(
        // Quick frames wait for the period: 60 a second whatever the machine could do.
        PaceCase{"QuickFramesAtSixty", 60, {ms(2), ms(3), ms(1)}, {}, {{1, {}}, {2, {}}, {3, {}}}},
        // Sleeps that wake late do not push the schedule back.
        PaceCase{"LateWakeUpsAreNotCarried",
                 60,
                 {ms(2), ms(2), ms(2), ms(2)},
                 microseconds(400),
                 {{1, {}}, {2, {}}, {3, {}}, {4, {}}}},
        // A frame that overruns is let through at once; the schedule starts again from it and
        // the frames after it are not hurried to catch up.
        PaceCase{"AnOverrunRestartsTheSchedule",
                 60,
                 {ms(2), ms(40), ms(2)},
                 {},
                 {{1, {}}, {1, ms(40)}, {2, ms(40)}}},
        // Thirty a second: twice the period.
        PaceCase{"Thirty", 30, {ms(5), ms(5)}, {}, {{1, {}}, {2, {}}}},
        // No limit: every frame goes as soon as it ends.
        PaceCase{"Unlimited", 0, {ms(2), ms(3)}, {}, {{0, ms(2)}, {0, ms(5)}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FramePacer, ANegativeRateSetsNoLimit) {
  FramePacer pacer(-5);
  EXPECT_EQ(pacer.fps(), 0);
  const Clock::time_point t = Clock::time_point{} + microseconds(7);
  pacer.release(t);
  EXPECT_EQ(pacer.release(t), t);
}

}  // namespace
