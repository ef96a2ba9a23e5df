// Operations called by name after a delay of scaled time (Component::invoke).
#include <gtest/gtest.h>

#include <algorithm>

#include "core_probe.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DelayedCalls : public CoreTest {
 protected:
  /// Only the operation calls of the journal, dropping the frame handlers.
  std::vector<std::string> takeCalls() {
    // Handlers are journalled as "A.onFrame" and operations as "A.ping", so ".on" tells them
    // apart.
    std::vector<std::string> out;
    for (std::string& line : take()) {
      if (line.find(".on") == std::string::npos) out.push_back(std::move(line));
    }
    return out;
  }
};

TEST_F(DelayedCalls, RunOnceTheirScaledDelayHasPassedNeverEarlier) {
  struct Case {
    float timeScale;
    float delay;
    int frame;  // the frame of 0.25 s in which the call runs
  };
  // A frame adds 0.25 s times the scale. At scale 0.5 that is 0.125 s, so a delay of 0.5 needs
  // four frames; a delay of 0.3 at scale 1 is missed at 0.25 and runs at 0.5. Zero delay still
  // waits for the next frame.
  const Case cases[] = {{1, 0.5f, 2},  {1, 0.3f, 2}, {0.5f, 0.5f, 4},
                        {2, 1.0f, 2},  {1, 0, 1},    {1, 0.25f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << ", delay " << c.delay);
    // A new world for each row, so no clock, time scale or pending call carries over.
    world = std::make_unique<World>();
    Probe& p = probe("A");
    world->frame(0);
    world->setTimeScale(c.timeScale);
    p.invoke("ping", c.delay);
    take();
    int ranIn = 0;
    for (int f = 1; f <= 8 && ranIn == 0; ++f) {
      world->frame(0.25f);
      if (!takeCalls().empty()) ranIn = f;
    }
    EXPECT_EQ(ranIn, c.frame);
    EXPECT_EQ(p.hits, 1);
  }
}

TEST_F(DelayedCalls, StandStillWhilePaused) {
  Probe& p = probe("A");
  p.invoke("ping", 0.1f);
  world->setTimeScale(0);
  // Two seconds of real time, twenty times the delay, yet none of it counts at scale 0.
  frames(20, 0.1f);
  EXPECT_EQ(p.hits, 0);
  world->setTimeScale(1);
  world->frame(0.1f);
  EXPECT_EQ(p.hits, 1);
}

TEST_F(DelayedCalls, SeveralPendingCallsAllRunEarliestFirstTiesInSchedulingOrder) {
  Probe& a = probe("A");
  Probe& b = probe("B");
  a.invoke("ping", 0.5f);
  b.invoke("ping", 0.25f);
  a.invoke("add", 0.25f);
  a.invoke("ping", 0.5f);  // the same call again: both run
  b.invoke("add", 0.5f);
  a.invoke("ping", 0.75f);
  // One long frame makes five calls due together. Those set for 0.25 s come first, then the three
  // for 0.5 s, each group in the order of the invoke calls. The one for 0.75 s waits for the
  // second frame.
  world->frame(0.5f);
  EXPECT_THAT(takeCalls(), ElementsAre("B.ping", "A.add0", "A.ping", "A.ping", "B.add0"));
  world->frame(0.5f);
  EXPECT_THAT(takeCalls(), ElementsAre("A.ping"));
  EXPECT_EQ(a.hits, 3);
  EXPECT_EQ(b.hits, 1);
}

TEST_F(DelayedCalls, UnknownOperationIsLoggedAsAnErrorAndNothingIsScheduled) {
  Probe& p = probe("Bomb");
  // The delay is zero, so had anything been scheduled it would run within the frames below.
  p.invoke("explode", 0);
  std::vector<std::string> errors = logged(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bomb"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("explode"), std::string::npos) << errors[0];
  frames(3);
  EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(DelayedCalls, CallsOfADestroyedComponentAreDropped) {
  Probe& killer = probe("Killer");
  Probe& victim = probe("Victim");
  Probe& later = probe("Later");
  world->frame(0.01f);
  victim.invoke("ping", 0);
  later.invoke("ping", 1.0f);
  killer.invoke("ping", 0);
  killer.on["onFrame"] = [&](Probe& self) {
    world->destroy(victim.entity());  // due this frame, but gone before step 6
    world->destroy(later.entity());   // due long after it has been freed
    // Without this the hook would run again next frame and touch entities that have been freed.
    // The probe runs a copy of the hook, so the map may be cleared from inside it.
    self.on.clear();
  };
  take();
  world->frame(0.01f);
  EXPECT_THAT(takeCalls(), ElementsAre("Killer.ping"));
  // Two seconds, well past the one-second call of the freed probe.
  frames(4, 0.5f);
  EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(DelayedCalls, ComponentAlreadyDestroyedSchedulesNothing) {
  Entity& arm = world->createEntity("Arm");
  Probe& onArm = *arm.add<Probe>();
  Entity& hand = world->createEntity("Hand");
  hand.setParent(&arm);
  Probe& onHand = *hand.add<Probe>();
  // The hand is torn down before the arm: by the time the arm hears of it the hand is gone.
  onArm.on["onDestroyed"] = [&](Probe&) { onHand.invoke("ping", 0); };
  world->destroy(arm);
  // The arm is marked destroyed but not freed until the frame below, so the reference is still
  // valid here.
  onArm.invoke("ping", 0);
  world->frame(0.01f);
  frames(2);
  EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(DelayedCalls, RunWhateverTheStateOfTheirComponent) {
  Probe& disabled = probe("Disabled");
  Probe& inactive = probe("Inactive");
  disabled.invoke("ping", 0.1f);
  inactive.invoke("ping", 0.1f);
  disabled.setEnabled(false);
  inactive.entity().setActive(false);
  // Neither a disabled component nor an inactive entity holds back a call that was already
  // scheduled.
  world->frame(0.2f);
  EXPECT_THAT(takeCalls(), ElementsAre("Disabled.ping", "Inactive.ping"));
}

TEST_F(DelayedCalls, ZeroSecondCallFromADelayedCallRunsNextFrameFromAHandlerTheSameFrame) {
  Probe& p = probe("A");
  world->frame(0.01f);
  // Delayed calls run between onFrame and onLateFrame. A call scheduled by onFrame is therefore
  // still in time for the same frame, while one scheduled during the delayed calls waits for the
  // next. An operation that reschedules itself with no delay thus runs once a frame instead of
  // looping within one.
  p.on["ping"] = [](Probe& self) { self.invoke("add", 0); };
  p.on["onFrame"] = [](Probe& self) {
    self.invoke("ping", 0);
    self.on.erase("onFrame");
  };
  take();
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onFrame", "A.ping", "A.onLateFrame"));
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onFrame", "A.add0", "A.onLateFrame"));
}

TEST_F(DelayedCalls, FaultyCallIsLoggedAndTheOthersRun) {
  Probe& a = probe("A");
  Probe& b = probe("B");
  // The probe journals the call before it throws, so "A.ping" is expected below although it
  // failed.
  a.failIn = "ping";
  a.invoke("ping", 0.1f);
  b.invoke("ping", 0.1f);
  world->frame(0.2f);
  EXPECT_THAT(takeCalls(), ElementsAre("A.ping", "B.ping"));
  std::vector<std::string> warnings = logged(log::Level::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("A"), std::string::npos);
  EXPECT_NE(warnings[0].find("ping"), std::string::npos);
}

TEST_F(DelayedCalls, SceneLoadDropsEveryPendingCallKeptEntitiesToo) {
  writeScene("empty", R"({"entities": []})");
  Probe& keeper = probe("Keeper");
  world->keepOnLoad(keeper.entity());
  keeper.invoke("ping", 0.5f);
  // One call is due at once and one later; the load comes before any frame could run either.
  keeper.invoke("ping", 0);
  ASSERT_TRUE(world->loadSceneNow("empty"));
  EXPECT_EQ(world->find("Keeper"), &keeper.entity());
  frames(4, 0.5f);
  EXPECT_THAT(takeCalls(), IsEmpty());
  EXPECT_EQ(keeper.hits, 0);
  // A call scheduled after the load runs as usual.
  keeper.invoke("ping", 0.25f);
  world->frame(0.5f);
  EXPECT_EQ(keeper.hits, 1);
}

}  // namespace
}  // namespace dt::core_test
