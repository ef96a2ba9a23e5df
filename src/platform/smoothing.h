#pragma once
// Interpolation, easing and angle helpers that cameras and movement share. Every step is a
// separate single-precision operation so that a recorded run replays identically.
#include <cmath>
#include <limits>

#include "platform/math.h"

namespace dt {

// Pass as maxSpeed to smoothDamp for an unlimited spring.
inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

namespace detail {
constexpr float clamp01(float k) { return k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k); }

// One step of smoothDamp's spring, the same for a number and a vector: the smoothing time, held
// off zero so the stiffness stays finite; the stiffness; and the step's decay, a cubic fit of
// exp(-omega * dt) that stays stable however long the frame.
struct DampStep {
  float time;
  float omega;
  float decay;
};

inline DampStep dampStep(float smoothTime, float dt) {
  float t = smoothTime > 0.0001f ? smoothTime : 0.0001f;
  float omega = 2.0f / t;
  float x = omega * dt;
  return {t, omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}
}  // namespace detail

constexpr float lerpUnclamped(float a, float b, float k) { return a + (b - a) * k; }
constexpr float lerp(float a, float b, float k) { return lerpUnclamped(a, b, detail::clamp01(k)); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float k) { return a + (b - a) * detail::clamp01(k); }
constexpr Vec2 lerp(Vec2 a, Vec2 b, float k) { return a + (b - a) * detail::clamp01(k); }

inline float moveTowards(float a, float b, float maxDelta) {
  if (std::fabs(b - a) <= maxDelta) return b;
  return a + maxDelta * (b > a ? 1.0f : -1.0f);
}

inline Vec3 moveTowards(Vec3 a, Vec3 b, float maxDistance) {
  Vec3 toward = b - a;
  float dist = length(toward);
  if (dist <= maxDistance || dist == 0.0f) return b;
  return a + toward / dist * maxDistance;
}

inline Quat slerp(Quat a, Quat b, float k) {
  return detail::slerpUnclamped(a, b, detail::clamp01(k));
}

// Critically damped spring towards target. `velocity` carries the spring's state between calls.
// The guard stops the step that would carry the value past the target.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float dt) {
  const detail::DampStep step = detail::dampStep(smoothTime, dt);
  const float omega = step.omega, e = step.decay;
  // Comparisons, not a multiply of a unit direction, so an infinite limit cannot make NaN.
  float maxChange = maxSpeed * step.time;
  float c = current - target;
  if (c > maxChange) c = maxChange;
  if (c < -maxChange) c = -maxChange;
  float k = (velocity + omega * c) * dt;
  velocity = (velocity - omega * k) * e;
  float out = (current - c) + (c + k) * e;
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                       float maxSpeed, float dt) {
  const detail::DampStep step = detail::dampStep(smoothTime, dt);
  const float omega = step.omega, e = step.decay;
  float maxChange = maxSpeed * step.time;
  Vec3 c = current - target;
  // An infinite limit squares to infinity, so the test is simply false and c is left alone.
  float lenSq = lengthSquared(c);
  if (lenSq > maxChange * maxChange) c = c / std::sqrt(lenSq) * maxChange;
  Vec3 k = (velocity + omega * c) * dt;
  velocity = (velocity - omega * k) * e;
  Vec3 out = (current - c) + (c + k) * e;
  if (dot(target - current, out - target) > 0.0f) {
    out = target;
    velocity = Vec3{};
  }
  return out;
}

// The remainder keeps the sign of `angle` and is not wrapped into the range before clamping, so
// -350 against [-25, 85] gives -25, not 10.
inline float clampAngle(float angle, float min, float max) {
  float r = std::fmod(angle, 360.0f);
  if (r < min) return min;
  if (r > max) return max;
  return r;
}

// t wrapped into [0, length].
inline float repeat(float t, float length) {
  float r = t - std::floor(t / length) * length;
  return r < 0.0f ? 0.0f : (r > length ? length : r);
}

// Shortest signed turn from a to b, in (-180, 180].
inline float deltaAngle(float a, float b) {
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Seconds as shown on screen: nearest whole number, ties to the even neighbour.
inline int displayedSeconds(float seconds) { return static_cast<int>(std::nearbyint(seconds)); }

}  // namespace dt
