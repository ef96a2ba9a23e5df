// The kit's view side as the rig uses it: the look in third person, the avatar, the weapon sway,
// the walking bob, the sights, the origin shift and the reach past a third-person camera.
#include "platform/kit/damage_receiver.h"
#include "platform/kit/origin_shift.h"
#include "platform/kit/player_avatar.h"
#include "platform/smoothing.h"
#include "rig_fixture.h"

namespace camera_test {
namespace {

using KitViewTest = RigTest;

TEST_F(KitViewTest, InThirdPersonTheLookTurnsTheBodyOnlyWhileTheStickIsPushed) {
  seconds(1);
  ASSERT_TRUE(look->thirdPerson);
  struct Case {
    const char* what;
    dt::Vec2 stick;
    bool holdToOrbit;
    bool turns;
  };
  const Case cases[] = {{"standing", {}, false, false},
                        {"walking", {0, 1}, false, true},
                        {"walking while circling", {0.5f, 0.5f}, true, false}};
  // The look's expected yaw, carried across the cases as 30, 60 and 90, because the look turns in
  // all of them. The body stays at 0 while standing, reaches 60 while walking and keeps that 60
  // while circling.
  float yaw = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.holdToOrbit) {
      // The toggle stays down for the rest of the case and is let go at the end of the loop body.
      pressToggle();
      seconds(0.3f);
    }
    input->moveInput = c.stick;
    // The stick gets a frame of its own before the look moves. In the walking case the body
    // already catches up with the 30 degrees turned while standing, so the yaw read next is a
    // settled one.
    frames(1);
    const float bodyYawBefore = body->transform().eulerAngles().y;
    yaw += 30;
    // A look input counts for one frame: if it lasted, the next case's first frame would turn the
    // look by another 30.
    input->lookInput = {30, 0};
    frames(1);
    EXPECT_NEAR(look->yaw, yaw, 1e-3f);
    // Brings the Euler angle into the signed range around 0, so that both sides of the comparison
    // use the same form.
    const float bodyYaw = dt::deltaAngle(0, body->transform().eulerAngles().y);
    if (c.turns) {
      EXPECT_NEAR(bodyYaw, yaw, 1e-3f);
      EXPECT_EQ(look->lastPlayerMovedTime, now());
    } else {
      EXPECT_NEAR(bodyYaw, dt::deltaAngle(0, bodyYawBefore), 1e-3f);
    }
    input->moveInput = {};
    releaseToggle();
  }
}

TEST_F(KitViewTest, TheAvatarRegistersWithTheRigAndShowsOnlyInThirdPerson) {
  dt::Entity& avatarEntity = world.createEntity("avatar");
  avatarEntity.setParent(body, false);
  dt::Entity& model = world.createEntity("model");
  model.setParent(&avatarEntity, false);
  auto* avatar = avatarEntity.add<dt::PlayerAvatar>();
  // Set before the first frame, in which the avatar registers and the rig takes on the flag.
  avatar->constantLooking = true;
  frames(1);
  EXPECT_EQ(rig->PlayerCharacterComponent, avatar);
  EXPECT_EQ(rig->PlayerCharacterObj, &avatarEntity);
  EXPECT_TRUE(rig->constantLooking);
  EXPECT_EQ(avatar->model, &model);
  EXPECT_TRUE(model.activeSelf());
  rig->OnChangeViewValue();
  frames(1);
  // Just the model below the avatar is switched off. The avatar's own entity stays active, and the
  // next view change shows the model again.
  EXPECT_FALSE(model.activeSelf());
  EXPECT_TRUE(avatarEntity.activeSelf());
  rig->OnChangeViewValue();
  frames(1);
  EXPECT_TRUE(model.activeSelf());
}

TEST_F(KitViewTest, TheWeaponSwaysAgainstTheTurnAndDipsOnLandingOnlyInFirstPerson) {
  frames(1);
  EXPECT_FALSE(sway->enabled());  // third person
  rig->OnChangeViewValue();
  frames(1);
  EXPECT_TRUE(sway->enabled());
  const dt::Vec3 rest = sway->restPosition();
  EXPECT_EQ(rest, (dt::Vec3{0.2f, -0.2f, 0.4f}));
  for (int i = 0; i < 10; ++i) {
    input->lookInput = {4, -2};  // turning right and down
    frames(1);
  }
  // The sway runs against the look: turning right moves the weapon to the negative side, and
  // turning down raises it.
  EXPECT_LT(sway->localSide, 0);
  EXPECT_GT(sway->localRaise, 0);
  EXPECT_LE(sway->localSide, sway->maxSway);
  // Without look input the sway dies away. The wait also takes the game past its first 0.75 s, in
  // which the rig hands no dip to the sights.
  seconds(2);
  EXPECT_NEAR(sway->localSide, 0, 1e-4f);
  // A landing: the dip the rig hands the sights lowers the weapon on the next frame.
  motor->jumping = true;
  // The frames in the air end the landing state, without which touching the ground would start no
  // new dip.
  frames(2);
  motor->jumping = false;
  frames(3);
  // Kept before the next frame runs, since the rig hands over a newer dip during that frame while
  // the weapon still uses this one.
  const float dip = sights->jumpDip;
  ASSERT_LT(dip, 0);
  frames(1);
  EXPECT_FLOAT_EQ(weapons->transform().localPosition().y, rest.y + sway->localRaise + dip);
}

TEST_F(KitViewTest, TheWalkingBobPlaysWhileWalkingOnTheGroundAndFadesOut) {
  frames(1);
  EXPECT_EQ(anims->camPosAnim, dt::Vec2{});
  motor->moving = true;
  seconds(0.5f);
  EXPECT_GT(anims->weight(), 0.99f);
  EXPECT_NE(anims->camAngleAnim, dt::Vec3{});
  const float phase = anims->phase();
  // The player still counts as moving here, so it is the jump alone that holds the phase.
  motor->jumping = true;  // in the air the step stops
  frames(1);
  EXPECT_EQ(anims->phase(), phase);
  motor->jumping = false;
  motor->moving = false;
  seconds(1);
  // The fade ends at exactly 0 rather than merely close to it, which is why the bob's offsets can
  // be compared with zero vectors.
  EXPECT_EQ(anims->weight(), 0);
  EXPECT_EQ(anims->camPosAnim, dt::Vec2{});
  EXPECT_EQ(anims->camAngleAnim, dt::Vec3{});
}

TEST_F(KitViewTest, TheSightsMirrorTheAimIntoThePlayerAndSmoothTheLookTurn) {
  frames(1);
  input->zoomHold = true;
  frames(1);
  EXPECT_TRUE(sights->aiming);
  EXPECT_TRUE(status->zoomed);
  input->zoomHold = false;
  rig->OnChangeViewValue();
  frames(1);
  EXPECT_FALSE(status->zoomed);
  // The same turn is fed in for 30 frames so that the smoothed values settle at the input times
  // swayAmount, within the tolerance of 0.05.
  for (int i = 0; i < 30; ++i) {
    input->lookInput = {3, 1};
    frames(1);
  }
  // One frame behind the look: the sights run before it in scene order.
  EXPECT_NEAR(sights->sideSway, 3 * sights->swayAmount, 0.05f);
  EXPECT_NEAR(sights->weaponRaise, 1 * sights->swayAmount, 0.05f);
}

TEST_F(KitViewTest, AnOriginShiftMovesEveryRootBackOverTheOriginKeepingHeights) {
  auto* shift = body->add<dt::OriginShift>();
  dt::Entity& crate = world.createEntity("crate");
  crate.transform().setPosition({5, 2, 5});
  frames(1);
  // The shift takes the body's x and z off every root and leaves y alone. The crate goes from 5,
  // 2, 5 to 5 - 1200 = -1195 and 5 + 40 = 45, still at height 2.
  body->transform().setPosition({1200, 3, -40});
  frames(1);
  EXPECT_EQ(shift->lastRecenterTime, now());
  EXPECT_EQ(body->transform().position(), (dt::Vec3{0, 3, 0}));
  EXPECT_EQ(crate.transform().position(), (dt::Vec3{-1195, 2, 45}));
}

TEST_F(KitViewTest, LooksAlongTheSightReachPastAThirdPersonCamera) {
  seconds(2);
  // The extra reach covers the camera's distance behind the player plus half a metre, so it
  // changes with the zoom.
  EXPECT_FLOAT_EQ(status->viewReachExtra(), rig->zoomDistance + rig->currentDistance + 0.5f);
  // A knife strike at a target a metre and a half in front of the player still lands.
  gun->isMelee = true;
  gun->meleeRange = 2;
  gun->meleeDamage = 30;
  // Puts the last strike well in the past, so that the time since it does not hold this one back.
  gun->lastShotTime = -10;
  dt::Entity& target = box({0, kPivotHeight, 1.5f}, {1, 2, 0.4f});
  auto* receiver = target.add<dt::DamageReceiver>();
  // The gun strikes where the view points, so the look is turned to the target and given a frame
  // to take effect first.
  look->aimAt({0, kPivotHeight, 1.5f});
  frames(1);
  ASSERT_TRUE(gun->strike());
  EXPECT_EQ(receiver->hitPoints, 70);
  rig->OnChangeViewValue();
  frames(1);
  // In first person the camera sits at the eye, so there is no distance to make up.
  EXPECT_EQ(status->viewReachExtra(), 0);
}

}  // namespace
}  // namespace camera_test
