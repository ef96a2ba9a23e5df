// Entities: active states, the tree, look-ups and destruction.
#include <gtest/gtest.h>

#include <cmath>

#include "core_probe.h"
#include "expect_near.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void expectSameRotation(Quat a, Quat b) {
  // q and -q are the same rotation.
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // For unit quaternions the dot product is the cosine of half the angle between the rotations, so
  // a size of 1 means no difference.
  EXPECT_NEAR(std::abs(dot), 1.0f, 1e-4f);
}

// The tree is built on request, so a test can create entities before it. Creation order is Root,
// Arm, Hand, Other, and the expected lists and first matches by name below depend on it.
class Entities : public CoreTest {
 protected:
  /// Root "Root" with "Root/Arm" and "Root/Arm/Hand", plus a second root "Other".
  void buildTree() {
    root = &world->createEntity("Root");
    arm = &world->createEntity("Arm");
    arm->setParent(root);
    hand = &world->createEntity("Hand");
    hand->setParent(arm);
    other = &world->createEntity("Other");
  }
  Entity* root = nullptr;
  Entity* arm = nullptr;
  Entity* hand = nullptr;
  Entity* other = nullptr;
};

TEST_F(Entities, ActiveInHierarchyNeedsEveryAncestorActive) {
  struct Case {
    bool root, arm, hand;
    bool armInHierarchy, handInHierarchy;
  };
  // Columns are the three own flags, then the expected result for Arm and Hand. In the second row
  // only Root is off, which turns off both below it. In the fourth only Hand is off, and Arm stays
  // on.
  const Case cases[] = {
      {true, true, true, true, true},    {false, true, true, false, false},
      {true, false, true, false, false}, {true, true, false, true, false},
      {false, false, true, false, false},
  };
  buildTree();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.root << c.arm << c.hand);
    // Each row sets all three flags, so nothing is left over from the row before.
    root->setActive(c.root);
    arm->setActive(c.arm);
    hand->setActive(c.hand);
    EXPECT_EQ(hand->activeSelf(), c.hand);
    EXPECT_EQ(root->activeInHierarchy(), c.root);
    EXPECT_EQ(arm->activeInHierarchy(), c.armInHierarchy);
    EXPECT_EQ(hand->activeInHierarchy(), c.handInHierarchy);
  }
}

TEST_F(Entities, SetParentKeepsTheWorldPoseUnlessToldNot) {
  buildTree();
  // Root is moved, turned and scaled, so world and local pose differ and a mix-up of the two would
  // show.
  root->transform().setPosition({10, 0, -4});
  root->transform().setRotation(fromEuler(0, 90, 0));
  root->transform().setLocalScale({2, 2, 2});
  other->transform().setPosition({1, 2, 3});
  other->transform().setRotation(fromEuler(30, 0, 0));
  const Quat rotation = other->transform().rotation();

  other->setParent(root);
  EXPECT_EQ(other->parent(), root);
  expectNear(other->transform().position(), {1, 2, 3});
  expectSameRotation(other->transform().rotation(), rotation);
  expectNear(root->transform().inverseTransformPoint({1, 2, 3}),
             other->transform().localPosition());

  // Detaching keeps the world pose too. For a root local and world pose are the same, so the local
  // position is {1, 2, 3} again, which the last step starts from.
  other->setParent(nullptr);
  EXPECT_EQ(other->parent(), nullptr);
  expectNear(other->transform().position(), {1, 2, 3});
  expectSameRotation(other->transform().rotation(), rotation);

  // With false the local values stay and the world pose changes: {1, 2, 3} is now read in Root's
  // space.
  other->setParent(root, false);
  expectNear(other->transform().localPosition(), {1, 2, 3});
  expectNear(other->transform().position(), root->transform().transformPoint({1, 2, 3}));
}

TEST_F(Entities, ReparentingChangesActiveStateAndTellsTheComponents) {
  buildTree();
  root->setActive(false);
  Probe& p = *other->add<Probe>();
  world->frame(0.01f);
  take();
  // Arm's own flag is on, but Root above it is off, so moving under Arm deactivates Other without
  // touching its own flag. Moving back to the top level activates it again, with one notice for
  // each change.
  other->setParent(arm);
  EXPECT_FALSE(other->activeInHierarchy());
  EXPECT_TRUE(other->activeSelf());
  other->setParent(nullptr);
  EXPECT_TRUE(p.isActiveAndEnabled());
  EXPECT_THAT(take(), ElementsAre("Other.onDeactivated", "Other.onActivated"));
}

TEST_F(Entities, CannotBecomeAChildOfItsOwnDescendant) {
  buildTree();
  // Covers the entity itself as well as a true descendant. The log is cleared on each pass so that
  // each refusal is seen to give exactly one warning.
  for (Entity* below : {root, hand}) {
    log::clear();
    root->setParent(below);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(logged(log::Level::Warning).size(), 1u);
  }
  EXPECT_EQ(hand->parent(), arm);
  EXPECT_THAT(root->children(), ElementsAre(arm));
}

TEST_F(Entities, FindChildFollowsASlashPath) {
  buildTree();
  struct Case {
    const char* path;
    const char* found;  // its path, or "" for none
  };
  // Paths are relative to the entity asked and leave out its own name, so "Root" finds nothing.
  // Each step goes down one level: "Hand" is a grandchild and is found only through "Arm/Hand".
  const Case cases[] = {
      {"Arm", "Root/Arm"}, {"Arm/Hand", "Root/Arm/Hand"}, {"Hand", ""},
      {"Arm/Missing", ""}, {"", ""},                      {"Root", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Entity* found = root->findChild(c.path);
    EXPECT_EQ(found ? found->path() : "", c.found);
  }
  EXPECT_EQ(arm->findChild("Hand"), hand);
  EXPECT_EQ(hand->path(), "Root/Arm/Hand");
}

TEST_F(Entities, WorldFindSeesActiveEntitiesByNameOrRootPath) {
  buildTree();
  Entity& twin = world->createEntity("Hand");  // a root of the same name, created later
  EXPECT_EQ(world->find("Hand"), hand);  // the first in creation order
  EXPECT_EQ(world->find("Root/Arm/Hand"), hand);
  EXPECT_EQ(world->find("Arm/Hand"), nullptr);  // paths start at a root
  EXPECT_EQ(world->find("Root/Hand"), nullptr);
  EXPECT_EQ(world->find("Nobody"), nullptr);

  arm->setActive(false);
  // Hand's own flag is still on, but its parent is off, so the search passes it over and reaches
  // the twin. The look-ups that include inactive entities return to the first created.
  EXPECT_EQ(world->find("Hand"), &twin);
  EXPECT_EQ(world->find("Root/Arm/Hand"), nullptr);
  EXPECT_EQ(world->find("Arm"), nullptr);
  EXPECT_EQ(world->findIncludingInactive("Hand"), hand);
  EXPECT_EQ(world->findIncludingInactive("Root/Arm/Hand"), hand);
  EXPECT_EQ(world->findIncludingInactive("Arm"), arm);
}

TEST_F(Entities, FindAllWithTagSkipsInactiveEntities) {
  buildTree();
  for (Entity* e : {root, hand, other}) e->setTag("Enemy");
  EXPECT_TRUE(other->compareTag("Enemy"));
  EXPECT_THAT(world->findAllWithTag("Enemy"), ElementsAre(root, hand, other));
  arm->setActive(false);
  EXPECT_THAT(world->findAllWithTag("Enemy"), ElementsAre(root, other));
  // Each entity still active carries "Enemy", so no other tag can match.
  EXPECT_THAT(world->findAllWithTag("Untagged"), IsEmpty());
}

TEST_F(Entities, LayerOutsideZeroToThirtyOneIsRefused) {
  Entity& e = world->createEntity("E");
  // 31 is the highest layer accepted and gives no warning. The two refused values leave it in
  // place and log one warning each.
  e.setLayer(31);
  for (int bad : {-1, 32}) {
    e.setLayer(bad);
    EXPECT_EQ(e.layer(), 31);
  }
  EXPECT_EQ(logged(log::Level::Warning).size(), 2u);
}

TEST_F(Entities, DestroyMarksTheSubtreeAtOnceAndFreesItAtTheEndOfTheFrame) {
  Probe& watcher = probe("Watcher");  // runs first in the frame
  buildTree();
  Probe& onArm = *arm->add<Probe>();
  hand->add<Probe>();
  world->frame(0.01f);
  take();

  // Everything the frame sees after the call reflects the destruction at once.
  std::vector<std::string> seen;
  // The watcher was created before the tree, so this runs ahead of the frame handlers of Arm and
  // Hand. Both are marked by then, which is why neither has an onFrame line below.
  watcher.on["onFrame"] = [&](Probe&) {
    world->destroy(*arm);
    seen.push_back(hand->isDestroyed() ? "hand destroyed" : "hand alive");
    seen.push_back(hand->get<Probe>() ? "probe found" : "probe gone");
    seen.push_back(world->find("Hand") ? "found" : "not found");
    seen.push_back(world->findIncludingInactive("Root/Arm") ? "found" : "not found");
    seen.push_back(root->findChild("Arm") ? "child found" : "child gone");
    // Reading the probe is still valid here: marked objects are freed only at the end of the
    // frame.
    seen.push_back(onArm.isActiveAndEnabled() ? "active" : "inactive");
  };
  world->frame(0.01f);
  EXPECT_THAT(seen, ElementsAre("hand destroyed", "probe gone", "not found", "not found",
                                "child gone", "inactive"));
  // Children go first; their frame handlers stopped as soon as they were marked.
  EXPECT_THAT(take(), ElementsAre("Watcher.onFrame", "Watcher.onLateFrame", "Hand.onDeactivated",
                                  "Hand.onDestroyed", "Arm.onDeactivated", "Arm.onDestroyed"));
  EXPECT_THAT(root->children(), IsEmpty());
  EXPECT_THAT(world->entities(), ElementsAre(&watcher.entity(), root, other));
}

TEST_F(Entities, DestroyingAChildAndThenItsParentTearsEachDownOnce) {
  buildTree();
  arm->add<Probe>();
  hand->add<Probe>();
  world->frame(0.01f);
  take();
  world->destroy(*hand);
  world->destroy(*arm);
  // Hand was already marked twice, by itself and as part of Arm's subtree. The reference holds
  // until the frame below frees it, and the repeat must not add a second teardown.
  world->destroy(*hand);
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("Hand.onDeactivated", "Hand.onDestroyed", "Arm.onDeactivated",
                                  "Arm.onDestroyed"));
  EXPECT_THAT(world->entities(), ElementsAre(root, other));
}

TEST_F(Entities, DestroyedHandlerMayDestroyMoreInTheSameFrame) {
  Probe& first = probe("First");
  probe("Second");
  // This runs during the teardown at the end of the frame, when Second has already had both its
  // frame handlers. It is then torn down in the same pass instead of living on for another frame.
  first.on["onDestroyed"] = [&](Probe&) { world->destroy(*world->find("Second")); };
  world->frame(0.01f);
  take();
  world->destroy(first.entity());
  world->frame(0.01f);
  EXPECT_THAT(take(), ElementsAre("Second.onFrame", "Second.onLateFrame", "First.onDeactivated",
                                  "First.onDestroyed", "Second.onDeactivated",
                                  "Second.onDestroyed"));
  EXPECT_THAT(world->entities(), IsEmpty());
}

TEST_F(Entities, ComponentAddedToADestroyedEntityIsInert) {
  Probe& watcher = probe("Watcher");
  Entity& doomed = world->createEntity("Doomed");
  world->frame(0.01f);
  watcher.on["onFrame"] = [&](Probe& self) {
    world->destroy(doomed);
    // The entity is marked but not yet freed, so the call can still be made. The new probe must
    // not be found, nor journal anything, not even a teardown line.
    doomed.add<Probe>();
    EXPECT_EQ(doomed.get<Probe>(), nullptr);
    // The hook must run only once, since by the next frame the doomed entity has been freed.
    self.on.clear();
  };
  take();
  frames(3);
  EXPECT_THAT(take(), ElementsAre("Watcher.onFrame", "Watcher.onLateFrame", "Watcher.onFrame",
                                  "Watcher.onLateFrame", "Watcher.onFrame",
                                  "Watcher.onLateFrame"));
}

TEST_F(Entities, DestroyedEntitiesCannotBeReparentedNorTakeChildren) {
  buildTree();
  // Due after 5 s, within the 6 s run below, so a call that outlived its component would show up
  // as "Hand.ping".
  hand->add<Probe>()->invoke("ping", 5);
  other->add<Probe>();
  world->frame(0.01f);
  take();
  world->destroy(*arm);
  // Were this allowed, Hand would escape a destruction it is already marked for. Both moves are
  // refused with a warning, so Hand goes down with Arm and Other stays a root.
  hand->setParent(other);  // out of the destroyed subtree
  other->setParent(arm);   // into it
  EXPECT_EQ(hand->parent(), arm);
  EXPECT_EQ(other->parent(), nullptr);
  EXPECT_EQ(logged(log::Level::Warning).size(), 2u);
  frames(2, 3.0f);
  EXPECT_THAT(take(), ElementsAre("Other.onFrame", "Other.onLateFrame", "Hand.onDeactivated",
                                  "Hand.onDestroyed", "Other.onFrame", "Other.onLateFrame"));
  EXPECT_THAT(world->entities(), ElementsAre(root, other));
  EXPECT_THAT(other->children(), IsEmpty());
}

TEST_F(Entities, DestroyWithADelayWaitsForScaledTime) {
  struct Case {
    float timeScale;
    float delay;
    int framesAlive;  // frames of 0.25 s after which it still exists
  };
  // A frame adds 0.25 s times the scale. At scale 0.5 the clock stands at 0.375 after three
  // frames, and the fourth reaches the delay of 0.5.
  const Case cases[] = {{1, 0.5f, 1}, {1, 0.75f, 2}, {0.5f, 0.5f, 3}, {2, 1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << ", delay " << c.delay);
    world->setTimeScale(c.timeScale);
    // The world is reused from row to row: the previous "Doomed" is gone by now, and the delay
    // counts from the moment of the call.
    Probe& p = probe("Doomed");
    world->destroy(p.entity(), c.delay);
    EXPECT_FALSE(p.entity().isDestroyed());
    frames(c.framesAlive, 0.25f);
    EXPECT_NE(world->find("Doomed"), nullptr);
    take();
    world->frame(0.25f);
    EXPECT_EQ(world->find("Doomed"), nullptr);
    // In the frame in which the delay runs out the entity still gets both frame handlers before it
    // is torn down.
    EXPECT_THAT(take(), ElementsAre("Doomed.onFrame", "Doomed.onLateFrame", "Doomed.onDeactivated",
                                    "Doomed.onDestroyed"));
  }
}

TEST_F(Entities, DelayedDestroyStandsStillWhilePaused) {
  Probe& p = probe("Doomed");
  world->destroy(p.entity(), 0.1f);
  world->setTimeScale(0);
  // Three seconds of real time at scale 0 bring the destruction no closer; the single frame after
  // the pause completes the 0.1 s.
  frames(30, 0.1f);
  EXPECT_FALSE(p.entity().isDestroyed());
  world->setTimeScale(1);
  world->frame(0.1f);
  EXPECT_EQ(world->findIncludingInactive("Doomed"), nullptr);
}

TEST_F(Entities, GetInChildrenSkipsInactiveDescendantsUnlessAsked) {
  buildTree();
  Probe& onHand = *hand->add<Probe>();
  EXPECT_EQ(root->getInChildren<Probe>(), &onHand);
  // The search upwards starts at the entity itself, so Hand finds its own probe. Arm has none and
  // goes on to Root's.
  EXPECT_EQ(hand->getInParent<Probe>(), &onHand);
  Probe& onRoot = *root->add<Probe>();
  EXPECT_EQ(hand->getInParent<Probe>(), &onHand);
  EXPECT_EQ(arm->getInParent<Probe>(), &onRoot);
  arm->setActive(false);
  // The entity asked is part of its own result and comes before its descendants.
  EXPECT_THAT(root->getAllInChildren<Probe>(), ElementsAre(&onRoot));
  EXPECT_THAT(root->getAllInChildren<Probe>(true), ElementsAre(&onRoot, &onHand));
  // Arm itself is off, which makes Hand inactive in the hierarchy although its own flag is on.
  EXPECT_EQ(arm->getInChildren<Probe>(), nullptr);
  EXPECT_EQ(arm->getInChildren<Probe>(true), &onHand);
}

}  // namespace
}  // namespace dt::core_test
