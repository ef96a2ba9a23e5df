// The combat effects: a world system that keeps what the kit raised until its lifetime in game
// time is over, dropping the expired at the end of each frame and everything on a scene load.
#include "platform/combat_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/world_impl.h"
#include "engine/world_system.h"
#include "platform/world.h"

namespace dt {
namespace {

// The shake is short and small: a nudge of the eye, not of the aim, which stays with the camera.
constexpr float kShakeTime = 0.25f;
constexpr float kShakeBase = 0.03f;  // metres for the lightest hurt
constexpr float kShakePerPoint = 0.002f;
constexpr float kShakeMost = 0.12f;

float fading(float born, float lifetime, float now) {
  if (born < 0 || now < born) return 0;
  return std::max(0.0f, 1.0f - (now - born) / lifetime);
}

class CombatEffectsSystem final : public WorldSystem, public CombatEffects {
 public:
  explicit CombatEffectsSystem(World& world) : world_(world) {}

  void shot(Vec3 muzzle, Vec3 end, bool hitSomething, Vec3 normal, bool flesh,
            bool byPlayer) override {
    const float t = now();
    effects_.push_back({EffectKind::MuzzleFlash, muzzle, muzzle, {}, t, EffectTimes::kMuzzleFlash});
    effects_.push_back({EffectKind::Tracer, muzzle, end, {}, t, EffectTimes::kTracer});
    if (!hitSomething) return;
    if (flesh) {
      effects_.push_back({EffectKind::Blood, end, end, normal, t, EffectTimes::kBlood});
      if (byPlayer) hitMarkerBorn_ = t;
    } else {
      effects_.push_back({EffectKind::Sparks, end, end, normal, t, EffectTimes::kSparks});
    }
  }

  void playerHurt(float amount) override {
    if (!(amount > 0)) return;
    hurtBorn_ = now();
    shakeSize_ = std::min(kShakeMost, kShakeBase + kShakePerPoint * amount);
  }

  const std::vector<CombatEffect>& live() const override { return effects_; }
  float hitMarker() const override {
    return fading(hitMarkerBorn_, EffectTimes::kHitMarker, now());
  }
  float hurt() const override { return fading(hurtBorn_, EffectTimes::kHurt, now()); }

  Vec2 shake() const override {
    const float left = fading(hurtBorn_, kShakeTime, now());
    if (left <= 0) return {};
    // Two unrelated quick wobbles, so that the eye does not slide along one line.
    const float age = now() - hurtBorn_;
    const float size = shakeSize_ * left;
    return {size * std::sin(age * 90.0f), size * std::sin(age * 71.0f + 1.3f)};
  }

  float now() const override { return world_.time().gameTime; }

  void afterLateFrame(World&) override {
    // Game time stands still within a frame, so what was raised in this one outlives it and is
    // drawn once, however long the frame was.
    const float t = now();
    std::erase_if(effects_, [t](const CombatEffect& e) { return t >= e.born + e.lifetime; });
  }
  void sceneLoaded(World&) override {
    effects_.clear();
    hitMarkerBorn_ = hurtBorn_ = -1;
  }

 private:
  World& world_;
  std::vector<CombatEffect> effects_;
  float hitMarkerBorn_ = -1;
  float hurtBorn_ = -1;
  float shakeSize_ = 0;
};

}  // namespace

CombatEffects& combatEffects(World& world) {
  for (auto& s : implOf(world).systems) {
    if (auto* fx = dynamic_cast<CombatEffectsSystem*>(s.get())) return *fx;
  }
  auto fx = std::make_unique<CombatEffectsSystem>(world);
  CombatEffectsSystem& ref = *fx;
  addSystem(world, std::move(fx));
  return ref;
}

}  // namespace dt
