// The shipped mission scene: it loads, and its helicopter's path ends inside the landing volume
// and passes through the level-13 destination.
#include <gtest/gtest.h>

#include "platform/collider.h"
#include "platform/path_follower.h"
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

}  // namespace
}  // namespace props_test
