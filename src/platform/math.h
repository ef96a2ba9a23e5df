#pragma once
// Vectors, rotations and colours shared by every system.
//
// Coordinate convention: y up, x right, z forward, left-handed (as a screen sees it). All angles
// in the public API are degrees. Euler angles are (x = pitch, y = yaw, z = roll) and are applied
// roll first, then pitch, then yaw, each about the world axis: q = yaw(y) * pitch(x) * roll(z).
// Positive yaw turns forward (+z) towards right (+x); positive pitch turns forward down (-y);
// positive roll turns up (+y) towards left (-x). So yaw 90 takes (0,0,1) to (1,0,0), pitch 90
// takes (0,0,1) to (0,-1,0) and roll 90 takes (0,1,0) to (-1,0,0).
//
// Everything is single precision so that results match frame for frame across builds.
#include <algorithm>
#include <cmath>

namespace dt {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// ---------------------------------------------------------------------------------------------
// Vec2

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
constexpr Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vec2 operator*(float s, Vec2 v) { return {v.x * s, v.y * s}; }
constexpr Vec2 operator/(Vec2 v, float s) { return {v.x / s, v.y / s}; }
// Exact comparison: callers that want tolerance say so explicitly.
constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float lengthSquared(Vec2 v) { return dot(v, v); }
inline float length(Vec2 v) { return std::sqrt(lengthSquared(v)); }

// ---------------------------------------------------------------------------------------------
// Vec3

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator*(float s, Vec3 v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator/(Vec3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
// Exact comparison: callers that want tolerance say so explicitly.
constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr float lengthSquared(Vec3 v) { return dot(v, v); }
inline float length(Vec3 v) { return std::sqrt(lengthSquared(v)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }

// A zero vector has no direction; it stays zero rather than turning into NaNs.
inline Vec3 normalized(Vec3 v) {
  float len = length(v);
  return len > 0.0f ? v / len : Vec3{};
}

// ---------------------------------------------------------------------------------------------
// Quat: unit quaternions as rotations. (a * b) applied to v is a applied to (b applied to v).

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
};

constexpr Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr bool operator==(Quat a, Quat b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quat a, Quat b) { return !(a == b); }

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Rotates v by q (q assumed unit length): v + 2w(u x v) + 2u x (u x v), with u the vector part.
constexpr Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = 2.0f * cross(u, v);
  return v + q.w * t + cross(u, t);
}

// A quaternion of zero length describes no rotation; identity is the only safe reading of it.
inline Quat normalized(Quat q) {
  float len = std::sqrt(dot(q, q));
  if (!(len > 0.0f)) return Quat::identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

inline Quat inverse(Quat q) {
  float n = dot(q, q);
  if (!(n > 0.0f)) return Quat::identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Positive angles follow the convention at the top of this file (e.g. +90 about +y is a yaw
// from +z to +x). A zero axis gives identity.
inline Quat angleAxis(float degrees, Vec3 axis) {
  Vec3 a = normalized(axis);
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

inline Quat fromEuler(float x, float y, float z) {
  return angleAxis(y, {0, 1, 0}) * angleAxis(x, {1, 0, 0}) * angleAxis(z, {0, 0, 1});
}
inline Quat fromEuler(Vec3 degrees) { return fromEuler(degrees.x, degrees.y, degrees.z); }

namespace detail {
// Maps any angle to [0, 360); the second test catches -tiny + 360 rounding up to 360.
inline float wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace detail

// Inverse of fromEuler. Each angle is in [0, 360); pitch lies in [0, 90] or [270, 360). Looking
// straight up or down leaves yaw and roll turning about the same axis; then roll is reported as
// 0 and the whole turn as yaw.
inline Vec3 toEuler(Quat q) {
  q = normalized(q);
  // Rotation-matrix entries needed: m[row][col] of yaw * pitch * roll.
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  // atan2 rather than asin: asin loses most of its precision near the poles.
  float pitch = std::atan2(-m12, cosPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  if (cosPitch > 1e-3f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    yaw = std::atan2(-m20, m00);
  }
  return {detail::wrap360(pitch * kRadToDeg), detail::wrap360(yaw * kRadToDeg),
          detail::wrap360(roll * kRadToDeg)};
}

namespace detail {
// Shortest-arc rotation taking unit vector `from` to unit vector `to`.
inline Quat fromToUnit(Vec3 from, Vec3 to) {
  float d = dot(from, to);
  if (d < -0.999999f) {
    // Opposite directions: any axis at right angles to `from` will do; prefer world up.
    Vec3 axis = cross({0, 1, 0}, from);
    if (lengthSquared(axis) < 1e-12f) axis = cross({1, 0, 0}, from);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(from, to);
  return normalized(Quat{c.x, c.y, c.z, 1.0f + d});
}
}  // namespace detail

// Rotation whose +z points along `forward` and whose +y is as close to `up` as possible. A zero
// forward gives identity; an up parallel to forward gives the shortest turn from +z to forward.
inline Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0}) {
  Vec3 f = normalized(forward);
  if (f == Vec3{}) return Quat::identity();
  Vec3 r = cross(up, f);
  float rLen = length(r);
  if (!(rLen > 1e-6f)) return detail::fromToUnit({0, 0, 1}, f);
  r = r / rLen;
  Vec3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return normalized(q);
}

// Angle in degrees, in [0, 180], of the turn from a to b. Uses atan2 of the relative rotation so
// that small angles are not swallowed by acos's flatness near 1.
inline float angleBetween(Quat a, Quat b) {
  Quat r = inverse(a) * b;
  float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

namespace detail {
// Shortest-path spherical interpolation without clamping k. Nearly equal rotations fall back to
// a normalised linear blend, where sin(theta) would be too small to divide by.
inline Quat slerpUnclamped(Quat a, Quat b, float k) {
  float d = dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa = 1.0f - k;
  float wb = k;
  if (d < 0.9995f) {
    float theta = std::acos(d);
    float sinTheta = std::sin(theta);
    wa = std::sin((1.0f - k) * theta) / sinTheta;
    wb = std::sin(k * theta) / sinTheta;
  }
  return normalized(Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                         wa * a.w + wb * b.w});
}
}  // namespace detail

// Turns from `from` towards `to` by at most maxDegrees, never past `to`; a negative step stays.
inline Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = angleBetween(from, to);
  if (angle <= maxDegrees) return to;
  if (!(maxDegrees > 0.0f)) return from;
  return detail::slerpUnclamped(from, to, maxDegrees / angle);
}

// ---------------------------------------------------------------------------------------------
// Color

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

constexpr bool operator==(Color p, Color q) {
  return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}
constexpr bool operator!=(Color p, Color q) { return !(p == q); }

}  // namespace dt
