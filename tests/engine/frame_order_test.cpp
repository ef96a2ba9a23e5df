// The order of one frame, the fixed steps and the clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core_probe.h"
#include "engine/world_impl.h"
#include "engine/world_system.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;

class RecordingSystem final : public WorldSystem {
 public:
  void afterInput(World&) override { note("system.afterInput"); }
  void fixedStep(World&, float seconds) override {
    note("system.fixedStep " + std::to_string(seconds));
  }
  void afterLateFrame(World&) override { note("system.afterLateFrame"); }
};

using FrameOrder = CoreTest;

TEST_F(FrameOrder, StepsRunInOrderThenDestructionThenTheRequestedSceneLoad) {
  writeScene("next", R"({"entities": [{"name": "N", "components": [{"type": "CoreProbe"}]}]})");
  world->setFixedDeltaTime(0.02f);
  Probe& a = probe("A");
  Probe& b = probe("B");
  addSystem(*world, std::make_unique<RecordingSystem>());
  world->frame(0.02f);  // A and B have their first frame behind them

  probe("C");  // activated since the last frame
  a.startRoutine(frameTicker(a.entity(), "routine", 1));
  // The delay is shorter than the 0.02 s frame that follows, so the call falls due within it.
  a.invoke("ping", 0.01f);
  // Both requests are made in the middle of the late pass. B comes after A in that pass but gets
  // no onLateFrame once destroyed, while its onDeactivated and onDestroyed wait until the system's
  // afterLateFrame. The scene load waits longer still, until B is gone.
  a.on["onLateFrame"] = [&](Probe&) {
    world->destroy(b.entity());
    world->loadScene("next");
  };
  // Drops the lines of the set-up and the earlier frame, C's creation and activation among them,
  // so the list below starts with the frame under test.
  take();

  // C gets no onPhysicsStep here although a fixed step runs: its first frame comes after the
  // steps, and a component joins them from the next frame on.
  world->frame(0.02f);
  const std::string step = "system.fixedStep " + std::to_string(0.02f);
  EXPECT_THAT(take(), ElementsAre("system.afterInput",                        // 1
                                  "A.onPhysicsStep", "B.onPhysicsStep", step, // 2
                                  "C.onFirstFrame",                           // 3
                                  "A.onFrame", "B.onFrame", "C.onFrame",      // 4
                                  "A.routine",                                // 5
                                  "A.ping",                                   // 6
                                  "A.onLateFrame", "C.onLateFrame",           // 7
                                  "system.afterLateFrame",
                                  "B.onDeactivated", "B.onDestroyed",         // destruction
                                  "A.onDeactivated", "A.onDestroyed",         // scene load
                                  "C.onDeactivated", "C.onDestroyed",
                                  "N.onCreated", "N.onActivated"));
  EXPECT_EQ(world->sceneName(), "next");

  // The system's step runs, but N has no physics line for the same reason as C before: its first
  // frame is still ahead when the step is taken.
  world->frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("system.afterInput", step, "N.onFirstFrame", "N.onFrame",
                                  "N.onLateFrame", "system.afterLateFrame"));
}

// Has a late handler and nothing else: the frame passes stop calling its other handlers.
class LateOnly final : public Component {
 public:
  void onLateFrame() override { note(entity().name() + ".onLateFrame"); }
};
// The type has no fields or operations to expose, so the builder callback is empty.
const Registration<LateOnly> lateOnlyRegistration("CoreLateOnly", [](TypeBuilder<LateOnly>&) {});

TEST_F(FrameOrder, ComponentsWithoutAHandlerLeaveItsPassAndTheOthersKeepSceneOrder) {
  world->setFixedDeltaTime(0.02f);
  probe("A");
  Entity& late = world->createEntity("L");
  late.add<LateOnly>();
  Entity& gone = world->createEntity("G");
  gone.add<LateOnly>();
  probe("B");
  world->frame(0.02f);
  world->frame(0.02f);  // by now the passes have dropped what L and G leave as they are
  // L and G both sit between A and B in scene order. Taking G out and then adding C makes the
  // passes cope with a removal and a late arrival at once.
  world->destroy(gone);
  world->frame(0.02f);  // G is freed at the end of this frame
  probe("C");
  take();

  // L keeps its place between A and B in the late pass and appears in no other. C has not had its
  // first frame when the fixed step runs, so it is missing from the physics lines.
  world->frame(0.02f);
  EXPECT_THAT(take(), ElementsAre("A.onPhysicsStep", "B.onPhysicsStep", "C.onFirstFrame",
                                  "A.onFrame", "B.onFrame", "C.onFrame", "A.onLateFrame",
                                  "L.onLateFrame", "B.onLateFrame", "C.onLateFrame"));
}

// Switched-off components leave the passes while they wait, and come back at their place in
// scene order: enabled by a handler of the same pass, one after the enabler runs in that pass,
// one before it from the next frame on.
TEST_F(FrameOrder, ComponentsSwitchedOnAgainRunAtTheirPlaceInSceneOrder) {
  // The enabler C stands between the other two in scene order, so one frame covers both cases: A's
  // place has already gone by when C runs, D's is still to come.
  Probe& a = probe("A");
  Probe& c = probe("C");
  Probe& d = probe("D");
  world->frame(0.01f);
  a.setEnabled(false);
  d.setEnabled(false);
  world->frame(0.01f);
  world->frame(0.01f);  // A and D have been passed over, off, since
  c.on["onFrame"] = [&](Probe& self) {
    a.setEnabled(true);
    d.setEnabled(true);
    self.on.erase("onFrame");
  };
  // take() returns the lines of every handler, so those of the other passes are filtered out to
  // leave the order of the onFrame pass alone.
  auto framesOnly = [&] {
    std::vector<std::string> calls;
    for (const std::string& line : take()) {
      if (line.ends_with(".onFrame")) calls.push_back(line);
    }
    return calls;
  };
  // Called for its effect: it empties the log before the frame that matters.
  framesOnly();
  world->frame(0.01f);
  EXPECT_THAT(framesOnly(), ElementsAre("C.onFrame", "D.onFrame"));
  world->frame(0.01f);
  EXPECT_THAT(framesOnly(), ElementsAre("A.onFrame", "C.onFrame", "D.onFrame"));
}

TEST_F(FrameOrder, FirstFramesFollowSceneOrderNotActivationOrder) {
  Probe& x = inertProbe("X");
  probe("Y");
  Probe& z = inertProbe("Z");
  // Z is activated before X, the reverse of their scene order. The creation lines follow the
  // activations (Y, Z, X), whereas the frame below has to go back to X, Y, Z.
  z.entity().setActive(true);
  x.entity().setActive(true);
  EXPECT_THAT(take(), ElementsAre("Y.onCreated", "Y.onActivated", "Z.onCreated", "Z.onActivated",
                                  "X.onCreated", "X.onActivated"));

  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("X.onFirstFrame", "Y.onFirstFrame", "Z.onFirstFrame",
                                  "X.onFrame", "Y.onFrame", "Z.onFrame",
                                  "X.onLateFrame", "Y.onLateFrame", "Z.onLateFrame"));
}

TEST_F(FrameOrder, ComponentsAddedLaterRunAfterEarlierOnesOfOtherEntities) {
  Probe& first = probe("P");
  probe("Q");
  // This second probe sits on P but is added after Q. Both probes on P note "P.onFrame", so the
  // hook's extra line is what shows which of them ran last.
  Probe& second = *first.entity().add<Probe>();
  second.on["onFrame"] = [](Probe&) { note("second"); };
  world->frame(0.01f);
  take();
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("P.onFrame", "Q.onFrame", "P.onFrame", "second", "P.onLateFrame",
                                  "Q.onLateFrame", "P.onLateFrame"));
}

TEST_F(FrameOrder, PhysicsStepsBeginOnlyAfterTheFirstFrameCall) {
  world->setFixedDeltaTime(0.02f);
  probe("P");
  world->frame(0.05f);  // two whole fixed steps, but P has not had its first frame yet
  EXPECT_THAT(take(), ElementsAre("P.onCreated", "P.onActivated", "P.onFirstFrame", "P.onFrame",
                                  "P.onLateFrame"));
  // The time of the first frame's two steps was used up even though P took no part: 0.05 - 2 x
  // 0.02 leaves 0.01. Had it been kept for P, 0.07 s would give three steps here instead of one.
  world->frame(0.02f);  // 0.03 s accumulated: one step, with 0.01 s carried on
  EXPECT_THAT(take(), ElementsAre("P.onPhysicsStep", "P.onFrame", "P.onLateFrame"));
}

// ---- fixed steps -------------------------------------------------------------------------------

TEST_F(FrameOrder, OneFixedStepPerWholeStepOfScaledTime) {
  struct Case {
    float timeScale;
    float frameSeconds;
    int frames;
    int steps;
  };
  // Binary fractions, so that accumulated time is exact.
  const Case cases[] = {
      {1, 0.25f, 4, 4},  {1, 0.125f, 4, 2}, {1, 0.5f, 1, 2}, {0.5f, 0.25f, 4, 2},
      {2, 0.125f, 4, 4}, {0, 0.5f, 4, 0},   {1, 0.1f, 2, 0},  {1, 0.1f, 3, 1},
  };
  // Steps are the whole multiples of 0.25 s in the scaled total. At scale 0.5, four frames of 0.25
  // s add up to 0.5 s, which is two steps. Three frames of 0.1 s give 0.3 s, one step, far enough
  // from 0.25 for rounding not to matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << ", " << c.frames << " x "
                                      << c.frameSeconds << " s");
    // A new world per case keeps time left over from one case out of the next. The recording
    // system and the fixed step belong to the world, so they are set up again too.
    world = std::make_unique<World>();
    addSystem(*world, std::make_unique<RecordingSystem>());
    world->setFixedDeltaTime(0.25f);
    probe("P");
    // Without this frame P would still be waiting for its first frame and would miss the steps of
    // the first counted frame. Zero seconds adds nothing to the accumulated time.
    world->frame(0);  // first frame, no time
    world->setTimeScale(c.timeScale);
    take();
    frames(c.frames, c.frameSeconds);
    std::vector<std::string> calls = take();
    auto count = [&](const std::string& line) {
      return std::count(calls.begin(), calls.end(), line);
    };
    EXPECT_EQ(count("P.onPhysicsStep"), c.steps);
    EXPECT_EQ(count("system.fixedStep " + std::to_string(0.25f)), c.steps);
    // Frame handlers follow the number of frames, not the scaled time, so at scale 0 they run four
    // times with no step taken.
    EXPECT_EQ(count("P.onFrame"), c.frames);
  }
}

TEST_F(FrameOrder, DefaultFixedStepIsTwoHundredthsOfASecond) {
  // Replaces the fixture's world so that the value read is the one a new World starts with.
  world = std::make_unique<World>();
  EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, 0.02f);
  probe("P");
  world->frame(0);
  take();
  // 0.05 s holds two steps of 0.02 s with 0.01 s to spare, which keeps the count clear of a
  // rounding edge.
  frames(5, 0.01f);
  std::vector<std::string> calls = take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "P.onPhysicsStep"), 2);
}

TEST_F(FrameOrder, NonPositiveFixedStepIsRefusedWithAWarning) {
  // A value other than the default, so the checks below can tell keeping the last good step from
  // falling back to 0.02.
  world->setFixedDeltaTime(0.05f);
  // NaN compares false with everything, so a plain "not above zero" test and a "zero or below"
  // test treat it differently; it has to be refused like the others.
  for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    log::clear();
    world->setFixedDeltaTime(bad);
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, 0.05f);
    EXPECT_EQ(logged(log::Level::Warning).size(), 1u);
  }
}

TEST_F(FrameOrder, DeltaTimeReadsTheFixedStepInsidePhysicsSteps) {
  world->setFixedDeltaTime(0.02f);
  Probe& p = probe("P");
  world->frame(0);
  std::vector<float> inStep;
  std::vector<float> inFrame;
  // Both hooks read the same deltaTime field, which holds the fixed step during the steps and the
  // scaled frame time afterwards.
  p.on["onPhysicsStep"] = [&](Probe&) { inStep.push_back(world->time().deltaTime); };
  p.on["onFrame"] = [&](Probe&) { inFrame.push_back(world->time().deltaTime); };
  world->setTimeScale(0.5f);
  world->frame(0.1f);  // 0.05 s of scaled time: two steps of 0.02 s
  EXPECT_THAT(inStep, ElementsAre(0.02f, 0.02f));
  // Exact comparison works because halving a float loses nothing: 0.1f * 0.5f is 0.05f.
  EXPECT_THAT(inFrame, ElementsAre(0.05f));
}

// ---- clocks ------------------------------------------------------------------------------------

using Clocks = CoreTest;

TEST_F(Clocks, ScaledClocksFollowTheTimeScaleUnscaledOnesDoNot) {
  world->setTimeScale(0.5f);
  // Three frames at half speed give 3 x 0.05 = 0.15 s of scaled time. The two paused frames below
  // add nothing to that, but they count as frames and bring unscaled time to 0.5 s.
  frames(3, 0.1f);
  world->setTimeScale(0);
  frames(2, 0.1f);
  const Clock& t = world->time();
  EXPECT_FLOAT_EQ(t.deltaTime, 0);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
  EXPECT_FLOAT_EQ(t.gameTime, 0.15f);
  EXPECT_FLOAT_EQ(t.levelTime, 0.15f);
  EXPECT_FLOAT_EQ(t.unscaledTime, 0.5f);
  EXPECT_EQ(t.frameCount, 5u);
  world->setTimeScale(2);
  world->frame(0.1f);
  EXPECT_FLOAT_EQ(world->time().deltaTime, 0.2f);
  EXPECT_FLOAT_EQ(world->time().gameTime, 0.35f);
}

TEST_F(Clocks, LevelTimeRestartsAtASceneLoadGameTimeGoesOn) {
  writeScene("empty", R"({"entities": []})");
  frames(4, 0.25f);
  // loadSceneNow swaps the scene before it returns, so level time is zero without another frame.
  ASSERT_TRUE(world->loadSceneNow("empty"));
  EXPECT_FLOAT_EQ(world->time().levelTime, 0);
  EXPECT_FLOAT_EQ(world->time().gameTime, 1);
  world->frame(0.25f);
  world->loadScene("empty");  // at the end of the next frame
  // The frame's 0.25 s still goes into game time, 1.25 to 1.5, and the load at its end then sets
  // level time back to zero.
  world->frame(0.25f);
  EXPECT_FLOAT_EQ(world->time().levelTime, 0);
  EXPECT_FLOAT_EQ(world->time().gameTime, 1.5f);
  world->frame(0.25f);
  EXPECT_FLOAT_EQ(world->time().levelTime, 0.25f);
}

TEST_F(Clocks, SmoothDeltaTimeIsTheMeanOfTheLastEightScaledFrames) {
  world->setTimeScale(2);
  // Ten frames overrun the window of eight, so the first two must drop out; a mean over all ten
  // would be 0.11.
  for (int i = 1; i <= 10; ++i) world->frame(0.01f * static_cast<float>(i));
  // Scaled frames 0.06 .. 0.20 for frames 3 .. 10.
  EXPECT_NEAR(world->time().smoothDeltaTime, 0.13f, 1e-6f);
  world->setTimeScale(0);
  for (int i = 0; i < 4; ++i) world->frame(0.5f);
  // Four paused frames count as zero: 0.14 .. 0.20 (sum 0.68) over eight.
  EXPECT_NEAR(world->time().smoothDeltaTime, 0.68f / 8, 1e-6f);
}

TEST_F(Clocks, NegativeTimeScaleIsRefusedWithAWarning) {
  world->setTimeScale(0.5f);
  for (float bad : {-1.0f, -0.001f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    log::clear();
    world->setTimeScale(bad);
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.5f);
    // Stops the test here on a missing warning, since the next line indexes the first entry.
    ASSERT_EQ(logged(log::Level::Warning).size(), 1u);
    EXPECT_NE(logged(log::Level::Warning)[0].find("time scale"), std::string::npos);
  }
  // Zero is a valid scale, a pause, so it is taken over without a new warning.
  world->setTimeScale(0);
  EXPECT_FLOAT_EQ(world->time().timeScale, 0);
  EXPECT_EQ(logged(log::Level::Warning).size(), 1u);  // still only the NaN's
}

}  // namespace
}  // namespace dt::core_test
