// Which handlers a component gets, when, and how often.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_probe.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Lifecycle = CoreTest;

// take() hands back the calls recorded since the last take() and empties the record, so each
// expectation covers just the steps before it. onCreated and onActivated run inside probe(),
// before any frame; onFirstFrame waits for the first frame.
TEST_F(Lifecycle, ActiveEntityRunsTheWholeCycleOnce) {
  Probe& p = probe("A");
  EXPECT_THAT(take(), ElementsAre("A.onCreated", "A.onActivated"));
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onFirstFrame", "A.onFrame", "A.onLateFrame"));
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onFrame", "A.onLateFrame"));

  p.entity().setActive(false);
  frames(2);
  EXPECT_THAT(take(), ElementsAre("A.onDeactivated"));
  // Coming back repeats onActivated but neither onCreated nor onFirstFrame, which belong to the
  // component's life and not to one activation.
  p.entity().setActive(true);
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onActivated", "A.onFrame", "A.onLateFrame"));

  world->destroy(p.entity());
  EXPECT_THAT(take(), IsEmpty());  // handlers run when the frame frees it
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onDeactivated", "A.onDestroyed"));
  frames(2);
  EXPECT_THAT(take(), IsEmpty());
}

// While the entity is inactive even onCreated is held back. setActive(true) then runs onCreated
// and onActivated at once, without waiting for a frame.
TEST_F(Lifecycle, ComponentOfAnInactiveEntityWaitsForItsActivation) {
  Probe& p = inertProbe("A");
  frames(3);
  EXPECT_THAT(take(), IsEmpty());
  p.entity().setActive(true);
  EXPECT_THAT(take(), ElementsAre("A.onCreated", "A.onActivated"));
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onFirstFrame", "A.onFrame", "A.onLateFrame"));
}

TEST_F(Lifecycle, ChildrenOfAnInactiveParentStartWithItParentFirst) {
  Entity& parent = world->createEntity("Parent");
  // Switched off before add(), because adding a component to an active entity would run onCreated
  // on the spot.
  parent.setActive(false);
  parent.add<Probe>();
  Entity& child = world->createEntity("Child");
  child.setParent(&parent);
  child.add<Probe>();
  // The child's own flag stays on; it is inactive through its parent alone. That is why switching
  // the parent on is enough to start it.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  world->frame(0.01f);
  EXPECT_THAT(take(), IsEmpty());

  parent.setActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_THAT(take(), ElementsAre("Parent.onCreated", "Parent.onActivated", "Child.onCreated",
                                  "Child.onActivated"));
  parent.setActive(false);
  EXPECT_THAT(take(), ElementsAre("Parent.onDeactivated", "Child.onDeactivated"));
}

// onDestroyed is the counterpart of onCreated, so a component whose entity was never active is
// freed without any call. onDeactivated comes first only if the component is still active at that
// moment.
TEST_F(Lifecycle, DestroyedHandlerRunsOnlyForCreatedComponents) {
  struct Case {
    const char* name;
    bool everActive;
    bool activeAtDestroy;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"never activated", false, false, {}},
      {"activated, then switched off", true, false, {"E.onDestroyed"}},
      {"active", true, true, {"E.onDeactivated", "E.onDestroyed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& p = inertProbe("E");
    if (c.everActive) p.entity().setActive(true);
    world->frame(0.01f);
    p.entity().setActive(c.activeAtDestroy);
    // Drops what the set-up recorded. In the second case that includes the onDeactivated from
    // switching off, so onDestroyed alone is left to expect.
    take();
    world->destroy(p.entity());
    world->frame(0.01f);
    EXPECT_EQ(take(), c.calls);
  }
}

// Disabling a component stops its per-frame handlers, while its routine and its delayed call keep
// running because the entity itself is still active.
TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallsButItsRoutinesAndCallsGoOn) {
  Probe& p = probe("A");
  world->frame(0.01f);
  p.startRoutine(frameTicker(p.entity(), "tick", 2));
  p.invoke("ping", 0.015f);
  take();

  p.setEnabled(false);
  EXPECT_FALSE(p.isActiveAndEnabled());
  EXPECT_THAT(take(), ElementsAre("A.onDeactivated"));
  // The delay of 0.015 lies between one frame (0.01) and two (0.02), so the ping falls in the
  // second frame, after that frame's tick.
  frames(2, 0.01f);
  EXPECT_THAT(take(), ElementsAre("A.tick", "A.tick", "A.ping"));

  p.setEnabled(true);
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onActivated", "A.onFrame", "A.onLateFrame"));
}

// onCreated depends on the entity being active, whereas onActivated and onFirstFrame also need the
// component to be enabled. Frames that pass while it is disabled do not use up onFirstFrame.
TEST_F(Lifecycle, FirstFrameWaitsUntilADisabledComponentIsEnabled) {
  Probe& p = inertProbe("A");
  p.setEnabled(false);
  p.entity().setActive(true);
  EXPECT_THAT(take(), ElementsAre("A.onCreated"));
  frames(2);
  EXPECT_THAT(take(), IsEmpty());
  p.setEnabled(true);
  EXPECT_THAT(take(), ElementsAre("A.onActivated"));
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onFirstFrame", "A.onFrame", "A.onLateFrame"));
}

// A pending onFirstFrame survives the switch-off: the frame run while inactive neither delivers
// nor loses it, and the second frame after the return shows that it is not repeated.
TEST_F(Lifecycle, SwitchedOffBeforeItsFirstFrameItGetsThatCallOnceBack) {
  Probe& p = probe("A");
  p.entity().setActive(false);
  world->frame(0.01f);
  p.entity().setActive(true);
  world->frame(0.01f);
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("A.onCreated", "A.onActivated", "A.onDeactivated",
                                  "A.onActivated", "A.onFirstFrame", "A.onFrame", "A.onLateFrame",
                                  "A.onFrame", "A.onLateFrame"));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
  Probe& spawner = probe("S");
  Entity& other = world->createEntity("T");
  world->frame(0.01f);
  // The handler removes its own entry, so a single component is added and the second frame can
  // show how that one starts.
  spawner.on["onFrame"] = [&](Probe& self) {
    other.add<Probe>();
    self.on.erase("onFrame");
  };
  take();
  world->frame(0.01f);
  // add() runs onCreated and onActivated inside the spawner's onFrame, but the newcomer gets no
  // onLateFrame in the frame that is already under way.
  EXPECT_THAT(take(), ElementsAre("S.onFrame", "T.onCreated", "T.onActivated", "S.onLateFrame"));
  world->frame(0.01f);
  // A frame goes phase by phase across components: T's onFirstFrame comes before S's onFrame,
  // although S is older.
  EXPECT_THAT(take(), ElementsAre("T.onFirstFrame", "S.onFrame", "T.onFrame", "S.onLateFrame",
                                  "T.onLateFrame"));
}

TEST_F(Lifecycle, EntitySwitchedOffByAnEarlierHandlerMissesTheRestOfTheFrame) {
  Probe& first = probe("A");
  Probe& second = probe("B");
  // Gets onFirstFrame out of the way, so the next frame holds just onFrame and onLateFrame.
  world->frame(0.01f);
  first.on["onFrame"] = [&](Probe&) { second.entity().setActive(false); };
  take();
  world->frame(0.01f);
  // B is due after A in the same phase, so its active state has to be looked at right before its
  // call. A list fixed at the start of the frame would still call B.onFrame.
  EXPECT_THAT(take(), ElementsAre("A.onFrame", "B.onDeactivated", "A.onLateFrame"));
}

TEST_F(Lifecycle, FaultyHandlerIsLoggedWithTheEntityAndSkippedTheFrameGoesOn) {
  const char* handlers[] = {"onCreated",   "onActivated",   "onFirstFrame",  "onFrame",
                            "onLateFrame", "onPhysicsStep", "onDeactivated", "onDestroyed"};
  // The sequence one probe goes through: a frame without a physics step, a frame with one, then
  // destruction. onFrame and onLateFrame therefore appear twice and the others once.
  const std::vector<std::string> whole = {
      "onCreated", "onActivated", "onFirstFrame", "onFrame", "onLateFrame", "onPhysicsStep",
      "onFrame", "onLateFrame", "onDeactivated", "onDestroyed"};
  for (const char* handler : handlers) {
    SCOPED_TRACE(handler);
    world = std::make_unique<World>();
    // Warnings are counted per handler below, so those of the previous round must go first.
    log::clear();
    // Starts inert so that failIn is set before onCreated and onActivated run; with probe() both
    // would already be over.
    Probe& faulty = inertProbe("Faulty");
    faulty.failIn = handler;
    Entity& fine = world->createEntity("Fine");
    fine.setActive(false);
    fine.add<Probe>();
    faulty.entity().setActive(true);
    fine.setActive(true);
    world->frame(0.01f);   // first frame
    world->frame(0.02f);   // one physics step
    world->destroy(faulty.entity());
    world->destroy(fine);
    world->frame(0.001f);
    std::vector<std::string> calls = take();

    // Both probes got every call: a fault skips only the rest of that one handler.
    std::vector<std::string> faultyCalls, fineCalls;
    // Splits the shared record by entity name, since what matters is the order within each probe
    // and not how the two interleave.
    for (const std::string& c : calls) {
      if (c.rfind("Faulty.", 0) == 0) faultyCalls.push_back(c.substr(7));
      if (c.rfind("Fine.", 0) == 0) fineCalls.push_back(c.substr(5));
    }
    EXPECT_EQ(faultyCalls, whole);
    EXPECT_EQ(fineCalls, whole);
    // One warning per faulty call (per-frame handlers ran in two frames).
    std::vector<std::string> warnings = logged(log::Level::Warning);
    ASSERT_EQ(warnings.size(), static_cast<std::size_t>(std::count(whole.begin(), whole.end(),
                                                                   handler)));
    for (const std::string& w : warnings) {
      EXPECT_NE(w.find("Faulty"), std::string::npos) << w;
      EXPECT_NE(w.find(handler), std::string::npos) << w;
      EXPECT_NE(w.find("probe fault"), std::string::npos) << w;
    }
  }
}

// Closing the world ends components as destroy() does, but at once and without a frame. The active
// one gets both calls, the switched-off one just onDestroyed, and the never-activated one nothing.
TEST_F(Lifecycle, ClosingTheWorldTellsEveryCreatedComponent) {
  probe("A");
  inertProbe("Never");
  Probe& off = probe("Off");
  off.entity().setActive(false);
  world->frame(0.01f);
  take();
  world.reset();
  EXPECT_THAT(take(), ElementsAre("A.onDeactivated", "A.onDestroyed", "Off.onDestroyed"));
}

TEST_F(Lifecycle, CreatedHandlerMaySwitchItsOwnEntityOff) {
  Probe& p = inertProbe("A");
  Probe& second = *p.entity().add<Probe>();
  p.on["onCreated"] = [](Probe& self) { self.entity().setActive(false); };
  // The first component's onCreated turns the entity off in the middle of this activation, so the
  // state must be checked again before onActivated and before the next component is started.
  p.entity().setActive(true);
  EXPECT_FALSE(p.entity().activeInHierarchy());
  world->frame(0.01f);
  // Neither component was activated; the second has not even been created.
  EXPECT_THAT(take(), ElementsAre("A.onCreated"));
  second.on["onCreated"] = [](Probe&) { note("second created"); };
  p.on.clear();
  p.entity().setActive(true);
  // Both components sit on entity A, so their calls carry the same name. The first resumes at
  // onActivated because it was created earlier; the second gets its delayed onCreated, marked by
  // the note, and then its own onActivated.
  EXPECT_THAT(take(), ElementsAre("A.onActivated", "A.onCreated", "second created",
                                  "A.onActivated"));
}

}  // namespace
}  // namespace dt::core_test
