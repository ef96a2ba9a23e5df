// The spinning decorations, the look-at component and the single persistent entity.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "props/backrotation.h"
#include "props/cameralookat.h"
#include "props/donotdestroyonload.h"
#include "props/fanrotation.h"
#include "props/objectrotation.h"
#include "props_world.h"

namespace props_test {
namespace {

// Checks the rotation props against exact angles, the look-at against the direction to a moving
// target, and the persistent entity across scene loads. One parameterised body serves the three
// spinners: each row names a registered type, its axis and its step, and the expected pose is
// computed from those. The persistence tests revolve around the static pointer
// donotdestroyonload::d, which names the surviving carrier. Because that pointer is shared between
// tests, their fixture clears it before and after each one.
struct SpinCase {
  const char* type;
  dt::Vec3 axis;
  float degreesPerFrame;
};

class Spinner : public PropsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spinner, TurnsAboutItsOwnAxisByAFixedAngleEachFrameWhateverTheFrameTime) {
  const SpinCase c = GetParam();
  dt::Entity& parent = make("rig");
  // With the parent tilted and the spinner itself rolled by 25 degrees, a turn about a world or
  // parent axis would end in a different pose from a turn about its own axis.
  parent.transform().setRotation(dt::fromEuler(20, 35, 10));  // own axes differ from the world's
  dt::Entity& e = make("spinner");
  e.setParent(&parent, false);
  e.transform().setLocalRotation(dt::fromEuler(0, 0, 25));
  e.add(*dt::Registry::instance().find(c.type));
  const dt::Quat start = e.transform().localRotation();
  frames(3, 1.0f / 60);
  frames(2, 0.5f);  // long frames turn no further than short ones
  // Five frames give 150, 2.5 and 5 degrees for the three rows. Multiplying on the right applies
  // the turn in the spinner's own axes; the other order would use the parent's.
  const dt::Quat expected = start * dt::angleAxis(5 * c.degreesPerFrame, c.axis);
  EXPECT_LT(dt::angleBetween(e.transform().localRotation(), expected), 1e-2f);
}

// The type doubles as the test name, so it must be unique in the table and contain only characters
// that GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Table, Spinner,
                         ::testing::Values(SpinCase{"backrotation", {1, 0, 0}, 30},
                                           SpinCase{"fanrotation", {0, 1, 0}, 0.5f},
                                           SpinCase{"objectrotation", {0, 1, 0}, 1}),
                         [](const ::testing::TestParamInfo<SpinCase>& p) { return p.param.type; });

TEST_F(PropsTest, TheBacksSpinRateFollowsTheFrameRate) {
  // 1800 degrees a second at 60 frames a second is five whole turns, and half that at 30.
  for (int fps : {60, 30}) {
    dt::Entity& e = make("back" + std::to_string(fps));
    e.add<backrotation>();
    // Adds up the turn frame by frame, because start and end poses alone would hide whole turns:
    // 60 steps of 30 degrees end where they began. A single step stays well below 180 degrees,
    // where the angle between two rotations would stop growing.
    float turned = 0;
    dt::Quat last = e.transform().rotation();
    for (int i = 0; i < fps; ++i) {
      frames(1, 1.0f / fps);
      turned += dt::angleBetween(last, e.transform().rotation());
      last = e.transform().rotation();
    }
    EXPECT_NEAR(turned, 30.0f * fps, 0.5f) << fps << " frames a second";
    world.destroy(e);
    frames(1);
  }
}

TEST_F(PropsTest, TheLookAtKeepsItsForwardOnTheTargetWithTheWorldUpKeptUp) {
  dt::Entity& target = make("cameratarget", {4, 2, 10});
  dt::Entity& cam = make("securitycamera", {-3, 5, 0});
  cam.add<cameralookat>()->cameratarget = &target;
  // The targets lie ahead and below, behind and below, and straight ahead at the camera's own
  // height.
  for (dt::Vec3 to : {dt::Vec3{4, 2, 10}, dt::Vec3{-20, 0, -3}, dt::Vec3{-3, 5, 30}}) {
    target.transform().setPosition(to);
    frames(1);
    const dt::Vec3 want = dt::normalized(to - cam.transform().position());
    EXPECT_GT(dt::dot(cam.transform().forward(), want), 0.9999f);
    // A right vector at right angles to world up means the camera has not rolled; the forward
    // check alone would not notice a roll.
    EXPECT_NEAR(dt::dot(cam.transform().right(), {0, 1, 0}), 0, 1e-4f) << "no roll";
  }
}

// ---- the single persistent entity --------------------------------------------------------------

class PersistentTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    // A pointer left by an earlier test would make this test's first carrier look like a later one
    // and remove itself.
    donotdestroyonload::d = nullptr;
  }
  void TearDown() override {
    donotdestroyonload::d = nullptr;
    PropsTest::TearDown();
  }
};

TEST_F(PersistentTest, TheFirstCarrierSurvivesSceneLoadsAndEveryLaterOneRemovesItself) {
  const std::string scene = R"({"entities": [{"name": "displayads", "components": [
      {"type": "donotdestroyonload"}, {"type": "AudioSource", "fields": {"volume": 0.5}}]},
      {"name": "menu"}]})";
  ASSERT_TRUE(world.loadSceneText("mainmenu", scene, "mainmenu.json"));
  dt::Entity* first = world.find("displayads");
  ASSERT_NE(first, nullptr);
  // No frame has run since the load, so the carrier must have claimed the pointer while the scene
  // was loading.
  EXPECT_EQ(donotdestroyonload::d, first->get<donotdestroyonload>());
  // Differs from the 0.5 in the scene text, so a freshly loaded copy could not pass for the
  // survivor.
  first->get<dt::AudioSource>()->volume = 0.25f;  // state the survivor keeps
  EXPECT_EQ(logCount("Occur"), 0);

  // This scene has no carrier of its own, so the first one has to live through the change before
  // the reload brings in a duplicate.
  ASSERT_TRUE(world.loadSceneText("other", R"({"entities": [{"name": "level"}]})", "other.json"));
  ASSERT_TRUE(world.loadSceneText("mainmenu", scene, "mainmenu.json"));
  frames(1);
  int carriers = 0;
  for (dt::Entity* e : world.entities()) carriers += e->name() == "displayads";
  EXPECT_EQ(carriers, 1);
  EXPECT_EQ(world.find("displayads"), first);
  EXPECT_FLOAT_EQ(first->get<dt::AudioSource>()->volume, 0.25f);
  EXPECT_EQ(logCount("Occur"), 1);
}

TEST_F(PersistentTest, ADifferentKindOfCarrierInTheSameSceneAlsoRemovesItself) {
  dt::Entity& a = make("displayads");
  a.add<donotdestroyonload>();
  dt::Entity& b = make("somethingelse");
  b.add<donotdestroyonload>();
  // Checked straight after add(), without a frame: the later carrier marks its entity destroyed at
  // once. Names play no part, since these two differ.
  EXPECT_TRUE(b.isDestroyed());
  EXPECT_FALSE(a.isDestroyed());
  EXPECT_EQ(logCount("Occur"), 1);
}

TEST_F(PersistentTest, OnceTheSurvivorIsDestroyedTheNextCarrierTakesItsPlace) {
  dt::Entity& a = make("first");
  a.add<donotdestroyonload>();
  world.destroy(a);
  frames(1);
  // The pointer must be empty again once the destroyed entity is gone, or the next carrier would
  // give way to one that no longer exists.
  EXPECT_EQ(donotdestroyonload::d, nullptr);
  dt::Entity& b = make("second");
  auto* kept = b.add<donotdestroyonload>();
  EXPECT_FALSE(b.isDestroyed());
  EXPECT_EQ(donotdestroyonload::d, kept);
  EXPECT_EQ(logCount("Occur"), 0);
}

}  // namespace
}  // namespace props_test
