// The health watch: the bar and number, the revive offer at a tenth of health, its countdown, the
// round's failure, and the revive.
#include "round/healthchecker.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/kit/health_readout.h"
#include "platform/kit/player_status.h"
#include "round_scene.h"

namespace round_test {
namespace {

// The player hands its readout clone to the watch, as in the shipped round.
const char* const kPlayer = R"({"type": "PlayerStatus", "fields": {
    "healthReadoutTemplate": "HealthHUD/healthReadout", "healthi": "healthchecker"}})";

// The text begins with a comma because it continues a JSON list that already has entries. Both
// dialogs and the readout template start inactive, so offered() and failed() are false until the
// watch changes them. The watch is given no "healthtext" field here, which leaves the player as
// its only source for the readout.
const char* const kWatch = R"(,
  {"name": "healthchecker", "components": [
    {"type": "healthchecker", "fields": {
      "g": "Gameplay", "missionfailedsound": "missionfailed", "source": "healthchecker",
      "healthtextvalue": "HealthHUD/healthtextvalue", "playerhealth": "Player",
      "health": "HealthHUD/health", "barimg1": "HealthHUD/barimg1",
      "videoimg": "HealthHUD/videoimg", "levelfail": "HealthHUD/levelfail"}},
    {"type": "AudioSource"}]},
  {"name": "HealthHUD", "children": [
    {"name": "healthtextvalue", "components": [{"type": "UIText"}]},
    {"name": "health", "components": [{"type": "UISlider"}]},
    {"name": "barimg1", "components": [{"type": "UIImage", "fields": {"fillMethod": "radial"}}]},
    {"name": "videoimg", "active": false},
    {"name": "levelfail", "active": false},
    {"name": "healthReadout", "active": false, "components": [{"type": "HealthReadout"}]}]})";

class HealthWatchTest : public RoundTest {
 protected:
  // The custom scene must be stored before loadRound() runs. The single frame afterwards already
  // counts 0.25 s on the round's clock, which the time expected in the countdown test includes.
  void SetUp() override {
    RoundTest::SetUp();
    scenes.write("Gameplay", roundScene(gameplayFields(), kWatch, kPlayer));
    loadRound();
    frames(1);
    round().zombiespawnnextvalue = 1e9f;  // no zombies in the way
  }

  // Components are looked up on each call and not kept, since several tests reload the scene and
  // then need the new round's objects.
  healthchecker& watch() const { return *entity("healthchecker").get<healthchecker>(); }
  dt::PlayerStatus& player() const { return *entity("Player").get<dt::PlayerStatus>(); }
  float bar() const { return entity("HealthHUD/health").get<dt::UISlider>()->value(); }
  float countdown() const { return entity("HealthHUD/barimg1").get<dt::UIImage>()->fillAmount(); }
  bool offered() const { return entity("HealthHUD/videoimg").activeSelf(); }
  bool failed() const { return entity("HealthHUD/levelfail").activeSelf(); }
  int failureSounds() const { return entity("healthchecker").get<dt::AudioSource>()->playCount(); }
};

TEST_F(HealthWatchTest, ThePlayerHandsItsReadoutCloneToTheWatch) {
  ASSERT_NE(watch().healthtext, nullptr);
  // Comparing pointers proves that both sides share one readout, so a value written through either
  // is seen by the other.
  EXPECT_EQ(watch().healthtext, player().healthReadout());
  EXPECT_EQ(watch().healthtext->entity().name(), "healthReadout(Clone)");
  EXPECT_EQ(bar(), 1);
  EXPECT_EQ(text("HealthHUD/healthtextvalue"), "100");
}

// One hit on a player with 100 hit points, and what the next frame must show. The text and the bar
// are separate fields because they part below zero: 105 damage reads "-5" while the bar stops at
// 0.
struct DamageCase {
  float damage;
  const char* shown;
  float bar;
  bool offer;
};

class HealthThreshold : public HealthWatchTest, public ::testing::WithParamInterface<DamageCase> {};

// The limit is inclusive: 89 damage leaves 11 and play goes on, 90 leaves 10 and brings the offer.
// The offer also freezes the world, and its first frame already takes 0.005 off the countdown
// ring, hence 0.995.
TEST_P(HealthThreshold, OffersTheReviveAtATenthOrLess) {
  player().applyDamage(GetParam().damage);
  frames(1);
  EXPECT_EQ(text("HealthHUD/healthtextvalue"), GetParam().shown);
  EXPECT_FLOAT_EQ(bar(), GetParam().bar);
  EXPECT_EQ(offered(), GetParam().offer);
  EXPECT_EQ(world.time().timeScale, GetParam().offer ? 0 : 1);
  EXPECT_FLOAT_EQ(countdown(), GetParam().offer ? 0.995f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HealthThreshold,
                         ::testing::Values(DamageCase{50, "50", 0.5f, false},
                                           DamageCase{89, "11", 0.11f, false},
                                           DamageCase{90, "10", 0.1f, true},
                                           DamageCase{97, "3", 0.03f, true},
                                           DamageCase{105, "-5", 0.0f, true}));

TEST_F(HealthWatchTest, NumberShowsDecimalsOnlyWhenThereAreAny) {
  // Writing to the readout directly bypasses the player's hit points. Both values stay above 10,
  // so no offer interferes.
  watch().healthtext->healthGui = 12.5f;
  frames(1);
  EXPECT_EQ(text("HealthHUD/healthtextvalue"), "12.5");
  EXPECT_FLOAT_EQ(bar(), 0.125f);
  watch().healthtext->healthGui = 64;
  frames(1);
  EXPECT_EQ(text("HealthHUD/healthtextvalue"), "64");
}

// The countdown is stepped per frame and goes on at time scale 0. At 0.005 a frame, 200 frames
// nominally use up the whole ring, but rounding leaves a sliver above zero, so the failure falls
// on frame 201.
TEST_F(HealthWatchTest, CountdownRunsOutOnTheTwoHundredAndFirstFrozenFrame) {
  frames(7);  // the round has run 2 s; the frame of the hit adds its own 0.25 s before the freeze
  round().killvalue = 3;
  player().applyDamage(95);
  frames(200);
  EXPECT_FALSE(failed());
  EXPECT_TRUE(offered());
  // The flag stays set for as long as the watch can still fail the round. It drops with the
  // failure and is what later tests mean by disarmed.
  EXPECT_TRUE(watch().soundflag);
  EXPECT_GT(countdown(), 0);
  EXPECT_FALSE(world.settings().has("highestsurvuvaltime"));
  frames(1);
  EXPECT_TRUE(failed());
  EXPECT_FALSE(offered());
  EXPECT_FALSE(watch().soundflag);
  EXPECT_EQ(countdown(), 0);
  EXPECT_EQ(failureSounds(), 1);
  EXPECT_EQ(entity("healthchecker").get<dt::AudioSource>()->lastClip().name, "missionfailed");
  // Eight frames of 0.25 s make 2 s, and the frame of the hit adds the last 0.25 s. The frozen
  // frames add nothing, so the long countdown doesn't improve the survival record.
  EXPECT_EQ(world.settings().getFloat("highestsurvuvaltime", -1), 2.25f);
  EXPECT_EQ(world.settings().getInt("highestkilledzombies", -1), 3);
  EXPECT_EQ(world.time().timeScale, 0) << "the failed round stays frozen";
}

TEST_F(HealthWatchTest, RoundFailsOnlyOnce) {
  player().applyDamage(95);
  frames(201);
  ASSERT_TRUE(failed());
  // With the key gone and a higher kill count set, a second save would have to write the key again
  // and be noticed.
  world.settings().remove("highestkilledzombies");
  round().killvalue = 9;
  // Longer than another full countdown of 201 frames, so a restarted one would have had time to
  // fail the round again.
  frames(300);
  EXPECT_EQ(failureSounds(), 1);
  EXPECT_FALSE(offered());
  EXPECT_FALSE(world.settings().has("highestkilledzombies")) << "records saved once per round";
}

TEST_F(HealthWatchTest, ReviveHealsSeventyUpToTheMaximum) {
  player().applyDamage(92);  // 8 of 100
  frames(30);
  ASSERT_TRUE(offered());
  watch().OnWatchclick();
  EXPECT_EQ(world.time().timeScale, 1);
  // The click puts the bar at a flat 70 at once. Only the next frame brings it to 0.78, from the
  // 78 hit points the player really has (8 + 70).
  EXPECT_FLOAT_EQ(bar(), 0.7f);
  EXPECT_EQ(countdown(), 1);
  EXPECT_EQ(player().hitPoints, 78);
  EXPECT_EQ(watch().healthtext->healthGui, 78) << "the heal shows the player's own hit points";
  EXPECT_FALSE(offered());
  EXPECT_FALSE(failed());
  frames(1);
  EXPECT_FLOAT_EQ(bar(), 0.78f);
  EXPECT_EQ(text("HealthHUD/healthtextvalue"), "78");
  EXPECT_TRUE(watch().soundflag);
  // The next offer starts from a full countdown.
  player().applyDamage(70);
  // 78 - 70 leaves 8, which brings a new offer. Had the ring kept its old state after 30 frames,
  // it would now stand near 0.845.
  frames(1);
  EXPECT_FLOAT_EQ(countdown(), 0.995f);
}

TEST_F(HealthWatchTest, ReviveFromTheFailedDialogHealsButTheWatchStaysDisarmed) {
  player().applyDamage(95);
  frames(201);
  ASSERT_TRUE(failed());
  watch().OnWatchclick();
  EXPECT_FALSE(failed());
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_EQ(player().hitPoints, 75);
  // 75 - 72 leaves 3, well inside the range that brought an offer before. Nothing happens because
  // the failure disarmed the watch and the revive doesn't arm it again.
  player().applyDamage(72);
  frames(5);
  EXPECT_EQ(world.time().timeScale, 1) << "no second offer after a failure";
  EXPECT_FALSE(offered());
  EXPECT_FALSE(failed());
}

TEST_F(HealthWatchTest, FatalHitOffersAReviveThatHealsNothingAndTheReloadGoesOn) {
  player().applyDamage(100);
  // A hundred frames would be 25 s of running time, far beyond the 2 s fade. That the player is
  // still restarting shows the fade follows game time.
  frames(100);  // the fade to black is held while the world is frozen
  ASSERT_TRUE(offered());
  EXPECT_TRUE(player().restarting);
  EXPECT_EQ(bar(), 0);
  watch().OnWatchclick();
  EXPECT_EQ(world.time().timeScale, 1);
  // The revive unfreezes the world but can't raise a player who is already at zero. Only the
  // readout takes the 70, so text and hit points disagree until the reload.
  EXPECT_EQ(player().hitPoints, 0);
  frames(1);  // the readout was set to 70 and nothing replaced it
  EXPECT_EQ(text("HealthHUD/healthtextvalue"), "70");
  // The kit's fade (2 s) then reloads the round.
  frames(12);
  EXPECT_EQ(player().hitPoints, 100);
  EXPECT_FALSE(player().restarting);
}

TEST_F(HealthWatchTest, RestartDuringTheOfferStartsTheNextRoundUnfrozen) {
  player().applyDamage(95);
  frames(10);
  ASSERT_TRUE(offered());
  round().OnRestartClick();
  frames(1);  // the offer freezes time once more before the load at the end of the frame
  EXPECT_EQ(world.time().timeScale, 1);
  frames(4);
  // The load came at the end of the previous frame, so exactly four frames of 0.25 s belong to the
  // new round. A scale left at zero would keep this clock at 0.
  EXPECT_FLOAT_EQ(round().zombiespawncurrentvalue, 1.0f) << "the new round's clock runs";
  EXPECT_FALSE(offered());
}

}  // namespace
}  // namespace round_test
