// The clocks: waits, delayed calls and delayed destruction end on the frame they are due at any
// steady frame rate, an hour of play does not drift, a month-old clock still keeps waits to the
// frame, and a frame of any length ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core_probe.h"
#include "platform/registry.h"

namespace dt::core_test {
namespace {

/// Rings once a wait is over, by whichever of the engine's three timers it was asked of.
class Bell : public Component {
 public:
  int rings = 0;
  void ring() { ++rings; }
  Routine after(float seconds) {
    co_await wait(seconds);
    ring();
  }
  Routine every(float seconds) {
    while (true) {
      co_await wait(seconds);
      ring();
    }
  }
};

const Registration<Bell> bellRegistration("CoreBell", [](TypeBuilder<Bell>& t) {
  t.field("rings", &Bell::rings).operation("ring", &Bell::ring);
});

enum class Timer { RoutineWait, DelayedCall, DelayedDestroy };

const char* nameOf(Timer t) {
  switch (t) {
    case Timer::RoutineWait:
      return "routine wait";
    case Timer::DelayedCall:
      return "delayed call";
    case Timer::DelayedDestroy:
      return "delayed destruction";
  }
  return "?";
}

constexpr Timer kTimers[] = {Timer::RoutineWait, Timer::DelayedCall, Timer::DelayedDestroy};

struct Due {
  float seconds;
  int fps;
  std::uint64_t frame;  // after the one the wait began in: ceil(seconds * fps - 1e-6)
};

// Waits the game uses (a tenth, the patrol pause, a strike's wind-up, the kill award, a long
// follower delay) at the frame rates players have.
constexpr Due kDue[] = {
    {0.1f, 20, 2},    {0.1f, 30, 3},    {0.1f, 60, 6},    {0.1f, 144, 15},   {0.3f, 20, 6},
    {0.3f, 30, 9},    {0.3f, 60, 18},   {0.3f, 144, 44},  {0.35f, 20, 7},    {0.35f, 30, 11},
    {0.35f, 60, 21},  {0.35f, 144, 51}, {1.0f, 20, 20},   {1.0f, 30, 30},    {1.0f, 60, 60},
    {1.0f, 144, 144}, {26.0f, 20, 520}, {26.0f, 30, 780}, {26.0f, 60, 1560}, {26.0f, 144, 3744},
};

class ExactClocks : public CoreTest {
 protected:
  /// Starts `timer` for `seconds` between two frames and runs frames of `frameSeconds` until it
  /// has gone off: the number of frames it took (0 when it had not after twice the expected).
  std::uint64_t framesUntilDone(Timer timer, float seconds, double frameSeconds,
                                std::uint64_t expected) {
    Entity& e = world->createEntity("bell");
    Bell& bell = *e.add<Bell>();
    world->frame(frameSeconds);  // the bell's first frame
    switch (timer) {
      case Timer::RoutineWait:
        bell.startRoutine(bell.after(seconds));
        break;
      case Timer::DelayedCall:
        bell.invoke("ring", seconds);
        break;
      case Timer::DelayedDestroy:
        world->destroy(e, seconds);
        break;
    }
    // A destroyed entity is freed at the end of its frame: ask the world, never the entity.
    auto done = [&] {
      return timer == Timer::DelayedDestroy ? world->findIncludingInactive("bell") == nullptr
                                            : bell.rings > 0;
    };
    for (std::uint64_t n = 1; n <= 2 * expected; ++n) {
      world->frame(frameSeconds);
      if (done()) {
        if (timer != Timer::DelayedDestroy) world->destroy(e);
        world->frame(0);
        return n;
      }
    }
    return 0;
  }

  /// Every case of kDue, for every timer, at frame times given in double and in float.
  void expectEveryWaitOnItsFrame() {
    for (const Due& d : kDue) {
      for (Timer timer : kTimers) {
        for (bool asFloat : {false, true}) {
          const double frame =
              asFloat ? static_cast<double>(1.0f / static_cast<float>(d.fps)) : 1.0 / d.fps;
          SCOPED_TRACE(::testing::Message()
                       << nameOf(timer) << " of " << d.seconds << " s at " << d.fps
                       << " fps, frame time as " << (asFloat ? "float" : "double"));
          EXPECT_EQ(framesUntilDone(timer, d.seconds, frame, d.frame), d.frame);
        }
      }
    }
  }

  /// Runs frames of the longest length until the game time is at least `seconds`.
  void runClockTo(double seconds) {
    while (world->time().exactGameTime < seconds) world->frame(kLongestScaledFrame);
  }

  int stepsIn(const std::vector<std::string>& calls) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), "P.onPhysicsStep"));
  }
};

TEST_F(ExactClocks, WaitsEndOnTheFrameTheyAreDueAtEverySteadyFrameRate) {
  expectEveryWaitOnItsFrame();
}

TEST_F(ExactClocks, AnHourOfPlayAtSixtyFramesASecondDriftsByLessThanAMillisecond) {
  for (bool asFloat : {false, true}) {
    SCOPED_TRACE(asFloat ? "frame time as float" : "frame time as double");
    world = std::make_unique<World>();
    world->setFixedDeltaTime(1000);
    Bell& bell = *world->createEntity("bell").add<Bell>();
    bell.startRoutine(bell.every(0.1f));
    const double frame = asFloat ? static_cast<double>(1.0f / 60.0f) : 1.0 / 60.0;
    for (int i = 0; i < 216000; ++i) world->frame(frame);
    const Clock& c = world->time();
    EXPECT_EQ(c.frameCount, 216000u);
    EXPECT_NEAR(c.exactGameTime, 3600, 1e-3);
    EXPECT_NEAR(c.exactUnscaledTime, 3600, 1e-3);
    EXPECT_NEAR(c.exactLevelTime, 3600, 1e-3);
    // The floats components read are the exact clocks rounded: within their own resolution.
    EXPECT_NEAR(c.gameTime, 3600, 1e-3);
    EXPECT_NEAR(c.unscaledTime, 3600, 1e-3);
    EXPECT_NEAR(c.levelTime, 3600, 1e-3);
    // A tenth of a second is six frames every time: ten rings a second, none lost to rounding.
    EXPECT_EQ(bell.rings, 36000);
  }
}

TEST_F(ExactClocks, AfterThirtyDaysWaitsDelayedCallsAndDestructionStillEndToTheFrame) {
  constexpr double kThirtyDays = 30 * 24 * 3600.0;
  runClockTo(kThirtyDays);
  ASSERT_GE(world->time().exactGameTime, kThirtyDays);
  // The float the game reads has come along (its resolution is a quarter second by now); it has
  // not stood still at 2^19 s.
  EXPECT_NEAR(world->time().gameTime, world->time().exactGameTime, 0.25);
  expectEveryWaitOnItsFrame();
  // A new scene's level time starts again from zero, exactly.
  writeScene("later", R"({"entities": [{"name": "a"}]})");
  ASSERT_TRUE(world->loadSceneNow("later"));
  world->frame(1.0 / 60);
  EXPECT_DOUBLE_EQ(world->time().exactLevelTime, 1.0 / 60);
}

TEST_F(ExactClocks, AFrameOfAnyLengthEndsAndMovesTheGameOnByAtMostTheLongestFrame) {
  struct Case {
    double frameSeconds;
    float timeScale;
    double scaledAdvance;
    int physicsSteps;  // at the default fixed step of 0.02 s
  };
  const Case cases[] = {
      {525000, 1, kLongestScaledFrame, 25},  // a script's `dt 525000`
      {0.3, 2, kLongestScaledFrame, 25},     // the limit holds for scaled time
      {0.5, 1, 0.5, 25},
      {0.1, 1, 0.1, 5},
      {0.3, 0, 0, 0},
      {std::numeric_limits<double>::infinity(), 1, 0, 0},  // no length at all: no time passes
      {std::numeric_limits<double>::quiet_NaN(), 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frameSeconds << " s at scale " << c.timeScale);
    world = std::make_unique<World>();
    probe("P");
    world->frame(0);
    world->setTimeScale(c.timeScale);
    take();
    const double before = world->time().exactGameTime;
    world->frame(c.frameSeconds);
    EXPECT_DOUBLE_EQ(world->time().exactGameTime - before, c.scaledAdvance);
    EXPECT_FLOAT_EQ(world->time().deltaTime, static_cast<float>(c.scaledAdvance));
    EXPECT_EQ(stepsIn(take()), c.physicsSteps);
  }
}

TEST_F(ExactClocks, AFrameRunsAtMostItsShareOfPhysicsStepsAndCarriesNoDebtToTheNext) {
  world = std::make_unique<World>();
  probe("P");
  world->setFixedDeltaTime(0.001f);
  world->frame(0);
  take();
  world->frame(0.5);  // 500 steps' worth
  EXPECT_EQ(stepsIn(take()), kMostFixedStepsPerFrame);
  world->frame(0.005);  // five steps' worth, and nothing owed from before
  EXPECT_EQ(stepsIn(take()), 5);
  world->frame(0.5);
  int warnings = 0;
  for (const std::string& line : logged(log::Level::Warning)) {
    warnings += line.find("physics steps") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(warnings, 1) << "said once, not every frame";
}

}  // namespace
}  // namespace dt::core_test
