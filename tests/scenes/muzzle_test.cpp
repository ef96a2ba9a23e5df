// Where the round's shots leave the gun as the player sees it: in third person the flash and the
// tracer leave the muzzle of the rifle in the soldier's hands, in first person that of the gun the
// arms hold. Shots are fired through the fire button, and the view changed with the view button.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/combat_effects.h"
#include "platform/entity.h"
#include "platform/kit/player_avatar.h"
#include "platform/log.h"
#include "platform/model.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace scenes_test {
namespace {

class RoundMuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    ASSERT_TRUE(world.loadSceneNow("Gameplay"));
    frames(30);  // the first weapon in hand, before any zombie comes near the crosshair
  }
  void TearDown() override { dt::log::setEcho(true); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  dt::UIButton& button(const char* path) {
    dt::Entity* e = world.findIncludingInactive(path);
    EXPECT_NE(e, nullptr) << path;
    return *e->get<dt::UIButton>();
  }
  /// One tap on the fire button; the flash it raised, if any.
  std::optional<dt::Vec3> fire() {
    button("HUD/firebtn").press();
    frames(1);
    button("HUD/firebtn").release();
    const auto& live = dt::combatEffects(world).live();
    auto it = std::find_if(live.begin(), live.end(),
                           [](const auto& e) { return e.kind == dt::EffectKind::MuzzleFlash; });
    if (it == live.end()) return std::nullopt;
    return it->from;
  }
  /// The muzzle of the model shown at `path` as it is posed now.
  dt::Vec3 muzzleOf(const char* path) {
    const dt::Entity* e = world.findIncludingInactive(path);
    const auto* model = e ? e->getInChildren<dt::ModelRenderer>(true) : nullptr;
    EXPECT_NE(model, nullptr) << path;
    const std::optional<dt::NodePlace> place = model ? model->nodePlace("muzzle") : std::nullopt;
    EXPECT_TRUE(place) << path;
    return place ? place->position : dt::Vec3{};
  }

  dt::World world{dt::WorldConfig{{std::string(DT_SOURCE_DIR) + "/scenes"}, nullptr, 1}};
};

TEST_F(RoundMuzzleTest, TheFlashLeavesTheRifleInThirdPersonAndTheArmsGunInFirst) {
  const auto* avatar = world.find("Player/avatar")->get<dt::PlayerAvatar>();
  ASSERT_TRUE(avatar->shown()) << "the round starts in third person";
  const dt::Vec3 eye = world.find("Player/LookPivot/MainCamera")->transform().position();
  const std::optional<dt::Vec3> third = fire();
  ASSERT_TRUE(third);
  EXPECT_LT(dt::distance(*third, muzzleOf("Player/avatar/model")), 0.02f);
  EXPECT_GT(dt::distance(*third, eye), 2.0f) << "at the body ahead of the camera, not at the lens";

  button("HUD/OnChangeViewValue").click();
  frames(90);  // the view's change is over, and the gun ready again
  ASSERT_FALSE(avatar->shown());
  const std::optional<dt::Vec3> first = fire();
  ASSERT_TRUE(first);
  EXPECT_LT(dt::distance(*first, muzzleOf("Player/LookPivot/MainCamera/Weapons/pistol")), 0.05f)
      << "a frame of the fire clip apart";
  const dt::Vec3 lens = world.find("Player/LookPivot/MainCamera")->transform().position();
  EXPECT_LT(dt::distance(*first, lens), 1.0f) << "just ahead of the eye";
}

}  // namespace
}  // namespace scenes_test
