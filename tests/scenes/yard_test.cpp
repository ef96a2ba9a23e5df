// The round's yard as the zombies walk it: whatever stands in it (buildings, cars, fences,
// barrels, crates, trees, lamps), the navigation mesh still bakes, every spawn point has a walk to
// where the player starts and to both crates, and the open ground is one piece, so there is no
// corner a player can stand in that the zombies cannot reach.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/world.h"

namespace scenes_test {
namespace {

const std::string kScenes = std::string(DT_SOURCE_DIR) + "/scenes";

class YardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    ASSERT_TRUE(world.loadSceneNow("Gameplay"));
    ASSERT_TRUE(nav().hasNavMesh());
  }
  void TearDown() override { dt::log::setEcho(true); }

  dt::Navigation& nav() { return dt::navigation(world); }
  dt::Vec3 at(const char* path) {
    const dt::Entity* e = world.findIncludingInactive(path);
    EXPECT_NE(e, nullptr) << path;
    return e ? e->transform().position() : dt::Vec3{};
  }
  /// Whether the walk from `from` ends on the mesh point under `to`.
  bool reaches(dt::Vec3 from, dt::Vec3 to) {
    const std::vector<dt::Vec3> walk = nav().findPath(from, to);
    const std::optional<dt::Vec3> end = nav().samplePosition(to, 1.0f);
    return !walk.empty() && end && dt::distance(walk.back(), *end) < 0.05f;
  }

  dt::World world{dt::WorldConfig{{kScenes}, nullptr, 1}};
};

TEST_F(YardTest, EverySpawnPointWalksToThePlayersStartAndToBothCrates) {
  for (const char* spawn : {"ZombieSpawn/zombiespawnposition", "ZombieSpawn/zombiespawnposition1",
                            "ZombieSpawn/zombiespawnposition2"}) {
    for (const char* goal : {"Player", "Pickups/ammocrate", "Pickups/gernadecrate"}) {
      EXPECT_TRUE(reaches(at(spawn), at(goal))) << spawn << " to " << goal;
    }
  }
}

TEST_F(YardTest, TheOpenGroundIsOnePieceReachedFromThePlayersStart) {
  const dt::Vec3 start = at("Player");
  int open = 0;
  std::vector<std::string> cut_off;
  // Every 3 m across the yard inside its walls; a point under a prop is off the mesh.
  for (float x = -38.5f; x <= 38.5f; x += 3) {
    for (float z = -38.5f; z <= 38.5f; z += 3) {
      const std::optional<dt::Vec3> ground = nav().samplePosition({x, 0, z}, 0.3f);
      if (!ground) continue;
      ++open;
      if (!reaches(start, *ground)) {
        cut_off.push_back("(" + std::to_string(x) + ", " + std::to_string(z) + ")");
      }
    }
  }
  EXPECT_GT(open, 400);  // of 676: the props take a share, not the yard
  std::string list;
  for (const std::string& p : cut_off) list += " " + p;
  EXPECT_TRUE(cut_off.empty()) << "ground no walk from the start reaches:" << list;
}

}  // namespace
}  // namespace scenes_test
