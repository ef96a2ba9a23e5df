#include "driver/autopilot/pilot.h"

#include <cmath>
#include <limits>

#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/ammo_crate.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/player_status.h"
#include "platform/navigation.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace dt::autopilot {

namespace {

constexpr Vec3 kUp{0, 1, 0};
/// Where the pilot casts from to feel its way: chest height on the player's body.
constexpr float kChestHeight = 1.0f;
/// A corner of a walk this close counts as reached: the pilot heads for the next one.
constexpr float kCornerReached = 0.3f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

PlayerStatus* activePlayer(const World& world) {
  for (Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    if (auto* p = e->get<PlayerStatus>(); p && p->isActiveAndEnabled()) return p;
  }
  return nullptr;
}

const Target* nearestTo(const std::vector<Target>& targets, Vec3 point) {
  const Target* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Target& t : targets) {
    const float d = distance(t.centre, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = &t;
    }
  }
  return best;
}

/// The nearest crate of gun ammunition left in the round, if any.
std::optional<Vec3> nearestCrate(const World& world, Vec3 point) {
  std::optional<Vec3> best;
  for (const Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    const AmmoCrate* crate = e->get<AmmoCrate>();
    if (!crate || crate->gernadepick || !crate->isActiveAndEnabled()) continue;
    const Vec3 at = e->transform().position();
    if (!best || distance(at, point) < distance(*best, point)) best = at;
  }
  return best;
}

/// The flat way from `from` towards `goal` (not of unit length): along the navigation mesh's
/// shortest walk, so that a car or a fence in between is walked round as a player would, else
/// straight at it (no mesh, no walk found, or the walk's last corner reached).
Vec3 wayTowards(World& world, Vec3 from, Vec3 goal) {
  Navigation& nav = navigation(world);
  if (nav.hasNavMesh()) {
    const std::vector<Vec3> walk = nav.findPath(from, goal);
    for (std::size_t i = 1; i + 1 < walk.size(); ++i) {
      if (const Vec3 way = flat(walk[i] - from); length(way) > kCornerReached) return way;
    }
  }
  return flat(goal - from);
}

}  // namespace

// Adding 0 turns a negative zero into a plain one.
float quantized(float v) { return std::round(v * 256.0f) / 256.0f + 0.0f; }

std::vector<Target> liveTargets(const World& world) {
  std::vector<Target> out;
  for (Entity* e : world.entities()) {
    if (!e->activeInHierarchy() || !e->compareTag("Flesh")) continue;
    const DamageReceiver* life = e->getInParent<DamageReceiver>();
    if (!life || life->dead || life->hitPoints <= 0) continue;
    const Collider* shape = e->get<Collider>();
    const Vec3 centre = shape ? e->transform().transformPoint(shape->center)
                              : e->transform().position() + kUp * kChestHeight;
    out.push_back({e, centre});
  }
  return out;
}

Vec2 turnTowards(float yaw, float pitch, Vec3 eye, Vec3 point, float dt,
                 const PilotSettings& settings) {
  const Vec3 want = point - eye;
  const float across = std::sqrt(want.x * want.x + want.z * want.z);
  if (across < 1e-4f && std::fabs(want.y) < 1e-4f) return {};
  const float wantYaw = std::atan2(want.x, want.z) * kRadToDeg;
  const float wantPitch = std::atan2(-want.y, across) * kRadToDeg;
  const Vec2 error{deltaAngle(yaw, wantYaw), wantPitch - pitch};
  Vec2 turn = error * std::min(1.0f, settings.turnGain * dt);
  const float most = settings.maxTurnRate * dt;
  if (const float len = length(turn); len > most) turn = turn * (most / len);
  return turn;
}

PilotControls Pilot::decide(World& world, float dt) {
  PilotControls out;
  PlayerStatus* player = activePlayer(world);
  if (!player) return out;
  out.input = player->input ? player->input.get() : player->get<InputState>();
  if (!out.input) return out;

  const std::vector<Target> targets = liveTargets(world);
  const Vec3 body = player->transform().position();
  const Target* target = nearestTo(targets, body);
  if (!target) {
    heading_.reset();
    return out;
  }

  // Look: the drag that turns the view onto the target, as a thumb on the look area would.
  Entity* eye = player->mainCamera.get();
  if (LookInput* look = eye ? eye->getInParent<LookInput>() : nullptr) {
    const Vec2 turn = turnTowards(look->yaw, look->pitch, eye->transform().position(),
                                  target->centre, dt, settings_);
    const float s = look->sensitivity != 0 ? look->sensitivity : 1.0f;
    // lookInput's y turns the view up; the pitch grows looking down.
    out.look = {quantized(turn.x / s), quantized(-turn.y / s)};
  }

  // Move: back away from it. Out of ammunition, fetch a crate, or else walk up to the zombie
  // for the melee strike.
  const Vec3 toTarget = flat(target->centre - body);
  const float gap = length(toTarget);
  Vec3 heading;
  if (out.input->withoutbulletattack) {
    const std::optional<Vec3> crate = nearestCrate(world, body);
    const float left = length(crate ? flat(*crate - body) : toTarget);
    if (crate ? left > 1e-4f : left > settings_.meleeDistance) {
      heading = normalized(wayTowards(world, body, crate ? *crate : target->centre));
    }
  } else if (gap > 1e-4f && gap < settings_.dangerDistance) {
    heading = steer(world, body + kUp * kChestHeight, -toTarget / gap, heading_, settings_);
  }
  if (lengthSquared(heading) == 0) {
    heading_.reset();
    return out;
  }
  heading_ = heading;
  const Transform& t = player->transform();
  out.move = {quantized(dot(heading, normalized(flat(t.right())))),
              quantized(dot(heading, normalized(flat(t.forward()))))};
  return out;
}

}  // namespace dt::autopilot
