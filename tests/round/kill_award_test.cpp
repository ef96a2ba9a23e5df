// The kill award: counting on the body's first frame, the points popup, the payment a second
// later (each paying its own kill), payments settled when the round is left, and the body's
// clean-up after its stay time.
#include <gtest/gtest.h>

#include "platform/collider.h"
#include "platform/kit/corpse_cleanup.h"
#include "platform/rigid_body.h"
#include "round_scene.h"

namespace round_test {
namespace {

using dt::CorpseCleanup;
using dt::Entity;

// Each frame advances the game by 0.25 s, so the one-second payment delay is four frames after the
// corpse's first frame. The tests count frames from there and not from the call to kill().
class KillAwardTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    loadRound();
    frames(1);  // the controller's first frame: balance read, crosshair shown
    // Spawning is not under test here: keep the clock short of the first group.
    round().zombiespawnnextvalue = 1e9f;
  }

  /// A body of template `name`, alive, as the round spawns it.
  Entity& spawn(const std::string& name) {
    // The position matters to later tests: items released from a body are expected to stay near z
    // = 5. The clone is switched on explicitly, so the helper doesn't depend on the template's
    // active state.
    Entity& body = world.instantiate(entity("Templates/" + name), {0, 0, 5}, {});
    body.setActive(true);
    return body;
  }
  /// The kit's death: the corpse component is switched on.
  void kill(Entity& body) { body.get<CorpseCleanup>()->setEnabled(true); }
  bool popupShown() { return entity("HUD/pointtext").activeSelf(); }
  std::string popup() { return text("HUD/pointtext/text"); }
};

struct KindCase {
  const char* templateName;
  int points;
};

class KillPoints : public KillAwardTest, public ::testing::WithParamInterface<KindCase> {};

// Follows one kill through its stages: count and popup on the corpse's first frame, then payment
// and the end of the popup one second later.
TEST_P(KillPoints, CountsOnceShowsThePointsThenPaysThemASecondLater) {
  // The controller read its balance during SetUp, so the stored coins and the value in memory have
  // to be set together to agree.
  world.settings().setInt("coinsvalue", 100);
  round().goldvalue = 100;
  Entity& body = spawn(GetParam().templateName);
  frames(2);
  EXPECT_EQ(round().killvalue, 0) << "a living zombie is not counted";
  kill(body);
  frames(1);  // the corpse's first frame
  const std::string shown = std::to_string(GetParam().points) + "+";
  EXPECT_EQ(round().killvalue, 1);
  EXPECT_EQ(text("HUD/killedsoldiers"), "1");
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(popup(), shown);
  EXPECT_EQ(round().pointstextvalue, GetParam().points);
  frames(3);  // 0.75 s later: not paid yet
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(round().goldthislevel, 0);
  EXPECT_EQ(storedCoins(), 100);
  frames(1);  // 1 s
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(round().goldthislevel, GetParam().points);
  EXPECT_EQ(round().goldvalue, 100 + GetParam().points);
  EXPECT_EQ(storedCoins(), 100 + GetParam().points);
  EXPECT_EQ(text("HUD/goldcollectedtext"), std::to_string(GetParam().points));
  EXPECT_EQ(text("HUD/goldtext"), std::to_string(100 + GetParam().points));
  // Two more seconds with the corpse still enabled, so that a repeated count or payment would
  // show.
  frames(8);
  EXPECT_EQ(round().killvalue, 1) << "counted exactly once";
  EXPECT_EQ(storedCoins(), 100 + GetParam().points) << "paid exactly once";
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillPoints,
                         ::testing::Values(KindCase{"simplezombie", 10},
                                           KindCase{"knifezombie", 20},
                                           KindCase{"mutantzombie", 50}));

// A template without points of its own leaves pointstextvalue as the last kill set it. The knife
// zombie's 20 is therefore shown and paid again, giving 40 in all, while the kill count still
// rises.
TEST_F(KillAwardTest, UnknownBodyPaysWhatThePointsAlreadyHold) {
  Entity& first = spawn("knifezombie");
  kill(first);
  frames(5);
  Entity& stranger = spawn("zombie4");
  kill(stranger);
  frames(1);
  EXPECT_EQ(round().killvalue, 2);
  EXPECT_EQ(popup(), "20+");
  frames(4);
  EXPECT_EQ(storedCoins(), 40);
}

// With no earlier kill to inherit from, the points are still the scene's starting value of 0. The
// kill counts, and the payment due a second later adds nothing.
TEST_F(KillAwardTest, UnknownFirstKillPaysTheScenesPoints) {
  Entity& stranger = spawn("zombie5");
  kill(stranger);
  frames(1);
  EXPECT_EQ(round().killvalue, 1);
  EXPECT_EQ(popup(), "0+");
  frames(4);
  EXPECT_EQ(round().goldthislevel, 0);
}

// The amount must be fixed at the moment of the kill. By the time the first payment is due,
// pointstextvalue already holds the second kill's 50, and reading it then would pay 50 twice
// instead of 10 and 50.
TEST_F(KillAwardTest, OverlappingKillsEachPayTheirOwnPoints) {
  Entity& simple = spawn("simplezombie");
  Entity& mutant = spawn("mutantzombie");
  kill(simple);
  frames(1);  // t0: 10+
  EXPECT_EQ(popup(), "10+");
  frames(1);
  kill(mutant);
  frames(1);  // t0 + 0.5: 50+
  EXPECT_EQ(popup(), "50+");
  frames(2);  // t0 + 1: the first payment
  EXPECT_EQ(round().goldthislevel, 10);
  EXPECT_EQ(storedCoins(), 10);
  // The popup is shared and has no timer per kill, so the first payment hides it although the
  // second kill's points have been up for only half a second.
  EXPECT_FALSE(popupShown()) << "the popup goes one second after the earliest kill";
  frames(2);  // t0 + 1.5: the second
  EXPECT_EQ(round().goldthislevel, 60);
  EXPECT_EQ(round().goldvalue, 60);
  EXPECT_EQ(storedCoins(), 60);
  EXPECT_TRUE(round().pendingPayments().empty());
}

TEST_F(KillAwardTest, PaymentWaitsWhileTheWorldIsFrozen) {
  Entity& body = spawn("knifezombie");
  kill(body);
  frames(1);
  world.setTimeScale(0);
  frames(40);  // ten seconds of frozen frames
  EXPECT_TRUE(popupShown());
  // -1 means that no balance has been stored yet, so the frozen frames didn't even write a zero.
  EXPECT_EQ(storedCoins(), -1);
  world.setTimeScale(1);
  // A full second of running time is still needed, as the ten frozen seconds took nothing off the
  // delay.
  frames(4);
  EXPECT_FALSE(popupShown());
  EXPECT_EQ(storedCoins(), 20);
}

// ---- leaving the round with payments pending -------------------------------------------------

enum class Exit { Next, Restart, Home, SceneReplaced };

// sceneAfter is the scene expected after the load attempt. It stays "Gameplay" for Next, whose
// target can't be loaded.
struct ExitCase {
  const char* name;
  Exit exit;
  const char* sceneAfter;
};

class LeavingWithPaymentsPending : public KillAwardTest,
                                   public ::testing::WithParamInterface<ExitCase> {};

// Covers two ways to settle: the buttons pay inside their handler, while a plain scene change pays
// only as the old scene is taken down. Either way the result is 5 + 20 + 50 = 75.
TEST_P(LeavingWithPaymentsPending, PaysThemAndStoresTheBalanceBeforeTheSceneGoes) {
  world.settings().setInt("coinsvalue", 5);
  round().goldvalue = 5;
  Entity& knife = spawn("knifezombie");
  Entity& mutant = spawn("mutantzombie");
  kill(knife);
  frames(1);
  // The second kill comes one frame later, so both payments are still waiting, with different due
  // times, when the round is left.
  kill(mutant);
  frames(1);
  ASSERT_EQ(round().pendingPayments().size(), 2u);
  switch (GetParam().exit) {
    case Exit::Next:
      round().OnNextClick();
      break;
    case Exit::Restart:
      round().OnRestartClick();
      break;
    case Exit::Home:
      round().OnHomeClick();
      break;
    case Exit::SceneReplaced:
      break;
  }
  if (GetParam().exit != Exit::SceneReplaced) {
    EXPECT_EQ(storedCoins(), 75) << "stored before the load, which happens at the end of frame";
    EXPECT_EQ(round().goldthislevel, 70);
    frames(1);
  } else {
    // The kit's reload after the player's death: the scene goes at the end of the frame.
    world.loadScene("Gameplay");
    // Asking for the load settles nothing yet. The balance changes during the next frame, when the
    // scene is really replaced.
    EXPECT_EQ(storedCoins(), 5);
    frames(1);
  }
  EXPECT_EQ(world.sceneName(), GetParam().sceneAfter);
  EXPECT_EQ(storedCoins(), 75);
  // Three seconds, beyond both due times. This matters most for Next, where the old round survives
  // and its delayed calls still fire.
  frames(12);  // whatever survives of the old round pays nothing twice
  EXPECT_EQ(storedCoins(), 75);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, LeavingWithPaymentsPending,
    ::testing::Values(ExitCase{"Next", Exit::Next, "Gameplay"},  // "levelselection" is missing
                      ExitCase{"Restart", Exit::Restart, "Gameplay"},
                      ExitCase{"Home", Exit::Home, "mainmenu"},
                      ExitCase{"Reload", Exit::SceneReplaced, "Gameplay"}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

// The click settles the 50 coins before the load is known to fail. The delayed call can't be
// dropped with the settled payment, because it is also what hides the popup.
TEST_F(KillAwardTest, MissingSceneKeepsTheRoundAndItsDelayedPaymentsPayNothingMore) {
  Entity& body = spawn("mutantzombie");
  kill(body);
  frames(1);
  round().OnNextClick();
  frames(1);
  EXPECT_TRUE(logged("scene \"levelselection\" not found; the current scene goes on"));
  EXPECT_EQ(storedCoins(), 50);
  EXPECT_TRUE(popupShown());
  // Together with the frame before, this is 1.25 s after the corpse's first frame, so the delayed
  // call has certainly run.
  frames(4);
  EXPECT_FALSE(popupShown()) << "the delayed call still hides the popup";
  EXPECT_EQ(storedCoins(), 50);
  EXPECT_EQ(round().goldthislevel, 50);
}

TEST_F(KillAwardTest, RestartBeginsAFreshRoundWithTheSettledBalance) {
  Entity& body = spawn("simplezombie");
  kill(body);
  frames(1);
  round().OnRestartClick();
  // The first frame ends with the load, and the second is the new round's first, in which it reads
  // its balance.
  frames(2);
  EXPECT_EQ(round().killvalue, 0);
  EXPECT_EQ(round().goldvalue, 10) << "the new round reads the stored balance";
  EXPECT_EQ(text("HUD/goldtext"), "10");
}

// ---- clean-up --------------------------------------------------------------------------------

TEST_F(KillAwardTest, BodyIsRemovedAtTheFirstPhysicsStepPastItsStayTime) {
  Entity& body = spawn("simplezombie");
  // Set before the kill, so the short stay time already applies on the corpse's first frame.
  body.get<CorpseCleanup>()->bodyStayTime = 2;
  kill(body);
  frames(1);
  const float start = body.get<CorpseCleanup>()->startTime;
  // The stay is measured from the corpse's first frame, not from when the body was spawned.
  EXPECT_EQ(start, world.time().gameTime);
  frames(8);  // exactly 2 s: not past it yet
  EXPECT_FALSE(clonesOf("simplezombie").empty());
  frames(1);
  EXPECT_TRUE(clonesOf("simplezombie").empty());
}

TEST_F(KillAwardTest, CleanUpWaitsWhileTheWorldIsFrozen) {
  Entity& body = spawn("simplezombie");
  body.get<CorpseCleanup>()->bodyStayTime = 0.5f;
  kill(body);
  frames(1);
  world.setTimeScale(0);
  frames(20);
  EXPECT_FALSE(clonesOf("simplezombie").empty());
  world.setTimeScale(1);
  // Three frames give 0.75 s, just past the half second. The five frozen seconds before them
  // counted for nothing.
  frames(3);
  EXPECT_TRUE(clonesOf("simplezombie").empty());
}

// The release is random, so the test checks a range: 71 to 129 of 200 deaths. At even odds the
// spread is about 7 around 100, which puts the limits some four deviations out and makes a chance
// failure very rare.
TEST_F(KillAwardTest, DropIsReleasedInAboutHalfOfAllDeaths) {
  int released = 0;
  const int deaths = 200;
  for (int i = 0; i < deaths; ++i) {
    Entity& body = spawn("knifezombie");
    Entity& drop = world.createEntity("drop");
    drop.setActive(false);
    // The drop starts inactive, so finding it active later proves that the release switched it on.
    drop.setParent(&body, false);
    drop.transform().setLocalPosition({0, 1, 0});
    body.get<CorpseCleanup>()->dropEntity = &drop;
    body.get<CorpseCleanup>()->bodyStayTime = 0;
    kill(body);
    frames(2);
    ASSERT_TRUE(clonesOf("knifezombie").empty());
    // A drop that was not released went with the body.
    Entity* left = world.findIncludingInactive("drop");
    if (!left) continue;
    ++released;
    EXPECT_TRUE(left->activeSelf());
    EXPECT_EQ(left->parent(), nullptr);
    // The drop sat 1 above a body at (0, 0, 5). If its local position were merely kept on
    // detaching, z would come out as 0 instead of 5.
    EXPECT_NEAR(left->transform().position().y, 1, 1e-4f) << "keeps its world position";
    EXPECT_NEAR(left->transform().position().z, 5, 1e-4f);
    // The next round of the loop looks for the same name, so this drop has to be gone first or it
    // would be counted again.
    world.destroy(*left);
    frames(1);
  }
  EXPECT_GT(released, deaths * 35 / 100);
  EXPECT_LT(released, deaths * 65 / 100);
}

TEST_F(KillAwardTest, BodyWithoutDropIsSimplyRemoved) {
  Entity& body = spawn("knifezombie");
  body.get<CorpseCleanup>()->bodyStayTime = 0;
  kill(body);
  frames(2);
  EXPECT_TRUE(clonesOf("knifezombie").empty());
}

// The arrow hangs two levels down, under an inactive limb, so the clean-up has to search all
// descendants, inactive ones included, and detach the arrow before the body is destroyed.
TEST_F(KillAwardTest, StuckArrowsFallFreeAndBecomeUsable) {
  Entity& body = spawn("mutantzombie");
  Entity& limb = world.createEntity("limb");
  limb.setParent(&body, false);
  limb.setActive(false);
  Entity& arrow = world.createEntity("arrow");
  arrow.setParent(&limb, false);
  arrow.transform().setLocalPosition({0.2f, 1.5f, 0});
  arrow.add<dt::ArrowProjectile>();
  // Kinematic and trigger are the state of a stuck arrow: it is not moved by physics and blocks
  // nothing. Both must be reversed for it to fall and land.
  arrow.add<dt::RigidBody>()->isKinematic = true;
  arrow.add<dt::BoxCollider>()->isTrigger = true;
  body.get<CorpseCleanup>()->bodyStayTime = 0;
  kill(body);
  frames(2);
  EXPECT_TRUE(clonesOf("mutantzombie").empty());
  Entity* released = world.findIncludingInactive("arrow");
  ASSERT_NE(released, nullptr) << "the arrow outlives the body";
  EXPECT_EQ(released->parent(), nullptr);
  // Simulated now, it has begun to fall during the rest of the frame, but not sideways.
  EXPECT_NEAR(released->transform().position().x, 0.2f, 1e-3f);
  EXPECT_NEAR(released->transform().position().z, 5, 1e-3f);
  EXPECT_LE(released->transform().position().y, 1.5f + 1e-4f);
  // The lower limit allows for the fall within one frame but would catch an arrow that lost its
  // height on being detached.
  EXPECT_GT(released->transform().position().y, 1.0f);
  EXPECT_FALSE(released->get<dt::RigidBody>()->isKinematic);
  EXPECT_FALSE(released->get<dt::BoxCollider>()->isTrigger);
  EXPECT_EQ(released->tag(), "Usable");
  EXPECT_TRUE(released->get<dt::ArrowProjectile>()->falling);
}

}  // namespace
}  // namespace round_test
