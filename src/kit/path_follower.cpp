/*
 * Moves its entity at an even pace along a smooth curve through the waypoints. startMovement
 * copies the waypoint positions and the speed, then measures the curve into a table of parameter
 * and distance. Each frame turns elapsed time into a share of the path, that share into a
 * distance, and the distance through the table into a curve parameter. The parameter's whole part
 * selects the segment and its fraction the place within it. Waypoints moved during a run do not
 * bend the path until the next start.
 */
#include "platform/path_follower.h"

#include <algorithm>
#include <string>

#include "platform/entity.h"
#include "platform/hooks.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

// Arc length is measured on this many chords per segment: enough that the pace along a bend
// does not visibly waver, cheap enough to rebuild at every start.
constexpr int kSamplesPerSegment = 64;

// Uniform Catmull-Rom between p1 and p2, with p0 and p3 the neighbours that shape the ends.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  // At u = 0 the terms reduce to p1, and at u = 1 they sum to p2, so the curve passes through the
  // waypoints themselves. p0 and p3 only affect how it bends between them.
  const Vec3 a = 2.0f * p1;
  const Vec3 b = p2 - p0;
  const Vec3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
  const Vec3 d = -1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3;
  return 0.5f * (a + u * b + (u * u) * c + (u * u * u) * d);
}

// This is the derivative of catmullRom by u. It gives (p2 - p0) / 2 at the start and (p3 - p1) / 2
// at the end, so neighbouring segments agree at their shared waypoint and the heading does not
// jump. The result is not unit length.
Vec3 catmullRomSlope(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  const Vec3 b = p2 - p0;
  const Vec3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
  const Vec3 d = -1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3;
  return 0.5f * (b + (2.0f * u) * c + (3.0f * u * u) * d);
}

}  // namespace

// ---- the path ----------------------------------------------------------------------------------

namespace {

// The four control points of segment i. Past either end the path is continued by reflecting the
// neighbour, so it starts and ends heading straight at the next waypoint.
struct Segment {
  Vec3 p0, p1, p2, p3;
};

// Requires i + 1 < n. For a first segment from 0 to 4, the reflected p0 is -4, which makes the
// starting slope (4 - -4) / 2 = 4, straight along the segment.
Segment segment(const std::vector<Vec3>& p, std::size_t i) {
  const std::size_t n = p.size();
  Segment s;
  s.p1 = p[i];
  s.p2 = p[i + 1];
  s.p0 = i > 0 ? p[i - 1] : 2.0f * s.p1 - s.p2;
  s.p3 = i + 2 < n ? p[i + 2] : 2.0f * s.p2 - s.p1;
  return s;
}

}  // namespace

// Needs at least two points, or `last` would wrap around.
Vec3 PathFollower::pointAt(float t) const {
  const std::size_t last = points_.size() - 2;
  // Negative values are raised to 0 before the cast, because converting them to an unsigned type
  // is undefined. With three waypoints `last` is 1, so t = 2 becomes segment 1 at u = 1, the final
  // waypoint, instead of a segment that does not exist.
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(t, 0.0f)), last);
  const Segment s = segment(points_, i);
  return catmullRom(s.p0, s.p1, s.p2, s.p3, std::clamp(t - static_cast<float>(i), 0.0f, 1.0f));
}

Vec3 PathFollower::directionAt(float t) const {
  const std::size_t last = points_.size() - 2;
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(t, 0.0f)), last);
  const Segment s = segment(points_, i);
  return catmullRomSlope(s.p0, s.p1, s.p2, s.p3, std::clamp(t - static_cast<float>(i), 0.0f, 1.0f));
}

// Equal steps of t cover unequal distances on a bend, so the pace has to come from measured
// length. This inverts the table, clamping distances outside the path to its ends.
float PathFollower::parameterAt(float distance) const {
  if (samples_.empty()) return 0;
  if (distance <= 0) return 0;
  if (distance >= samples_.back().distance) return samples_.back().t;
  // The checks above ensure that `after` is neither the first entry nor the end, so both
  // neighbours exist. Between (t 0.5, distance 2) and (t 0.6, distance 4), a distance of 3 gives k
  // = 0.5 and t = 0.55.
  auto after = std::upper_bound(samples_.begin(), samples_.end(), distance,
                                [](float d, const Sample& s) { return d < s.distance; });
  const Sample& b = *after;
  const Sample& a = *(after - 1);
  const float span = b.distance - a.distance;
  const float k = span > 0 ? (distance - a.distance) / span : 0;
  return a.t + (b.t - a.t) * k;
}

float PathFollower::pathLength() const { return samples_.empty() ? 0 : samples_.back().distance; }

float PathFollower::movementDuration() const {
  if (!(baseSpeed > 0)) return 0;
  // baseSpeed is either the duration itself or a pace. As a pace, 5 over a path of length 20 takes
  // 4 seconds.
  return timing == PathTiming::Duration ? baseSpeed : pathLength() / baseSpeed;
}

float PathFollower::progress() const {
  const float duration = movementDuration();
  if (samples_.empty()) return 0;
  // Waypoints that all coincide give a length of 0 and, when timed by pace, a duration of 0.
  // Reporting such a path as complete lets onFrame end it and avoids a division by zero.
  if (!(duration > 0)) return 1;
  return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

// ---- the movement ------------------------------------------------------------------------------

void PathFollower::startMovement() {
  std::vector<Vec3> points;
  for (Entity* w : liveTargets(waypoints)) {
    // Destroyed waypoints are left out, and the path joins the ones that remain.
    if (w && !w->isDestroyed()) points.push_back(w->transform().position());
  }
  if (points.size() < 2 || !(speed > 0)) {
    log::warning(entity().path() +
                 ": PathFollower needs two waypoints and a speed above 0 to "
                 "move (has " +
                 std::to_string(points.size()) + " and " + std::to_string(speed) + ")");
    moving = false;
    return;
  }
  // pointAt reads points_, so the new points must be in place before the sampling below.
  points_ = std::move(points);
  samples_.clear();
  samples_.push_back({0, 0});
  Vec3 previous = points_.front();
  const std::size_t segments = points_.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      const float t = static_cast<float>(i) + static_cast<float>(k) / kSamplesPerSegment;
      const Vec3 p = pointAt(t);
      // Each sample adds its chord to the running total, so distances never decrease, as the
      // search in parameterAt requires. Three waypoints give 1 + 2 * 64 = 129 samples.
      samples_.push_back({t, samples_.back().distance + distance(previous, p)});
      previous = p;
    }
  }
  baseSpeed = speed;
  movementTimeScale = 1;
  elapsed = 0;
  moving = true;
  // Puts the entity on the first waypoint at once, without waiting for the next frame.
  place();
}

// The entity stays where it is. Calling startMovement afterwards begins again from the first
// waypoint.
void PathFollower::stopMovement() { moving = false; }

void PathFollower::place() {
  const float t = parameterAt(progress() * pathLength());
  transform().setPosition(pointAt(t));
  if (orientToPath) {
    const Vec3 ahead = directionAt(t);
    // Coinciding points can leave no slope, and so no heading to look along. The previous rotation
    // is kept then.
    if (lengthSquared(ahead) > 1e-12f) transform().setRotation(lookRotation(ahead));
  }
}

void PathFollower::onFirstFrame() {
  // The hooks run before startOnLoad is read, so they can still change the waypoints or settings
  // of the first run.
  HookList<Hooks>::each([this](const Hooks& hooks) { hooks.onFirstFrame(*this); });
  if (startOnLoad) startMovement();
}

void PathFollower::onFrame() {
  if (!moving) return;
  // A negative scale holds the entity still; it cannot run the path backwards.
  elapsed += world().time().deltaTime * std::max(0.0f, movementTimeScale);
  place();
  // Checked after placing, so the last frame puts the entity exactly on the path's end even when
  // the time step overshoots it.
  if (progress() >= 1) moving = false;
}

void PathFollower::onTriggerEnter(Entity& other) {
  HookList<Hooks>::each([this, &other](const Hooks& hooks) { hooks.onTriggerEnter(*this, other); });
}

namespace {

const Registration<PathFollower> registration("PathFollower", [](TypeBuilder<PathFollower>& t) {
  t.field("waypoints", &PathFollower::waypoints)
      .field("timing", &PathFollower::timing)
      .field("speed", &PathFollower::speed)
      .field("startOnLoad", &PathFollower::startOnLoad)
      .field("orientToPath", &PathFollower::orientToPath)
      .field("baseSpeed", &PathFollower::baseSpeed)
      .field("moving", &PathFollower::moving)
      .field("movementTimeScale", &PathFollower::movementTimeScale)
      .field("elapsed", &PathFollower::elapsed)
      .field("levelvalue", &PathFollower::levelvalue)
      .operation("startMovement", &PathFollower::startMovement)
      .operation("stopMovement", &PathFollower::stopMovement);
});

}  // namespace

}  // namespace dt
