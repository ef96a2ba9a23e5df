// The animator's states pick the clip its model shows from the parameters the game sets, fade
// from the clip before, play a trigger's clip once and hold a death's last pose.
#include <gtest/gtest.h>

#include <string>

#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/model.h"
#include "platform/world.h"

namespace dt {
namespace {

class AnimatorStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override { log::setEcho(true); }

  /// A walker whose animator has the round's zombie states.
  bool load(const std::string& states = kZombieStates) {
    const std::string scene = R"({"entities": [{"name": "zombie", "components": [
        {"type": "Animator", "fields": {"crossFade": 0.2, "declare": ["AnimState:int=0",
         "Attack:trigger", "Dead:bool=false"], "states": [)" +
                              states + R"(]}}],
        "children": [{"name": "model", "components": [{"type": "ModelRenderer",
         "fields": {"model": "zombie_walker"}}]}]}]})";
    if (!world.loadSceneText("a", scene, "a.json")) return false;
    animator = world.find("zombie")->get<Animator>();
    model = world.find("zombie/model")->get<ModelRenderer>();
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }

  static constexpr const char* kZombieStates = R"("death: Dead hold", "attack: Attack!",
      "walk: AnimState=1", "run: AnimState=2", "idle")";
  World world;
  Animator* animator = nullptr;
  ModelRenderer* model = nullptr;
};

TEST_F(AnimatorStatesTest, ParametersPickTheClipAndTheChangeFadesIn) {
  ASSERT_TRUE(load());
  frames(2);
  EXPECT_EQ(model->current.clip, "idle");
  EXPECT_EQ(model->blend, 1.0f);
  animator->setInteger("AnimState", 2);
  frames(1);
  EXPECT_EQ(model->current.clip, "run");
  EXPECT_EQ(model->previous.clip, "idle");
  EXPECT_NEAR(model->blend, 1.0f / 60 / 0.2f, 1e-4f);
  frames(12);  // 0.2 s at 60 fps
  EXPECT_EQ(model->blend, 1.0f);
  EXPECT_TRUE(model->current.loop);
  EXPECT_NEAR(model->current.time, 12.0 / 60, 1e-4);
}

TEST_F(AnimatorStatesTest, ATriggerPlaysItsClipOnceThenTheStateBelowReturns) {
  ASSERT_TRUE(load());
  animator->setInteger("AnimState", 1);
  frames(1);
  animator->setTrigger("Attack");
  frames(1);
  EXPECT_EQ(model->current.clip, "attack");
  EXPECT_FALSE(model->current.loop);
  EXPECT_FALSE(animator->isTriggerSet("Attack")) << "the state consumed its trigger";
  frames(40);  // the attack clip is 0.87 s long, 52 frames: still playing
  EXPECT_EQ(model->current.clip, "attack");
  EXPECT_GT(animator->stateProgress(0), 0.7f);
  frames(20);
  EXPECT_EQ(model->current.clip, "walk");
}

TEST_F(AnimatorStatesTest, AStateAboveCutsInAndAHeldClipKeepsItsLastPose) {
  ASSERT_TRUE(load());
  animator->setTrigger("Attack");
  frames(5);
  animator->setBool("Dead", true);
  frames(1);
  EXPECT_EQ(model->current.clip, "death");
  EXPECT_FALSE(model->current.loop);
  frames(600);
  EXPECT_EQ(model->current.clip, "death");
  EXPECT_GT(animator->stateProgress(0), 1.0f);
}

TEST_F(AnimatorStatesTest, PausedTimeHoldsTheClip) {
  ASSERT_TRUE(load());
  frames(10);
  const double at = model->current.time;
  world.setTimeScale(0);
  frames(30);
  EXPECT_EQ(model->current.time, at);
}

// The model an animator drives is the one on its own entity, else the first active one below it:
// each change of the tree that moves that answer moves the clips to the new model.
TEST_F(AnimatorStatesTest, TheClipsGoToTheModelTheTreeHasNow) {
  struct Case {
    const char* what;
    void (*change)(World&, Entity& zombie, Entity& spare);
    const char* driven;  // the entity whose model shows the clip afterwards
  };
  const Case cases[] = {
      {"the first model switched off",
       [](World&, Entity& z, Entity&) { z.findChild("model")->setActive(false); }, "zombie/spare"},
      {"the first model destroyed",
       [](World& w, Entity& z, Entity&) { w.destroy(*z.findChild("model")); }, "zombie/spare"},
      {"a model added to the animator's own entity",
       [](World&, Entity& z, Entity&) { z.add<ModelRenderer>()->model = Model{"zombie_walker"}; },
       "zombie"},
      {"the spare moved ahead of the first model",
       [](World&, Entity& z, Entity&) {
         Entity* first = z.findChild("model");
         first->setParent(nullptr);
         first->setParent(&z);
       },
       "zombie/spare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(load());
    Entity& zombie = *world.find("zombie");
    Entity& spare = world.createEntity("spare");
    spare.setParent(&zombie);
    spare.add<ModelRenderer>()->model = Model{"zombie_walker"};
    frames(2);
    ASSERT_EQ(model->current.clip, "idle");
    ASSERT_EQ(spare.get<ModelRenderer>()->current.clip, "") << "the first model is driven";
    c.change(world, zombie, spare);
    frames(1);
    animator->setInteger("AnimState", 2);
    frames(1);
    Entity* driven = world.find(c.driven);
    ASSERT_NE(driven, nullptr);
    EXPECT_EQ(driven->get<ModelRenderer>()->current.clip, "run");
  }
}

// Clones read their states once between them; each still picks from its own parameters.
TEST_F(AnimatorStatesTest, ClonesPickTheirClipsApartAndANewTableIsTheirOwn) {
  ASSERT_TRUE(load());
  Entity& twin = world.instantiate(*world.find("zombie"));
  auto* twinAnimator = twin.get<Animator>();
  auto* twinModel = twin.findChild("model")->get<ModelRenderer>();
  animator->setInteger("AnimState", 2);
  twinAnimator->setTrigger("Attack");
  frames(1);
  EXPECT_EQ(model->current.clip, "run");
  EXPECT_EQ(twinModel->current.clip, "attack");
  EXPECT_FALSE(twinAnimator->isTriggerSet("Attack"));

  ASSERT_EQ(twinAnimator->setStates({"walk"}), "");
  frames(1);
  EXPECT_EQ(twinModel->current.clip, "walk");
  EXPECT_EQ(model->current.clip, "run");
  EXPECT_EQ(animator->states().size(), 5u) << "the first keeps its own table";
}

TEST_F(AnimatorStatesTest, AnUnreadableStateIsRefusedWithTheLine) {
  EXPECT_FALSE(load(R"("walk: AnimState=x")"));
  EXPECT_FALSE(load(R"(": Dead")"));
  EXPECT_FALSE(load(R"("walk: a b")"));
}

}  // namespace
}  // namespace dt
