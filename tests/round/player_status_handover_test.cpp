// The player status hands its crosshair clone to the round controller, which shows it on its
// first frame.
#include <gtest/gtest.h>

#include "platform/kit/player_status.h"
#include "round_scene.h"

namespace round_test {
namespace {

TEST_F(RoundTest, ThePlayersCrosshairCloneIsTheOneTheRoundShows) {
  auto fields = gameplayFields();
  // With the field removed, the clone handed over by the player is the only crosshair the
  // controller can get. Otherwise the scene's own reference could hide a missing handover.
  fields.erase("crosshair");
  const char* player = R"({"type": "PlayerStatus", "fields": {
      "crosshairTemplate": "HUD/crosshair", "hitmark": "Gameplay"}})";
  scenes.write("Gameplay", roundScene(fields, "", player));
  loadRound();
  frames(1);
  dt::Entity* clone = round().crosshair.get();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone, entity("Player").get<dt::PlayerStatus>()->crosshair());
  EXPECT_EQ(clone->name(), "crosshair(Clone)");
  EXPECT_TRUE(clone->activeSelf()) << "shown on the controller's first frame";
  EXPECT_FALSE(entity("HUD/crosshair").activeSelf()) << "the template stays hidden";
}

// A missing crosshair must not end the round. The failure is caught and logged with the entity and
// the callback it came from, and later frames still update the timer.
TEST_F(RoundTest, WithoutACrosshairTheFirstFrameIsLoggedAsAFault) {
  auto fields = gameplayFields();
  fields.erase("crosshair");
  scenes.write("Gameplay", roundScene(fields));
  loadRound();
  frames(1);
  EXPECT_TRUE(
      logged("Gameplay: Gameplay.onFirstFrame failed: no crosshair handed over before "
             "the round's first frame"));
  EXPECT_EQ(round().goldvalue, 0);
  frames(1);
  EXPECT_EQ(text("HUD/timer"), "0") << "the round goes on";
}

}  // namespace
}  // namespace round_test
