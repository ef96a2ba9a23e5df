// The shipped mission scene: it loads, its helicopter's path ends inside the landing volume and
// passes through the level-13 destination, the spinners and the look-at turn the models' parts,
// and the door's leaf carries its collider as its clip swings it open.
#include <gtest/gtest.h>

#include "platform/collider.h"
#include "platform/kit/input_state.h"
#include "platform/kit/player_motor.h"
#include "platform/model.h"
#include "platform/path_follower.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "props/backrotation.h"
#include "props/fanrotation.h"
#include "props_world.h"

namespace props_test {
namespace {

bool inside(const dt::Entity& volume, dt::Vec3 point) {
  const auto* box = volume.get<dt::BoxCollider>();
  if (!box || !box->isTrigger) return false;
  const dt::Vec3 local = volume.transform().inverseTransformPoint(point) - box->center;
  return std::fabs(local.x) <= box->size.x / 2 && std::fabs(local.y) <= box->size.y / 2 &&
         std::fabs(local.z) <= box->size.z / 2;
}

TEST(MissionScene, TheHelicoptersPathEndsInTheLandingVolumeAndCrossesTheDestination) {
  dt::log::setEcho(false);
  dt::World world(dt::WorldConfig{{std::string(DT_SOURCE_DIR) + "/scenes"}, nullptr, 1});
  ASSERT_TRUE(world.loadSceneNow("mission"));
  const dt::Entity* heli = world.find("helicopter");
  ASSERT_NE(heli, nullptr);
  EXPECT_EQ(heli->tag(), "helicopter");
  const auto* path = heli->get<dt::PathFollower>();
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->waypoints.size(), 2u);
  EXPECT_TRUE(path->startOnLoad);
  const dt::Entity* landing = world.find("helicopterendscript");
  const dt::Entity* destination = world.find("destination");
  ASSERT_TRUE(landing && destination);
  EXPECT_EQ(destination->tag(), "destination");
  EXPECT_TRUE(inside(*landing, path->waypoints.back()->transform().position()));
  bool crossed = false;
  for (const dt::Entity* w : dt::liveTargets(path->waypoints))
    crossed |= inside(*destination, w->transform().position());
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(inside(*destination, path->waypoints.back()->transform().position()))
      << "in other levels the helicopter flies on past it";
  dt::log::setEcho(true);
}

class MissionModels : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    ASSERT_TRUE(world.loadSceneNow("mission"));
  }
  void TearDown() override { dt::log::setEcho(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  /// The named node of the model on `path`, as posed now.
  dt::NodePlace node(const char* path, const char* name) {
    const dt::Entity* e = world.find(path);
    const dt::ModelRenderer* model = e ? e->get<dt::ModelRenderer>() : nullptr;
    EXPECT_NE(model, nullptr) << path;
    const std::optional<dt::NodePlace> place = model ? model->nodePlace(name) : std::nullopt;
    EXPECT_TRUE(place) << path << " " << name;
    return place.value_or(dt::NodePlace{});
  }
  /// How far `a` is turned from `b` about the world axis `axis`, degrees in -180 to 180.
  static float turnAbout(dt::Quat a, dt::Quat b, dt::Vec3 axis) {
    const dt::Vec3 side = std::fabs(axis.y) < 0.9f ? dt::Vec3{0, 1, 0} : dt::Vec3{1, 0, 0};
    const dt::Vec3 from = dt::normalized(dt::cross(axis, side));
    const dt::Vec3 to = (a * dt::inverse(b)) * from;
    return std::atan2(dt::dot(dt::cross(from, to), axis), dt::dot(from, to)) * dt::kRadToDeg;
  }

  dt::World world{dt::WorldConfig{{std::string(DT_SOURCE_DIR) + "/scenes"}, nullptr, 1}};
};

// The spinners turn the rotors of the one helicopter model, each about its own axis, while the hull
// flies on unturned by them.
TEST_F(MissionModels, TheSpinnersTurnTheHelicoptersRotorsAndNothingElse) {
  frames(1);
  const dt::NodePlace hull0 = node("helicopter/model", "helicopter");
  const dt::NodePlace rotor0 = node("helicopter/model", "rotor");
  const dt::NodePlace tail0 = node("helicopter/model", "tailrotor");
  frames(1);
  const dt::NodePlace hull = node("helicopter/model", "helicopter");
  const dt::Quat flown = hull.rotation * dt::inverse(hull0.rotation);  // the path's own turn
  EXPECT_NEAR(turnAbout(node("helicopter/model", "rotor").rotation, flown * rotor0.rotation,
                        hull.rotation * dt::Vec3{0, 1, 0}),
              fanrotation::kDegreesPerFrame, 0.01f);
  EXPECT_NEAR(turnAbout(node("helicopter/model", "tailrotor").rotation, flown * tail0.rotation,
                        hull.rotation * dt::Vec3{1, 0, 0}),
              backrotation::kDegreesPerFrame, 0.01f);
  // Each rotor stays on its hub.
  const dt::Entity* heli = world.find("helicopter");
  EXPECT_LT(dt::distance(
                heli->transform().inverseTransformPoint(node("helicopter/model", "rotor").position),
                dt::Vec3{0, 1.12f, 0}),
            0.01f);
}

// The security camera's head follows the player's eye as the player walks; its mount stays put.
TEST_F(MissionModels, TheSecurityCamerasHeadWatchesThePlayersEyeAndTheMountStays) {
  const dt::Entity* eye = world.find("Player/LookPivot/MainCamera");
  ASSERT_NE(eye, nullptr);
  auto* input = world.find("Player")->get<dt::InputState>();
  frames(1);
  const dt::Quat mount = node("securitycamera/model", "securitycamera").rotation;
  for (dt::Vec2 stick : {dt::Vec2{1, 0}, dt::Vec2{0, 1}}) {
    input->moveInput = stick;  // as the stick writes it
    frames(60);
    const dt::NodePlace head = node("securitycamera/model", "head");
    const dt::Vec3 toEye = dt::normalized(eye->transform().position() - head.position);
    EXPECT_GT(dt::dot(head.rotation * dt::Vec3{0, 0, 1}, toEye), 0.999f);
    EXPECT_LT(dt::angleBetween(node("securitycamera/model", "securitycamera").rotation, mount),
              0.01f);
  }
}

// The leaf's collider goes where its clip turns the leaf: at each moment of the swing a ray at
// the middle of the leaf, as the model shows it, meets the leaf's collider there, and once the
// door is open a ray through the doorway where the leaf stood meets nothing.
TEST_F(MissionModels, TheDoorsLeafCarriesItsColliderThroughTheSwing) {
  dt::Entity* player = world.find("Player");
  dt::Entity* button = world.findIncludingInactive("HUD/keybutton");
  const dt::Entity* leaf = world.find("door/doorani/leaf");
  ASSERT_TRUE(player && button && leaf);
  auto* input = player->get<dt::InputState>();
  player->get<dt::PlayerMotor>()->relocate({-8, 0, -12.5});
  input->moveInput = {0, 1};  // as the stick writes it: up to the door, into its volume
  frames(30);
  input->moveInput = {};
  ASSERT_TRUE(button->activeSelf()) << "the key button shows in the door's volume";
  // Straight through the doorway at chest height, from the player's side.
  const dt::Vec3 from{-8, 1.3f, -9.5f}, ahead{0, 0, 1};
  const std::optional<dt::RayHit> shut = dt::physics(world).raycast(from, ahead, 5);
  ASSERT_TRUE(shut);
  EXPECT_EQ(shut->entity, leaf);

  button->get<dt::UIButton>()->click();
  // The middle of the leaf's face in the model's own terms: half its width from the hinge, at
  // chest height.
  const dt::Vec3 middle{-1.1f, 1.3f, 0};
  for (int frame = 0; frame < 90; frame += 6) {
    frames(6);
    const dt::NodePlace hinge = node("door/doorani", "leaf");
    const dt::Vec3 target = hinge.position + hinge.rotation * middle;
    const dt::Vec3 across = hinge.rotation * dt::Vec3{0, 0, 1};  // through the leaf's thickness
    const std::optional<dt::RayHit> hit =
        dt::physics(world).raycast(target - across * 1.0f, across, 2);
    ASSERT_TRUE(hit) << "frame " << frame;
    EXPECT_EQ(hit->entity, leaf) << "frame " << frame;
    EXPECT_LT(dt::distance(hit->point, target), 0.15f) << "frame " << frame;
  }
  EXPECT_NEAR(turnAbout(node("door/doorani", "leaf").rotation,
                        world.find("door/doorani")->transform().rotation(), {0, 1, 0}),
              -100, 0.5f);
  const std::optional<dt::RayHit> open = dt::physics(world).raycast(from, ahead, 5);
  EXPECT_FALSE(open) << "met " << (open ? open->entity->path() : "");
}

}  // namespace
}  // namespace props_test
