/*
 * Checks that the round's state can be read from a loaded scene: the paths of its controller,
 * dialogs and buttons, and whether the round has failed or offers a revive.
 */
#include "driver/round_state.h"

#include <gtest/gtest.h>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt::driver {
namespace {

TEST(RoundState, ReadsTheRoundAndItsFailureThroughTheRegistry) {
  log::setEcho(false);
  WorldConfig config;
  config.sceneFolders = defaultSceneFolders();
  World world(config);
  ASSERT_TRUE(world.loadSceneNow("Gameplay"));
  world.frame(1.0f / 60);
  RoundState r = readRound(world);
  EXPECT_EQ(r.scene, "Gameplay");
  EXPECT_EQ(r.controllerPath, "Gameplay");
  EXPECT_EQ(r.failedDialogPath, "HUD/levelfail");
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(r.bestTime.has_value());
  EXPECT_EQ(r.reviveOfferPath, "HUD/videoimg");
  EXPECT_EQ(r.reviveButtonPath, "HUD/videoimg/showrewardedad");
  EXPECT_FALSE(r.reviveOffered);

  // Both dialogs start inactive, hence this lookup. Switching them on is enough to read as failed
  // and as a revive offer; no frame has to run in between.
  world.findIncludingInactive("HUD/levelfail")->setActive(true);
  world.findIncludingInactive("HUD/videoimg")->setActive(true);
  world.settings().setInt("highestkilledzombies", 3);
  r = readRound(world);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.reviveOffered);
  EXPECT_EQ(r.bestKills, 3);
  log::setEcho(true);
}

}  // namespace
}  // namespace dt::driver
