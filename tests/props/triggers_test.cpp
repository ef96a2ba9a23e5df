// The mission triggers: the key door, the blocker's prompt, the helicopter's landing volume and the
// crouch zone, told of bodies directly and through the physics.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/character_mover.h"
#include "platform/contact.h"
#include "platform/kit/input_state.h"
#include "platform/rigid_body.h"
#include "props/blockerscript.h"
#include "props/crouchscript.h"
#include "props/dooropen.h"
#include "props/helicopterendscript.h"
#include "props_world.h"

namespace props_test {
namespace {

// ---- the key door ----------------------------------------------------------------------------

class DoorTest : public PropsTest {
 protected:
  // Builds a usable door: closed, its animator switched off, its button hidden and keypickup set.
  // The base SetUp runs first because it clears the play records that playedOn reads.
  void SetUp() override {
    PropsTest::SetUp();
    dt::Entity& e = make("door");
    source = e.add<dt::AudioSource>();
    dt::Entity& panel = make("doorani");
    anim = panel.add<dt::Animator>();
    // The parameter starts as true and the animator starts disabled, so the opposite values after
    // a click can only come from the door's script.
    anim->declare({{"closed", dt::AnimatorParameterKind::Bool, 0, 0, true}});
    anim->setEnabled(false);
    button = &make("keybutton");
    button->setActive(false);
    door = e.add<dooropen>();
    door->picktheknife = {"door_open"};
    door->source = source;
    door->doorani = &panel;
    door->dooranim = anim;
    door->keybutton = button;
    door->keypickup = true;
    // The two visitors differ in tag, which is what the door's handlers must go by.
    player = &make("Player", {}, "Player");
    stranger = &make("zombie", {}, "Flesh");
  }

  // Plain pointers to things the world created; the world is a member of the base class, so it
  // outlives them and nothing is released here.
  dooropen* door = nullptr;
  dt::AudioSource* source = nullptr;
  dt::Animator* anim = nullptr;
  dt::Entity* button = nullptr;
  dt::Entity* player = nullptr;
  dt::Entity* stranger = nullptr;
};

TEST_F(DoorTest, TheKeyButtonShowsWhileThePlayerStandsInTheVolumeOnly) {
  // The handlers are called directly in this test, with no colliders, so it checks the script's
  // rule apart from the physics.
  door->onTriggerEnter(*stranger);
  EXPECT_FALSE(button->activeSelf());
  door->onTriggerEnter(*player);
  EXPECT_TRUE(button->activeSelf());
  door->onTriggerExit(*stranger);
  EXPECT_TRUE(button->activeSelf()) << "only the player's leaving hides it";
  door->onTriggerExit(*player);
  EXPECT_FALSE(button->activeSelf());
  door->onTriggerEnter(*player);
  EXPECT_TRUE(button->activeSelf()) << "re-entering shows it again";
}

TEST_F(DoorTest, TheKeyOpensTheDoorForGood) {
  door->onTriggerEnter(*player);
  // One click does everything: it uses up the key, plays the sound, enables the animator, clears
  // the closed parameter and hides the button.
  door->onkeyopenclick();
  EXPECT_FALSE(door->keypickup);
  EXPECT_EQ(playedOn(door->entity()), std::vector<std::string>{"door_open"});
  EXPECT_TRUE(anim->enabled());
  EXPECT_FALSE(anim->getBool("closed"));
  EXPECT_FALSE(button->activeSelf());
  // Used: entering shows nothing and leaving hides nothing.
  door->onTriggerExit(*player);
  door->onTriggerEnter(*player);
  EXPECT_FALSE(button->activeSelf());
  // The button is shown by hand, because a hidden one could not reveal a used door that still
  // hides it when the player leaves.
  button->setActive(true);
  door->onTriggerExit(*player);
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(DoorTest, ADoorNotMadeUsableNeverShowsItsButton) {
  // A door built without the fixture shows the default, unusable until something sets keypickup.
  // The fixture turned it on for its own door, so it is turned off again below.
  dooropen fresh;
  EXPECT_FALSE(fresh.keypickup);
  door->keypickup = false;
  door->onTriggerEnter(*player);
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(DoorTest, ThePlayersBodyWalkingIntoTheVolumeShowsTheButton) {
  auto* volume = door->entity().add<dt::BoxCollider>();
  volume->isTrigger = true;
  // Four units deep, the volume reaches about 2 either way from the door, so z = 10 is well
  // outside and z = 0.5 well inside.
  volume->size = {4, 3, 4};
  player->add<dt::RigidBody>()->isKinematic = true;
  player->add<dt::CapsuleCollider>();
  player->transform().setPosition({0, 0, 10});
  // Nobody calls the handlers here: the physics has to find each change of overlap while these
  // frames run.
  frames(3);
  EXPECT_FALSE(button->activeSelf());
  player->transform().setPosition({0, 0.5f, 0.5f});
  frames(3);
  EXPECT_TRUE(button->activeSelf());
  player->transform().setPosition({0, 0, 10});
  frames(3);
  EXPECT_FALSE(button->activeSelf());
}

// ---- the blocker ------------------------------------------------------------------------------

class BlockerTest : public PropsTest {
 protected:
  // Builds the blocker with its prompt clip and sound source, and two bodies that differ by tag.
  void SetUp() override {
    PropsTest::SetUp();
    dt::Entity& e = make("blocker");
    blocker = e.add<blockerscript>();
    blocker->completethemission = {"mission_prompt"};
    blocker->source = e.add<dt::AudioSource>();
    player = &make("Player", {}, "Player");
    zombie = &make("zombie", {}, "Flesh");
  }
  // Reports a collision as the physics would, with only the other body filled in.
  void bump(dt::Entity& who) {
    dt::Contact c;
    c.other = &who;
    blocker->onCollision(c);
  }
  // Counts every clip played on the blocker, so an unexpected sound would also raise it.
  int prompts() const { return static_cast<int>(playedOn(blocker->entity()).size()); }

  blockerscript* blocker = nullptr;
  dt::Entity* player = nullptr;
  dt::Entity* zombie = nullptr;
};

TEST_F(BlockerTest, ThePromptPlaysAtMostOnceEveryFourSecondsAndEveryCollisionIsLogged) {
  bump(*player);
  EXPECT_EQ(prompts(), 1);
  frames(60);  // 1 s
  bump(*player);
  bump(*player);
  EXPECT_EQ(prompts(), 1);
  // 60 + 170 frames are 230, or 3.83 s; the 12 below make 242, or 4.03 s.
  frames(170);  // 3.83 s after the prompt
  bump(*player);
  EXPECT_EQ(prompts(), 1);
  // A bump was refused only 12 frames before the next one, so refused bumps must not restart the
  // wait, or this prompt would not play.
  frames(12);  // past 4 s
  bump(*player);
  EXPECT_EQ(prompts(), 2);
  EXPECT_EQ(playedOn(blocker->entity()).back(), "mission_prompt");
  // The bumps were 1 + 2 + 1 + 1, logged whether or not they prompted.
  EXPECT_EQ(logCount("collision occur"), 5);
}

TEST_F(BlockerTest, OtherBodiesAreLoggedButNeverPrompted) {
  bump(*zombie);
  bump(*zombie);
  EXPECT_EQ(prompts(), 0);
  EXPECT_EQ(logCount("collision occur"), 2);
  bump(*player);
  EXPECT_EQ(prompts(), 1) << "a zombie's bumps do not use up the player's prompt";
}

TEST_F(BlockerTest, ThePromptWaitsInGameTime) {
  bump(*player);
  world.setTimeScale(0);
  // Ten seconds' worth of frames pass while the time scale is 0, so a wait kept in real time would
  // be over.
  frames(600);
  bump(*player);
  EXPECT_EQ(prompts(), 1);
  world.setTimeScale(1);
  // Four seconds are 240 frames; one more covers rounding in the sum of the frame times.
  frames(241);
  bump(*player);
  EXPECT_EQ(prompts(), 2);
}

TEST_F(BlockerTest, ThePlayerWalkingIntoTheBlockerCollidesWithIt) {
  // The blocker is 1 deep and centred on z = 3, so its near face is at 2.5. With a radius of 0.4
  // the player should be held near 2.1.
  blocker->entity().transform().setPosition({0, 1, 3});
  blocker->entity().add<dt::BoxCollider>()->size = {4, 2, 1};
  // A slab 1 thick centred at -0.5 puts the walking surface at y = 0.
  make("Ground", {0, -0.5f, 0}).add<dt::BoxCollider>()->size = {40, 1, 40};
  auto* mover = player->add<dt::CharacterMover>();
  mover->center = {0, 0.9f, 0};
  mover->radius = 0.4f;
  mover->height = 1.8f;
  frames(2);
  for (int i = 0; i < 90; ++i) {
    // The 90 moves ask for 6 units in all, well past the blocker if it didn't hold. The small
    // downward part keeps the player against the ground.
    mover->move({0, -0.01f, 4 * kFrame});
    frames(1);
  }
  // How many contacts the pushing yields is left open, but the walk lasts 1.5 s, inside the
  // four-second wait, so there is exactly one prompt.
  EXPECT_GE(logCount("collision occur"), 1);
  EXPECT_EQ(prompts(), 1);
  EXPECT_LT(player->transform().position().z, 3) << "and it blocks";
}

// ---- the helicopter's landing volume ------------------------------------------------------------

TEST_F(PropsTest, TheHelicopterEnteringTheVolumeRevealsTheButtonForGood) {
  dt::Entity& zone = make("helicopterendscript");
  auto* h = zone.add<helicopterendscript>();
  dt::Entity& fire = make("firebutton");
  fire.setActive(false);
  h->firebutton = &fire;
  h->onTriggerEnter(make("Player", {}, "Player"));
  EXPECT_FALSE(fire.activeSelf());
  // The entity is named chopper, so the tag has to be what counts.
  h->onTriggerEnter(make("chopper", {}, "helicopter"));
  EXPECT_TRUE(fire.activeSelf());
  h->onTriggerExit(make("chopper2", {}, "helicopter"));
  EXPECT_TRUE(fire.activeSelf()) << "nothing hides it again";
}

// ---- the crouch zone
// -----------------------------------------------------------------------------

TEST_F(PropsTest, TheCrouchZoneLeavesThePlayerWhoPassesThroughItUnchanged) {
  dt::Entity& player = make("Player", {0, 0, -10}, "Player");
  auto* input = player.add<dt::InputState>();
  player.add<dt::RigidBody>()->isKinematic = true;
  player.add<dt::CapsuleCollider>();
  dt::Entity& zone = make("crouchscript");
  auto* crouch = zone.add<crouchscript>();
  crouch->crouchinput = input;
  auto* volume = zone.add<dt::BoxCollider>();
  volume->isTrigger = true;
  volume->size = {4, 3, 4};
  frames(2);
  // The player starts outside at z = -10, is placed at three points inside the volume and ends
  // outside again, so the input is checked during the stay and after leaving.
  for (float z : {-1.0f, 0.0f, 1.0f, 10.0f}) {
    player.transform().setPosition({0, 0, z});
    frames(2);
    EXPECT_FALSE(input->crouchHold) << z;
    EXPECT_FALSE(input->jumpPress) << z;
    EXPECT_EQ(input->moveInput, (dt::Vec2{})) << z;
  }
  // The zone must also leave its own reference to the input as it was.
  EXPECT_EQ(crouch->crouchinput, input);
}

}  // namespace
}  // namespace props_test
