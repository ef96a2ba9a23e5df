// The NPC's debug shapes in the world's debug view.
#include <gtest/gtest.h>

#include "npc_world.h"
#include "platform/debug_draw.h"

namespace npc_test {
namespace {

using DebugDrawTest = NpcWorldTest;

constexpr dt::Color kYellow{1, 1, 0, 1};
constexpr dt::Color kRed{1, 0, 0, 1};
constexpr dt::Color kGreen{0, 1, 0, 1};
constexpr dt::Color kBlue{0, 0, 1, 1};

bool near(dt::Vec3 a, dt::Vec3 b) { return dt::distance(a, b) < 1e-3f; }

TEST_F(DebugDrawTest, AnNpcDrawsItsBodyEyesFacingWidthAndSightLines) {
  AI& ai = spawn({2, 0, 10}, 0, [](AI& a) {
    a.spawned = true;
    a.drawDebugGizmos = true;
  });
  ai.targetPlayer();
  dt::DebugView& view = dt::debugView(world);
  view.setEnabled(true);

  struct Case {
    dt::Vec3 lastSeen;
    dt::Color sight;
  };
  // Clear to a point beside it, and through the wall to one behind it.
  for (Case c : {Case{{6, 1, 10}, kGreen}, Case{{2, 1, 30}, kRed}}) {
    ai.lastVisibleTargetPosition = c.lastSeen;
    frames(1);
    const dt::Vec3 at = ai.transform().position();
    const dt::Vec3 eye = at + dt::Vec3{0, 1.6f, 0};
    const auto& spheres = view.shapes().spheres();
    const auto& lines = view.shapes().lines();
    ASSERT_EQ(spheres.size(), 6u);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& s : spheres) EXPECT_FLOAT_EQ(s.radius, 0.2f);
    EXPECT_TRUE(near(spheres[0].center, at) && spheres[0].color == kYellow);
    EXPECT_TRUE(near(spheres[1].center, eye) && spheres[1].color == kRed);
    EXPECT_TRUE(near(lines[0].from, eye) && near(lines[0].to, c.lastSeen));
    EXPECT_EQ(lines[0].color, c.sight);
    EXPECT_TRUE(near(spheres[2].center, c.lastSeen) && spheres[2].color == c.sight);
    // To the target, at the NPC's own aim height above it.
    const dt::Vec3 aimed = player().transform().position() + dt::Vec3{0, 0.45f, 0};
    EXPECT_TRUE(near(lines[1].from, eye) && near(lines[1].to, aimed) && lines[1].color == kYellow);
    // Facing +z: 0.6 m ahead at eye height, and the agent's 0.4 m half width to each side.
    EXPECT_TRUE(near(spheres[3].center, eye + dt::Vec3{0, 0, 0.6f}) && spheres[3].color == kGreen);
    EXPECT_TRUE(near(spheres[4].center, eye + dt::Vec3{-0.4f, 0, 0}) && spheres[4].color == kBlue);
    EXPECT_TRUE(near(spheres[5].center, eye + dt::Vec3{0.4f, 0, 0}) && spheres[5].color == kBlue);
  }
}

TEST_F(DebugDrawTest, NothingIsDrawnWithoutTheSettingOrWithTheViewOff) {
  AI& ai = spawn({2, 0, 10});
  dt::DebugView& view = dt::debugView(world);
  view.setEnabled(true);
  frames(1);
  EXPECT_TRUE(view.shapes().spheres().empty());
  ai.drawDebugGizmos = true;
  frames(1);
  EXPECT_FALSE(view.shapes().spheres().empty());
  view.setEnabled(false);
  EXPECT_TRUE(view.shapes().spheres().empty());
  frames(1);
  EXPECT_TRUE(view.shapes().lines().empty());
}

}  // namespace
}  // namespace npc_test
