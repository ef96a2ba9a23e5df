// Routines: waits, nesting, stopping, faults, and what ends them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core_probe.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A wait of zero or less is skipped here, so both notes are then written within the call that
// starts the routine. The tag is taken by value because the coroutine must own its text after the
// first suspension, when the caller's temporary is gone.
Routine child(std::string tag, float seconds) {
  note(tag + " start");
  if (seconds > 0) co_await wait(seconds);
  note(tag + " end");
}

Routine parent(float childSeconds) {
  note("parent start");
  co_await child("child", childSeconds);
  note("parent resumed");
  co_await nextFrame();
  note("parent next");
}

Routine awaitHandle(RoutineHandle other) {
  note("waiting");
  co_await other;
  note("after");
}

// The handle comes in by pointer because it does not exist yet when the body first runs:
// startRoutine returns it after "a" is noted. It is read after the first nextFrame(), by which
// time the caller has assigned it. The pointed-to handle must outlive that frame.
Routine stopsItself(Component& owner, const RoutineHandle* self, bool all) {
  note("a");
  co_await nextFrame();
  if (all) {
    owner.stopAllRoutines();
  } else {
    owner.stopRoutine(*self);
  }
  note("b");  // still runs: the routine ends when it next suspends
  co_await nextFrame();
  note("c");
}

Routine failsAfterAFrame() {
  note("before");
  co_await nextFrame();
  throw std::runtime_error("routine fault");
}

Routine waitsThenLogs(float seconds) {
  co_await wait(seconds);
  note("waited");
}

/// Routines belong to a Tally here, so that the journal holds only what the routines write.
class Routines : public CoreTest {
 protected:
  Routines() : owner(*world->createEntity("Owner").add<Tally>()) {}
  Tally& owner;
};

TEST_F(Routines, StartingOneRunsItToItsFirstWait) {
  RoutineHandle h = owner.startRoutine(child("c", 1));
  EXPECT_TRUE(h);
  EXPECT_THAT(take(), ElementsAre("c start"));
}

// A wait ends in the first frame where the scaled time reaches it, and a frame must pass in any
// case. At scale 0.5 a 0.25 s frame adds 0.125 s, so 0.5 s takes four frames. At scale 1, 0.3 s is
// unmet after 0.25 s and ends in frame 2. Waits of 0 and -1 still take one frame.
TEST_F(Routines, SecondWaitsAreScaledAndLastAtLeastUntilTheNextFrame) {
  struct Case {
    float timeScale;
    float seconds;
    int frame;  // the frame of 0.25 s in which it resumes
  };
  const Case cases[] = {{1, 0.5f, 2}, {1, 0.3f, 2}, {0.5f, 0.5f, 4}, {2, 1.0f, 2},
                        {1, 0, 1},    {1, 0.25f, 1}, {1, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << ", wait " << c.seconds);
    world->setTimeScale(c.timeScale);
    owner.startRoutine(waitsThenLogs(c.seconds));
    // Zero stands for "has not resumed". The limit of 8 frames ends the loop if a wait is lost,
    // and since take() also empties the journal, the next case starts clean.
    int resumedIn = 0;
    for (int f = 1; f <= 8 && resumedIn == 0; ++f) {
      world->frame(0.25f);
      if (!take().empty()) resumedIn = f;
    }
    EXPECT_EQ(resumedIn, c.frame);
  }
}

TEST_F(Routines, ZeroWaitStartedDuringAFrameResumesOnTheNextFrame) {
  Probe& p = probe("Starter");
  world->frame(0.1f);
  p.on["onFrame"] = [&](Probe& self) {
    self.startRoutine(waitsThenLogs(0));
    self.startRoutine(frameTicker(self.entity(), "tick", 1));
    self.on.clear();
  };
  take();
  world->frame(0.1f);
  // The tick seen here was written while startRoutine ran, as frameTicker notes once at its start.
  // The zero wait stays silent although it was started before routines had their turn in this
  // frame.
  EXPECT_THAT(take(), ElementsAre("Starter.onFrame", "Starter.tick", "Starter.onLateFrame"));
  world->frame(0.1f);
  // Routines resume between onFrame and onLateFrame, in the order they were started.
  EXPECT_THAT(take(), ElementsAre("Starter.onFrame", "waited", "Starter.tick",
                                  "Starter.onLateFrame"));
}

TEST_F(Routines, AtTimeScaleZeroSecondWaitsStandStillFrameWaitsGoOn) {
  owner.startRoutine(ticker(owner.entity(), "seconds", 0.1f, 5));
  owner.startRoutine(frameTicker(owner.entity(), "frames", 5));
  take();
  world->setTimeScale(0);
  frames(3, 0.1f);
  EXPECT_THAT(take(), ElementsAre("Owner.frames", "Owner.frames", "Owner.frames"));
  // The 0.1 s wait is still whole after three frames at scale 0, so one frame of 0.1 s is just
  // enough to end it.
  world->setTimeScale(1);
  world->frame(0.1f);
  EXPECT_THAT(take(), ElementsAre("Owner.seconds", "Owner.frames"));
}

TEST_F(Routines, ParentWaitsForItsChildAndResumesInTheFrameTheChildEnds) {
  // The child's 0.5 s take two frames of 0.25 s. The parent goes on in that second frame, and its
  // own nextFrame() then costs it one more.
  owner.startRoutine(parent(0.5f));
  EXPECT_THAT(take(), ElementsAre("parent start", "child start"));
  world->frame(0.25f);
  EXPECT_THAT(take(), IsEmpty());
  world->frame(0.25f);
  EXPECT_THAT(take(), ElementsAre("child end", "parent resumed"));
  world->frame(0.25f);
  EXPECT_THAT(take(), ElementsAre("parent next"));
  frames(3);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Routines, ChildThatNeverWaitsLetsTheParentGoOnAtOnce) {
  owner.startRoutine(parent(0));
  EXPECT_THAT(take(), ElementsAre("parent start", "child start", "child end", "parent resumed"));
  world->frame(0.25f);
  EXPECT_THAT(take(), ElementsAre("parent next"));
}

TEST_F(Routines, AwaitingAHandleWaitsForThatRoutineToEnd) {
  RoutineHandle slow = owner.startRoutine(child("slow", 0.5f));
  owner.startRoutine(awaitHandle(slow));
  EXPECT_THAT(take(), ElementsAre("slow start", "waiting"));
  world->frame(0.25f);
  EXPECT_THAT(take(), IsEmpty());
  world->frame(0.25f);
  EXPECT_THAT(take(), ElementsAre("slow end", "after"));

  // A routine that has ended already is no wait at all.
  owner.startRoutine(awaitHandle(slow));
  EXPECT_THAT(take(), ElementsAre("waiting", "after"));
}

TEST_F(Routines, StoppedChildLetsItsParentGoOnTheNextFrame) {
  RoutineHandle slow = owner.startRoutine(child("slow", 10));
  owner.startRoutine(awaitHandle(slow));
  take();
  // Stopping resumes nobody by itself, hence the empty journal below. The waiter goes on in the
  // next frame, and "slow end" is missing because the child was cut off at its wait.
  owner.stopRoutine(slow);
  EXPECT_THAT(take(), IsEmpty());
  world->frame(0.25f);
  EXPECT_THAT(take(), ElementsAre("after"));
}

TEST_F(Routines, StopRoutineAndStopAllEndOnlyTheirRoutines) {
  Tally& neighbour = *world->createEntity("Neighbour").add<Tally>();
  RoutineHandle a = owner.startRoutine(frameTicker(owner.entity(), "a", 10));
  owner.startRoutine(frameTicker(owner.entity(), "b", 10));
  // This routine belongs to another component on another entity, so a stop that reached too far
  // would silence "n" as well.
  neighbour.startRoutine(frameTicker(neighbour.entity(), "n", 10));
  take();
  owner.stopRoutine(a);
  owner.stopRoutine(a);  // twice is harmless
  world->frame(0.1f);
  EXPECT_THAT(take(), ElementsAre("Owner.b", "Neighbour.n"));
  owner.stopAllRoutines();
  world->frame(0.1f);
  EXPECT_THAT(take(), ElementsAre("Neighbour.n"));
}

TEST_F(Routines, StoppedFromInsideItEndsWhenItNextSuspends) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "stopAllRoutines" : "stopRoutine");
    RoutineHandle self;
    // The first frame resumes the routine, which stops itself and still writes "b". The two frames
    // after it would let "c" through if the stop had been lost.
    self = owner.startRoutine(stopsItself(owner, &self, all));
    world->frame(0.1f);
    world->frame(0.1f);
    world->frame(0.1f);
    EXPECT_THAT(take(), ElementsAre("a", "b"));
  }
}

TEST_F(Routines, FaultIsLoggedWithTheEntityAndEndsOnlyThatRoutine) {
  // The failing routine is started first, so the ticker's line in the same frame shows that the
  // fault did not cut short the turn of those behind it.
  owner.startRoutine(failsAfterAFrame());
  owner.startRoutine(frameTicker(owner.entity(), "tick", 3));
  take();
  world->frame(0.1f);
  EXPECT_THAT(take(), ElementsAre("Owner.tick"));
  std::vector<std::string> warnings = logged(log::Level::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Owner"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("routine"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("routine fault"), std::string::npos) << warnings[0];
  frames(2);
  EXPECT_THAT(take(), ElementsAre("Owner.tick", "Owner.tick"));
  EXPECT_EQ(logged(log::Level::Warning).size(), 1u);
}

TEST_F(Routines, DeactivatingTheEntityStopsThemForGood) {
  owner.startRoutine(frameTicker(owner.entity(), "tick", 10));
  take();
  owner.entity().setActive(false);
  world->frame(0.1f);
  // The entity is made active again before the check, since silence while it is inactive would not
  // prove that the routine is gone.
  owner.entity().setActive(true);
  frames(3);
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Routines, DestroyingTheEntityStopsThemAtOnce) {
  Probe& killer = probe("Killer");
  owner.startRoutine(frameTicker(owner.entity(), "tick", 10));
  world->frame(0.1f);
  // The handler runs in onFrame, ahead of the routines' turn, so the missing tick shows that they
  // end at the call and not at the end of the frame.
  killer.on["onFrame"] = [&](Probe&) { world->destroy(owner.entity()); };
  take();
  world->frame(0.1f);
  EXPECT_THAT(take(), ElementsAre("Killer.onFrame", "Killer.onLateFrame"));
}

TEST_F(Routines, NoneSurvivesASceneLoadNotEvenOnKeptEntities) {
  writeScene("empty", R"({"entities": []})");
  // The entity itself survives the load, which leaves the load as the one reason for its routines
  // to end. One waits by frames and one by seconds, to cover both kinds.
  world->keepOnLoad(owner.entity());
  owner.startRoutine(frameTicker(owner.entity(), "tick", 10));
  owner.startRoutine(ticker(owner.entity(), "slow", 0.05f, 10));
  take();
  ASSERT_TRUE(world->loadSceneNow("empty"));
  frames(3, 0.1f);
  EXPECT_THAT(take(), IsEmpty());
  // The component can still start new routines. With a count of 1 the ticker notes once at the
  // start and once in the next frame, hence two lines.
  owner.startRoutine(frameTicker(owner.entity(), "after", 1));
  world->frame(0.1f);
  EXPECT_THAT(take(), ElementsAre("Owner.after", "Owner.after"));
}

TEST_F(Routines, CannotStartOnAnInactiveEntity) {
  owner.entity().setActive(false);
  // A refused routine does not even run to its first wait: frameTicker would have noted something
  // at once. Activating the entity later does not bring it back either.
  RoutineHandle h = owner.startRoutine(frameTicker(owner.entity(), "tick", 1));
  EXPECT_FALSE(h);
  EXPECT_THAT(take(), IsEmpty());
  ASSERT_EQ(logged(log::Level::Warning).size(), 1u);
  EXPECT_NE(logged(log::Level::Warning)[0].find("Owner"), std::string::npos);
  owner.entity().setActive(true);
  frames(2);
  EXPECT_THAT(take(), IsEmpty());
}

}  // namespace
}  // namespace dt::core_test
