// Cloning entity trees with World::instantiate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core_probe.h"
#include "expect_near.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A template "Zombie" with a child "Head", whose probes refer inside and outside the tree.
class Instantiate : public CoreTest {
 protected:
  // Gives the template values that a fresh component would not have, so a copied field can be told
  // from a default. The closing frame puts the template's first frame in the past and take()
  // empties the log, so the tests see only what they cause themselves.
  Instantiate() {
    player = &world->createEntity("Player");
    zombie = &world->createEntity("Zombie");
    zombie->transform().setPosition({1, 0, 0});
    head = &world->createEntity("Head");
    head->setParent(zombie);
    head->transform().setLocalPosition({0, 2, 0});
    body = zombie->add<Probe>();
    face = head->add<Probe>();
    tally = head->add<Tally>();

    body->hits = 5;
    body->speed = 2.5f;
    body->label = "walker";
    body->target = head;
    body->partner = face;
    // One reference to a child, one outside the tree and one to the root, to cover each way a
    // reference may be treated in a copy.
    body->targets = {head, player, zombie};
    body->secret = 9;
    body->on["onFrame"] = [](Probe&) { note("template hook"); };
    face->target = player;
    face->partner = body;
    tally->count = 3;
    tally->setEnabled(false);
    world->frame(0.01f);
    take();
  }

  Entity* player = nullptr;
  Entity* zombie = nullptr;
  Entity* head = nullptr;
  Probe* body = nullptr;
  Probe* face = nullptr;
  Tally* tally = nullptr;
};

TEST_F(Instantiate, CopyIsNamedCloneAndPlacedAtTheGivenPose) {
  Entity& clone = world->instantiate(*zombie, {5, 0, 5}, fromEuler(0, 90, 0));
  EXPECT_EQ(clone.name(), "Zombie(Clone)");
  EXPECT_EQ(clone.parent(), nullptr);
  ASSERT_EQ(clone.children().size(), 1u);
  Entity& cloneHead = *clone.children()[0];
  EXPECT_EQ(cloneHead.name(), "Head");
  EXPECT_NE(&cloneHead, head);
  expectNear(clone.transform().position(), {5, 0, 5});
  expectNear(clone.transform().eulerAngles(), {0, 90, 0});
  expectNear(cloneHead.transform().localPosition(), {0, 2, 0});
  // The head's local offset (0, 2, 0) lies along the axis of the 90 degree turn, so it is simply
  // added to (5, 0, 5).
  expectNear(cloneHead.transform().position(), {5, 2, 5});
  // The original stays where it was.
  expectNear(zombie->transform().position(), {1, 0, 0});
  EXPECT_THAT(zombie->children(), ElementsAre(head));

  // Without a pose the copy takes the original's own position.
  Entity& copy = world->instantiate(*zombie);
  expectNear(copy.transform().position(), {1, 0, 0});
}

TEST_F(Instantiate, RegisteredFieldsAreCopiedAndInnerReferencesPointAtTheCopies) {
  Entity& clone = world->instantiate(*zombie, {}, {});
  Entity& cloneHead = *clone.children()[0];
  Probe* cloneBody = clone.get<Probe>();
  Probe* cloneFace = cloneHead.get<Probe>();
  Tally* cloneTally = cloneHead.get<Tally>();
  ASSERT_TRUE(cloneBody && cloneFace && cloneTally);

  EXPECT_EQ(cloneBody->hits, 5);
  EXPECT_FLOAT_EQ(cloneBody->speed, 2.5f);
  EXPECT_EQ(cloneBody->label, "walker");
  EXPECT_EQ(cloneBody->target, &cloneHead);
  EXPECT_EQ(cloneBody->partner, cloneFace);
  // The list keeps its order: head and root become their copies, and the player, which is not in
  // the tree, stays.
  EXPECT_THAT(cloneBody->targets, ElementsAre(&cloneHead, player, &clone));
  EXPECT_EQ(cloneFace->target, player);  // outside the copied tree: kept
  EXPECT_EQ(cloneFace->partner, cloneBody);
  EXPECT_EQ(cloneTally->count, 3);
  EXPECT_FALSE(cloneTally->enabled());

  // The original's references are untouched.
  EXPECT_EQ(body->target, head);
  EXPECT_EQ(face->partner, body);
}

TEST_F(Instantiate, UnregisteredStateStartsAtItsDefaults) {
  Entity& clone = world->instantiate(*zombie, {}, {});
  Probe* cloneBody = clone.get<Probe>();
  // The template holds 9 here, but the field is not registered, so the copy starts at 0. The hooks
  // are left behind in the same way, and a copied one would make the count below two.
  EXPECT_EQ(cloneBody->secret, 0);
  EXPECT_TRUE(cloneBody->on.empty());
  take();
  world->frame(0.01f);
  std::vector<std::string> calls = take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "template hook"), 1);  // the template's only
}

TEST_F(Instantiate, CopyOfAnActiveOriginalIsCreatedAtOnceInTreeOrder) {
  Entity& clone = world->instantiate(*zombie, {}, {});
  EXPECT_TRUE(clone.activeInHierarchy());
  EXPECT_THAT(take(), ElementsAre("Zombie(Clone).onCreated", "Zombie(Clone).onActivated",
                                  "Head.onCreated", "Head.onActivated"));
  world->frame(0.01f);
  std::vector<std::string> calls = take();
  // The last four lines are the late pass: the template's pair, then the copy's, which was created
  // later. Both children are called "Head", so their place in the list is what tells them apart.
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAre("Zombie.onLateFrame", "Head.onLateFrame", "Zombie(Clone).onLateFrame",
                          "Head.onLateFrame"));
  // These are the copy's, since the template had its first frame in the fixture.
  EXPECT_EQ(calls[0], "Zombie(Clone).onFirstFrame");
  EXPECT_EQ(calls[1], "Head.onFirstFrame");
}

TEST_F(Instantiate, CopyOfAnInactiveTemplateIsInertUntilActivated) {
  zombie->setActive(false);
  take();
  Entity& clone = world->instantiate(*zombie, {3, 0, 0}, {});
  EXPECT_FALSE(clone.activeSelf());
  EXPECT_FALSE(clone.activeInHierarchy());
  EXPECT_EQ(world->find("Zombie(Clone)"), nullptr);
  EXPECT_EQ(world->findIncludingInactive("Zombie(Clone)"), &clone);
  frames(3);
  // Not even onCreated is noted: creation waits for the first activation, here of the root, and
  // then reaches the child too.
  EXPECT_THAT(take(), IsEmpty());

  clone.setActive(true);
  EXPECT_THAT(take(), ElementsAre("Zombie(Clone).onCreated", "Zombie(Clone).onActivated",
                                  "Head.onCreated", "Head.onActivated"));
  world->frame(0.01f);
  // The template is still inactive, so every line comes from the copy.
  EXPECT_THAT(take(), ElementsAre("Zombie(Clone).onFirstFrame", "Head.onFirstFrame",
                                  "Zombie(Clone).onFrame", "Head.onFrame",
                                  "Zombie(Clone).onLateFrame", "Head.onLateFrame"));
  EXPECT_FALSE(zombie->activeSelf());
}

TEST_F(Instantiate, InactiveChildOfTheOriginalStaysInactiveInTheCopy) {
  head->setActive(false);
  take();
  Entity& clone = world->instantiate(*zombie, {}, {});
  EXPECT_TRUE(clone.activeInHierarchy());
  EXPECT_FALSE(clone.children()[0]->activeSelf());
  // The child has no lines at all, as its probe is not created while it is inactive.
  EXPECT_THAT(take(), ElementsAre("Zombie(Clone).onCreated", "Zombie(Clone).onActivated"));
}

TEST_F(Instantiate, CopyUnderAParentKeepsTheGivenWorldPose) {
  Entity& holder = world->createEntity("Holder");
  holder.transform().setPosition({0, 10, 0});
  holder.transform().setRotation(fromEuler(0, 90, 0));
  // The pose is given in world space, so the local one has to undo the holder's: 10 down in y, and
  // a turn of 45 - 90 = -45 degrees.
  Entity& clone = world->instantiate(*zombie, {4, 0, 4}, fromEuler(0, 45, 0), &holder);
  EXPECT_EQ(clone.parent(), &holder);
  EXPECT_THAT(holder.children(), ElementsAre(&clone));
  expectNear(clone.transform().position(), {4, 0, 4});
  expectNear(clone.transform().eulerAngles(), {0, 45, 0});
  EXPECT_EQ(world->find("Holder/Zombie(Clone)/Head"), clone.children()[0]);

  take();
  holder.setActive(false);
  Entity& inert = world->instantiate(*zombie, {}, {}, &holder);
  EXPECT_TRUE(inert.activeSelf());
  EXPECT_FALSE(inert.activeInHierarchy());
  // Both lines come from the first copy, switched off along with its holder. The second copy is
  // active itself but sits under an inactive parent, so its components are not created and note
  // nothing.
  EXPECT_THAT(take(), ElementsAre("Zombie(Clone).onDeactivated", "Head.onDeactivated"));
}

}  // namespace
}  // namespace dt::core_test
