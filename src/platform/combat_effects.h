#pragma once
// What a fight shows besides its numbers: the flash at a gun's muzzle, the tracer, the sparks where
// a shot meets a wall, the blood where it meets flesh, the hit marker on the crosshair, and the red
// edge and shake when the player is hurt. The kit raises them as data with lifetimes in game time;
// the window draws what is alive, tests read it, and a run without a window never looks. A paused
// game holds them where they are, as it holds everything else.
#include <vector>

#include "platform/math.h"

namespace dt {

class World;

enum class EffectKind { MuzzleFlash, Tracer, Sparks, Blood };

struct CombatEffect {
  EffectKind kind = EffectKind::MuzzleFlash;
  Vec3 from;           ///< Muzzle, or where the effect sits.
  Vec3 to;             ///< A tracer's end; the same as `from` for the others.
  Vec3 normal;         ///< Surface facing of sparks and blood; zero for the rest.
  float born = 0;      ///< Game time, seconds.
  float lifetime = 0;  ///< Seconds of game time.

  /// 0 when raised, 1 when it expires.
  float progress(float now) const { return lifetime > 0 ? (now - born) / lifetime : 1; }
};

/// How long each kind lives, seconds of game time; the window's flash and the tests use the same.
struct EffectTimes {
  static constexpr float kMuzzleFlash = 0.05f;
  static constexpr float kTracer = 0.06f;
  static constexpr float kSparks = 0.25f;
  static constexpr float kBlood = 0.4f;
  static constexpr float kHitMarker = 0.2f;
  static constexpr float kHurt = 0.5f;
};

class CombatEffects {
 public:
  virtual ~CombatEffects() = default;
  /// A shot from `muzzle` that ended at `end`: a flash and a tracer, and where it hit something,
  /// sparks or (on flesh) blood at `end` facing along `normal`. A hit on flesh by the player also
  /// shows the hit marker.
  virtual void shot(Vec3 muzzle, Vec3 end, bool hitSomething, Vec3 normal, bool flesh,
                    bool byPlayer) = 0;
  /// The player lost `amount` hit points: the red edge and the shake, stronger for more.
  virtual void playerHurt(float amount) = 0;

  /// The effects alive now, oldest first.
  virtual const std::vector<CombatEffect>& live() const = 0;
  /// 0 when the marker or the red edge is gone, 1 when just raised, falling in between.
  virtual float hitMarker() const = 0;
  virtual float hurt() const = 0;
  /// The eye's shake now, metres along the view's right and up; zero when still.
  virtual Vec2 shake() const = 0;
  virtual float now() const = 0;
};

/// The combat effects of `world`, set up on first use.
CombatEffects& combatEffects(World& world);

}  // namespace dt
