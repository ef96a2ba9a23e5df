// What a shot and a hurt leave for the window to draw: flashes, tracers, sparks, blood, the hit
// marker, the red edge and the shake, raised by the held trigger and gone when their time is up.
#include "platform/combat_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/model.h"
#include "weapon_fixture.h"

namespace dt::kit_test {
namespace {

constexpr float kStep = 0.125f;  // longer than a muzzle flash lives

const CombatEffect* find(const CombatEffects& fx, EffectKind kind) {
  const auto& live = fx.live();
  auto it =
      std::find_if(live.begin(), live.end(), [kind](const auto& e) { return e.kind == kind; });
  return it == live.end() ? nullptr : &*it;
}

enum class Ahead { Nothing, Wall, Zombie };

struct ShotCase {
  const char* name;
  Ahead ahead;
  bool sparks, blood, marker;
};

class ShotEffects : public WeaponTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotEffects, OneShotRaisesWhatItMetAndAllOfItExpires) {
  const ShotCase& c = GetParam();
  WeaponState& gun = addWeapon();
  gun.fireRate = 0.5f;  // one shot in the frame the trigger is held
  gun.range = 50;
  gun.bulletsLeft = 5;
  if (c.ahead == Ahead::Wall) box("wall", {0, kEye, 10}, {4, 4, 1});
  if (c.ahead == Ahead::Zombie) target(10);
  frames(8, kStep);  // past the first fire interval
  CombatEffects& fx = combatEffects(world);
  EXPECT_TRUE(fx.live().empty());

  input->fireHold = true;
  frames(1, kStep);
  input->fireHold = false;
  ASSERT_EQ(gun.bulletsLeft, 4);

  const CombatEffect* flash = find(fx, EffectKind::MuzzleFlash);
  const CombatEffect* tracer = find(fx, EffectKind::Tracer);
  ASSERT_NE(flash, nullptr) << "kept for the frame it was raised in, however long that was";
  ASSERT_NE(tracer, nullptr);
  // The muzzle is ahead of the eye, right and low, and the tracer leaves from it.
  EXPECT_GT(flash->from.z, 0.3f);
  EXPECT_GT(flash->from.x, 0.0f);
  EXPECT_LT(flash->from.y, kEye);
  EXPECT_NEAR(tracer->from.z, flash->from.z, 1e-4f);
  const float end = c.ahead == Ahead::Nothing ? 50.0f : 9.5f;  // the box's near face, or the reach
  EXPECT_NEAR(tracer->to.z, end, 0.01f);
  EXPECT_NEAR(tracer->to.y, kEye, 0.01f);

  const CombatEffect* impact = find(fx, c.blood ? EffectKind::Blood : EffectKind::Sparks);
  EXPECT_EQ(find(fx, EffectKind::Sparks) != nullptr, c.sparks);
  EXPECT_EQ(find(fx, EffectKind::Blood) != nullptr, c.blood);
  if (impact) {
    EXPECT_NEAR(impact->from.z, 9.5f, 0.01f);
    EXPECT_LT(impact->normal.z, -0.9f) << "facing back at the shooter";
  }
  EXPECT_EQ(fx.hitMarker() > 0, c.marker);

  frames(1, kStep);
  EXPECT_EQ(find(fx, EffectKind::MuzzleFlash), nullptr);
  EXPECT_EQ(find(fx, EffectKind::Tracer), nullptr);
  EXPECT_EQ(fx.hitMarker() > 0, c.marker) << "the marker lasts a fifth of a second";
  frames(3, kStep);
  EXPECT_TRUE(fx.live().empty());
  EXPECT_EQ(fx.hitMarker(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShotEffects,
                         ::testing::Values(ShotCase{"Miss", Ahead::Nothing, false, false, false},
                                           ShotCase{"Wall", Ahead::Wall, true, false, false},
                                           ShotCase{"Zombie", Ahead::Zombie, false, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// With the arms shown under the gun, the flash and the tracer leave the arms' `muzzle` node, as
// the arms stand and the fire clip has moved it, and follow the arms when they move.
TEST_F(WeaponTest, TheFlashLeavesTheMuzzleOfTheArmsShown) {
  WeaponState& gun = addWeapon();
  gun.fireRate = 0.5f;
  gun.range = 50;
  gun.bulletsLeft = 5;
  auto* animator = gun.entity().add<Animator>();
  ASSERT_EQ(animator->setStates({"fire: Fire!", "idle"}), "");
  weapons->transform().setLocalPosition({0.18f, -0.16f, 0.45f});  // as the round holds them
  Entity& arms = world.createEntity("arms");
  arms.setParent(&gun.entity(), false);
  arms.transform().setLocalPosition({-0.18f, 0.16f, -0.45f});
  auto* model = arms.add<ModelRenderer>();
  model->model = Model{"arms_pistol"};
  frames(8, kStep);
  CombatEffects& fx = combatEffects(world);

  std::optional<Vec3> first;
  for (const Vec3 shift : {Vec3{}, Vec3{0.3f, -0.1f, 0.2f}}) {
    SCOPED_TRACE(shift.x);
    arms.transform().setLocalPosition(Vec3{-0.18f, 0.16f, -0.45f} + shift);
    input->fireHold = true;
    frames(1, 1.0f / 60);
    input->fireHold = false;
    const CombatEffect* flash = find(fx, EffectKind::MuzzleFlash);
    ASSERT_NE(flash, nullptr);
    const std::optional<NodePlace> muzzle = model->nodePlace("muzzle");
    ASSERT_TRUE(muzzle);
    EXPECT_LT(distance(flash->from, muzzle->position), 0.05f) << "a frame of the fire clip apart";
    EXPECT_LT(distance(find(fx, EffectKind::Tracer)->from, flash->from), 1e-4f);
    EXPECT_GT(flash->from.z, 0.3f) << "ahead of the eye";
    if (first) {
      EXPECT_LT(distance(flash->from - *first, shift), 0.01f);
    }
    first = flash->from;
    frames(8, kStep);
  }
}

TEST_F(WeaponTest, AStrikeRaisesNoShotEffects) {
  WeaponState& gun = addWeapon();
  gun.isMelee = true;
  target(1);
  frames(1, kStep);
  input->fireHold = true;
  frames(2, kStep);
  EXPECT_TRUE(combatEffects(world).live().empty());
}

TEST_F(WeaponTest, BeingHurtShowsTheRedEdgeAndShakesTheEyeBriefly) {
  frames(1, kStep);
  CombatEffects& fx = combatEffects(world);
  EXPECT_EQ(fx.hurt(), 0);
  player->applyDamage(10);  // as a zombie's blow deals it
  frames(1, 1.0f / 64);
  EXPECT_GT(fx.hurt(), 0.8f);
  const Vec2 shake = fx.shake();
  EXPECT_GT(std::abs(shake.x) + std::abs(shake.y), 0.001f);
  EXPECT_LT(std::abs(shake.x) + std::abs(shake.y), 0.25f) << "a nudge, not a jump";
  frames(1, kStep);
  EXPECT_GT(fx.hurt(), 0);
  frames(4, kStep);
  EXPECT_EQ(fx.hurt(), 0);
  EXPECT_EQ(fx.shake().x, 0);
  EXPECT_EQ(fx.shake().y, 0);
}

}  // namespace
}  // namespace dt::kit_test
