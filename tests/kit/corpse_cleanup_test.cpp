// The kit's corpse with a kill counter of its own: the kill is counted once, with the body, on
// the body's first frame, whoever counts it; the models sink over the last 1.5 s of the stay and
// the body then goes.
#include "platform/kit/corpse_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/kill_counter.h"
#include "platform/model.h"
#include "platform/registry.h"

namespace dt::kit_test {
namespace {

/// Counts as the round would, by the body's name.
class CountingBook : public Component, public KillCounter {
 public:
  std::vector<std::string> bodies;
  void countKill(const Entity& body) override { bodies.push_back(body.name()); }
};

const Registration<CountingBook> bookRegistration("KitTestCountingBook");

// One fixed step a frame, so that the stay is counted in whole steps.
constexpr float kStep = 0.02f;

class CorpseCleanupTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    book = world.createEntity("book").add<CountingBook>();
  }

  /// A zombie clone with a model under it and a disabled corpse, as the round spawns them.
  DamageReceiver& zombie(float stay) {
    Entity& source = world.createEntity("simplezombie");
    source.setActive(false);
    source.add<DamageReceiver>()->bodyStayTime = stay;
    auto* corpse = source.add<CorpseCleanup>();
    corpse->kill = book;
    corpse->setEnabled(false);
    Entity& model = world.createEntity("model");
    model.setParent(&source, false);
    model.add<ModelRenderer>();
    Entity& clone = world.instantiate(source, {0, 0, 4}, {});
    clone.setActive(true);
    return *clone.get<DamageReceiver>();
  }

  void runFor(float s) { frames(static_cast<int>(s / kStep + 0.5f), kStep); }

  CountingBook* book = nullptr;
};

TEST_F(CorpseCleanupTest, ADeathIsCountedOnceWithItsBodyOnTheCorpsesFirstFrame) {
  DamageReceiver& z = zombie(15);
  frames(2, kStep);
  z.applyDamage(150);
  EXPECT_TRUE(book->bodies.empty()) << "counted on the corpse's first frame, not in the hit";
  frames(1, kStep);
  ASSERT_EQ(book->bodies, std::vector<std::string>{"simplezombie(Clone)"});
  // The corpse takes more hits and is switched off and on again: still one kill.
  z.applyDamage(50);
  z.get<CorpseCleanup>()->setEnabled(false);
  frames(1, kStep);
  z.get<CorpseCleanup>()->setEnabled(true);
  frames(3, kStep);
  EXPECT_EQ(book->bodies.size(), 1u);
}

TEST_F(CorpseCleanupTest, ModelsSinkOverTheLastSecondAndAHalfThenTheBodyIsRemoved) {
  DamageReceiver& z = zombie(3);
  Entity& body = z.entity();
  const Transform& model = body.child(0)->transform();
  z.applyDamage(100);
  frames(1, kStep);
  const float start = z.get<CorpseCleanup>()->startTime;
  runFor(1.4f);  // 1.6 s left: standing as it fell
  EXPECT_FLOAT_EQ(model.localPosition().y, 0);
  runFor(0.85f);  // 0.75 s left: half of the way down to 1.2 m
  EXPECT_NEAR(world.time().gameTime - start, 2.25f, kStep);
  EXPECT_NEAR(model.localPosition().y, -0.6f, 0.03f);
  EXPECT_FALSE(body.isDestroyed());
  runFor(0.8f);
  EXPECT_EQ(world.findIncludingInactive("simplezombie(Clone)"), nullptr);
  EXPECT_EQ(book->bodies.size(), 1u);
}

}  // namespace
}  // namespace dt::kit_test
