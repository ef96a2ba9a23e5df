/*
 * Follows the player's hit points from a hit or heal to the heads-up readout, then through death
 * to the reload of the scene, and last checks what the player can see and use ahead. Hits and
 * heals act inside the call, while the heads-up clones, the fade, the reload, the reticle and the
 * use action need frames to run. Health and use are tested on the small player from makePlayer;
 * death needs a scene loaded from a file, which can be loaded again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit_world.h"
#include "platform/kit/health_readout.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "support/scene_folder.h"

namespace dt::kit_test {
namespace {

/// A player whose heads-up health readout has been cloned (its first frame has run).
class PlayerHealthTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    hud = &world.createEntity("HUD");
    Entity& readoutTemplate = world.createEntity("healthtemplate");
    readoutTemplate.add<HealthReadout>();
    readoutTemplate.setActive(false);
    makePlayer();
    // Templates are cloned on the player's first frame, and none is run here. A test can therefore
    // still change hit points or templates, and has to run a frame before it asks for the readout.
    player->healthReadoutTemplate = &readoutTemplate;
    player->hudParent = hud;
  }
  float shown() { return player->healthReadout()->healthGui; }

  Entity* hud = nullptr;
};

struct HealCase {
  float hitPoints;
  float amount;
  float expected;
};

TEST_F(PlayerHealthTest, HealAddsUpToTheMaximumAndNothingBelowOneHitPoint) {
  const HealCase cases[] = {
      {8, 70, 78},       // the revive of a player at 8 of 100
      {50, 70, 100},     // capped at the maximum
      {1, 0.4f, 1.4f},   // exactly 1 still heals
      {0.5f, 70, 0.5f},  // dying: no heal
      {-12, 70, -12},
  };
  frames(1);
  for (const HealCase& c : cases) {
    SCOPED_TRACE(c.hitPoints);
    // Written straight to the field: damage that leaves less than 1 would start the restart, and
    // that would carry over into the next case.
    player->hitPoints = c.hitPoints;
    player->heal(c.amount, false);
    EXPECT_FLOAT_EQ(player->hitPoints, c.expected);
  }
}

TEST_F(PlayerHealthTest, HealShowsTheNewHitPointsRounded) {
  frames(1);
  player->hitPoints = 8;
  // A number that differs from the hit points, to show that heal writes the readout afresh from
  // them: 8 + 70.4 = 78.4 shows as 78.
  player->healthReadout()->healthGui = 70;  // what the health watch writes before healing
  player->heal(70.4f, false);
  EXPECT_FLOAT_EQ(shown(), 78);
}

struct DamageCase {
  float damage;
  float shown;
};

TEST_F(PlayerHealthTest, DamageShowsTheHitPointsRoundedEvenBelowZero) {
  const DamageCase cases[] = {
      {22.6f, 77},    // 77.4
      {22.5f, 78},    // 77.5: halves away from zero
      {100.4f, 0},    // -0.4 shows 0, not -0
      {130.6f, -31},  // -30.6
  };
  frames(1);
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.damage);
    // Only the hit points are put back between cases. The third hit is already fatal, yet the
    // fourth is still subtracted and shown in full.
    player->hitPoints = 100;
    player->applyDamage(c.damage);
    EXPECT_FLOAT_EQ(player->hitPoints, 100 - c.damage);
    EXPECT_FLOAT_EQ(shown(), c.shown);
    // -0 compares equal to 0, so the check above cannot tell them apart; the sign bit can.
    // Rounding -0.4 gives -0 unless it is dealt with.
    EXPECT_EQ(std::signbit(shown()), c.shown < 0);
  }
}

TEST_F(PlayerHealthTest, ReadoutTextFollowsTheDisplayedValue) {
  auto* text = world.createEntity("healthtext").add<UIText>();
  // Has to be set before the first frame, so that the clone is made with it. The text lies outside
  // the template, so the clone writes to this same one: 100 - 33.3 = 66.7 shows as 67.
  player->healthReadoutTemplate->get<HealthReadout>()->text = text;
  frames(1);
  player->applyDamage(33.3f);
  EXPECT_EQ(text->text(), "67");
}

TEST_F(PlayerHealthTest, StartCloneIsActiveUnderTheHudAndShowsTheCurrentHitPoints) {
  // Changed before the first frame, so the clone has to take the current value and not the usual
  // 100.
  player->hitPoints = 64;
  frames(1);
  HealthReadout* readout = player->healthReadout();
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->entity().name(), "healthtemplate(Clone)");
  EXPECT_EQ(readout->entity().parent(), hud);
  EXPECT_TRUE(readout->entity().activeInHierarchy());
  EXPECT_FLOAT_EQ(readout->healthGui, 64);
  EXPECT_NE(readout, player->healthReadoutTemplate->get<HealthReadout>());
}

TEST_F(PlayerHealthTest, CrosshairCloneStaysBesideItsTemplateInItsState) {
  Entity& canvas = world.createEntity("Canvas");
  Entity& crosshairTemplate = world.createEntity("crosshair");
  crosshairTemplate.setParent(&canvas, false);
  crosshairTemplate.add<UIRect>()->offset = {3, 4};
  crosshairTemplate.add<UIImage>();
  crosshairTemplate.setActive(false);
  player->crosshairTemplate = &crosshairTemplate;
  frames(1);
  Entity* clone = player->crosshair();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, &crosshairTemplate);
  EXPECT_EQ(clone->parent(), &canvas);
  // Unlike the health readout, which is activated and placed under the heads-up, the crosshair's
  // clone keeps the inactive state and the parent of its template.
  EXPECT_FALSE(clone->activeSelf());
  EXPECT_EQ(clone->get<UIRect>()->offset, (Vec2{3, 4}));
}

// ---- death ---------------------------------------------------------------------------------

/// The player in a scene loaded from a file, so that a reload can be seen to happen.
class PlayerDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    folder.write("arena", R"({"entities": [
        {"name": "Player", "components": [
           {"type": "PlayerStatus", "fields": {"deathFadeTime": 1, "fadeImage": "Fade"}}]},
        {"name": "Fade", "active": false, "components": [
           {"type": "UIRect"}, {"type": "UIImage", "fields": {"color": [0, 0, 0, 0]}}]}]})");
    // The world looks for scenes in this folder, so the reload after a death finds "arena" there
    // by name.
    world = std::make_unique<World>(WorldConfig{{folder.path()}});
    ASSERT_TRUE(world->loadSceneNow("arena"));
    frames(1);
    status = world->find("Player")->get<PlayerStatus>();
  }
  void TearDown() override {
    // The world goes first, while the echo is still off, so that whatever it logs on its way down
    // stays quiet.
    world.reset();
    log::setEcho(true);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  // The scene has been loaded again: the player is a new one, whole and alive.
  bool reloaded() {
    Entity* body = world->find("Player");
    // Only the addresses are compared. After a reload the old player is gone, so status must not
    // be read through any more. A missing player counts as not reloaded.
    return body && body->get<PlayerStatus>() != status;
  }
  // The image starts inactive, so a plain find would not do before the fade has begun.
  float fade() { return world->findIncludingInactive("Fade")->get<UIImage>()->color.a; }

  // Of this test and process: two builds' runs of this test may share the temporary folder.
  test::SceneFolder folder{"kit"};
  std::unique_ptr<World> world;
  PlayerStatus* status = nullptr;
};

TEST_F(PlayerDeathTest, AHitBelowOneHitPointFadesThenReloadsTheScene) {
  // Leaves 0.5: death comes below one hit point, not at zero.
  status->applyDamage(99.5f);
  EXPECT_TRUE(status->restarting);
  frames(30);  // half the fade
  EXPECT_FALSE(reloaded());
  EXPECT_TRUE(world->find("Fade")->activeSelf());
  EXPECT_NEAR(fade(), 0.5f, 0.05f);
  // 62 frames in all, two more than the one-second fade takes, to leave room for rounding and for
  // the load.
  frames(32);
  ASSERT_TRUE(reloaded());
  auto* fresh = world->find("Player")->get<PlayerStatus>();
  EXPECT_FLOAT_EQ(fresh->hitPoints, 100);
  EXPECT_FALSE(fresh->restarting);
  EXPECT_EQ(world->sceneName(), "arena");
}

TEST_F(PlayerDeathTest, AFrozenWorldHoldsTheFadeAndTheReload) {
  frames(1);
  status->applyDamage(120);
  frames(12);
  float held = fade();
  world->setTimeScale(0);
  frames(600);
  EXPECT_FALSE(reloaded());
  EXPECT_FLOAT_EQ(fade(), held);
  world->setTimeScale(1);
  // Twelve frames of the fade had run before the freeze and about 48 are left, so 60 are enough,
  // provided the fade goes on from where it was held.
  frames(60);
  EXPECT_TRUE(reloaded());
}

TEST_F(PlayerDeathTest, AHealDuringTheFadeNeitherRevivesNorStopsTheReload) {
  status->applyDamage(100);
  // The hit left 0, and a heal does nothing below one hit point.
  status->heal(70, false);
  EXPECT_FLOAT_EQ(status->hitPoints, 0);
  status->applyDamage(5);  // a second hit while dying starts nothing new
  EXPECT_TRUE(status->restarting);
  frames(62);
  EXPECT_TRUE(reloaded());
}

TEST_F(PlayerDeathTest, AHitThatLeavesOneHitPointIsNotFatal) {
  // Leaves exactly 1, the lowest value that is still alive. The 120 frames are twice the length of
  // a fade, so a reload would have shown.
  status->applyDamage(99);
  EXPECT_FALSE(status->restarting);
  frames(120);
  EXPECT_FALSE(reloaded());
}

// ---- reticle and use ----------------------------------------------------------------------

std::vector<std::string> usedBy;

/// Something that answers the use action, as a friendly NPC will.
class UseProbe : public Component {
 public:
  void commanded() { usedBy.push_back(entity().name()); }
};

const Registration<UseProbe> useProbeRegistration("UseProbe", [](TypeBuilder<UseProbe>& t) {
  // Binds the method to the operation the player sends on a use press, so the player need not know
  // this type.
  t.operation(PlayerStatus::kUseOperation, &UseProbe::commanded);
});

class PlayerUseTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    // The list is at namespace scope and would otherwise carry names from one test into the next.
    usedBy.clear();
    makePlayer();
  }
};

struct ReticleCase {
  const char* what;
  const char* tag;
  float distance;
  bool wallBetween;
  bool pickup;
};

TEST_F(PlayerUseTest, ReticleShowsPickupWhileAUsableThingIsWithinReach) {
  const ReticleCase cases[] = {
      {"usable in reach", "Usable", 2, false, true},
      {"usable too far", "Usable", 3, false, false},
      {"plain box in reach", "Untagged", 2, false, false},
      {"usable behind a wall", "Usable", 2, true, false},
  };
  for (const ReticleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The distance is to the centre, and the box is 0.5 m deep, so its near face is at 1.75 m in
    // the cases within reach and at 2.75 m in the one too far.
    Entity& item = box("item", {0, kEye, c.distance}, {0.5f, 0.5f, 0.5f});
    item.setTag(c.tag);
    Entity* wall = c.wallBetween ? &box("wall", {0, kEye, 1}, {2, 2, 0.1f}) : nullptr;
    frames(1);
    EXPECT_EQ(player->pickupReticle, c.pickup);
    world.destroy(item);
    if (wall) world.destroy(*wall);
    // With the item gone, the next frame has to take the pickup reticle back, which also gives the
    // next case a clean start.
    frames(1);
    EXPECT_FALSE(player->pickupReticle);
  }
}

TEST_F(PlayerUseTest, AUsePressTellsTheAimedThingOnce) {
  Entity& friendly = box("friendly", {0, kEye, 2});
  // The box is given no tag, so the use action does not depend on the "Usable" tag that the
  // reticle looks for.
  friendly.add<UseProbe>();
  frames(1);
  input->onUseClick();
  // Three frames but a single entry: the press lasts one frame and is not sent again.
  frames(3);
  EXPECT_EQ(usedBy, std::vector<std::string>{"friendly"});
}

TEST_F(PlayerUseTest, AUsePressReachesNothingBeyondUseRange) {
  // The box is 1 m deep, so its near face is 3 m away. It does answer the use action, so the empty
  // list comes from the distance alone.
  box("friendly", {0, kEye, 3.5f}).add<UseProbe>();
  frames(1);
  input->onUseClick();
  frames(1);
  EXPECT_TRUE(usedBy.empty());
}

}  // namespace
}  // namespace dt::kit_test
