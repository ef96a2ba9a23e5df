/*
 * Pins down what a hit does to a DamageReceiver: it takes hit points, marks the body dead once
 * they run out, and then either switches on the corpse beside it or destroys the entity. The tests
 * call applyDamage and read the fields straight afterwards. No frame is run here, so what they
 * assert happens inside the hit itself.
 */
#include "platform/kit/damage_receiver.h"

#include <gtest/gtest.h>

#include "kit_world.h"
#include "platform/kit/corpse_cleanup.h"

namespace dt::kit_test {
namespace {

class DamageReceiverTest : public KitWorldTest {
 protected:
  /// A zombie clone with a disabled corpse, as the round spawns them.
  DamageReceiver& zombie(float hitPoints = 100) {
    Entity& source = world.createEntity("simplezombie");
    source.setActive(false);
    auto* r = source.add<DamageReceiver>();
    // Set before the clone is made: startHealth is compared with this number on the clone.
    r->hitPoints = hitPoints;
    r->bodyStayTime = 7;
    source.add<CorpseCleanup>()->setEnabled(false);
    Entity& clone = world.instantiate(source);
    clone.setActive(true);
    return *clone.get<DamageReceiver>();
  }
};

TEST_F(DamageReceiverTest, StartHealthIsTheHitPointsAtCreation) {
  DamageReceiver& r = zombie(60);
  EXPECT_FLOAT_EQ(r.startHealth, 60);
  r.applyDamage(25);
  EXPECT_FLOAT_EQ(r.hitPoints, 35);
  EXPECT_FLOAT_EQ(r.startHealth, 60);
  EXPECT_FALSE(r.dead);
}

// What the corpse does next is in corpse_cleanup_test.cpp; these tests stop at the moment the
// corpse is switched on.
TEST_F(DamageReceiverTest, DeathKeepsTheBodyAndSwitchesOnItsCorpseWithTheStayTime) {
  DamageReceiver& r = zombie(50);
  auto* corpse = r.get<CorpseCleanup>();
  ASSERT_FALSE(corpse->enabled());
  r.applyDamage(20, {0, 0, 1}, {}, nullptr, true, false);
  EXPECT_FALSE(corpse->enabled());
  // 50 - 20 leaves 30 and the corpse off; this second hit reaches exactly 0, which already counts
  // as dead.
  r.applyDamage(30, {0, 0, 1}, {}, nullptr, true, false);
  EXPECT_TRUE(r.dead);
  EXPECT_TRUE(corpse->enabled());
  EXPECT_FLOAT_EQ(corpse->bodyStayTime, 7);
  EXPECT_FALSE(r.entity().isDestroyed());
  EXPECT_EQ(r.entity().name(), "simplezombie(Clone)");
}

TEST_F(DamageReceiverTest, ACorpseTakesNoMoreHits) {
  DamageReceiver& r = zombie(10);
  r.applyDamage(15);
  // Switched off by hand so that a second death would show: it would switch the corpse on again
  // and leave -20 instead of -5.
  r.get<CorpseCleanup>()->setEnabled(false);
  r.applyDamage(15);
  EXPECT_FLOAT_EQ(r.hitPoints, -5);
  EXPECT_FALSE(r.get<CorpseCleanup>()->enabled());
}

TEST_F(DamageReceiverTest, WithoutRemoveBodyTheDeadAreTakenAway) {
  DamageReceiver& r = zombie(10);
  auto* corpse = r.get<CorpseCleanup>();
  // False is the branch that destroys the entity during the hit; the corpse is then not switched
  // on.
  r.removeBody = false;
  r.applyDamage(10);
  EXPECT_TRUE(r.dead);
  EXPECT_TRUE(r.entity().isDestroyed());
  EXPECT_FALSE(corpse->enabled());
}

TEST_F(DamageReceiverTest, ABodyWithoutCorpseStaysWhenItDies) {
  Entity& crate = world.createEntity("barrel");
  auto* r = crate.add<DamageReceiver>();
  r->applyDamage(200);
  EXPECT_TRUE(r->dead);
  EXPECT_FALSE(crate.isDestroyed());
}

}  // namespace
}  // namespace dt::kit_test
