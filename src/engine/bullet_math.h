/*
 * Values are copied component by component in both directions, with no change of axes, handedness
 * or units.
 */
#pragma once
// Conversions between the engine's single-precision maths and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math.h"

namespace dt {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vec3 position, Quat rotation) {
  // Bullet's constructor takes the rotation first, the reverse of this function's parameters.
  return btTransform(toBt(rotation), toBt(position));
}
inline Vec3 toDt(const btVector3& v) {
  // Bullet's scalar is double in some builds, so the narrowing is spelled out.
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quat toDt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

// Compares exactly, with no tolerance: the smallest difference in position or rotation makes the
// poses differ.
inline bool samePose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

}  // namespace dt
