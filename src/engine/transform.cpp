#include "platform/transform.h"

#include <algorithm>

#include "platform/entity.h"

namespace dt {

namespace {
const Transform* parentOf(const Transform& t) {
  Entity* p = t.entity().parent();
  return p ? &p->transform() : nullptr;
}
}  // namespace

Vec3 Transform::position() const {
  const Transform* p = parentOf(*this);
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 position) {
  const Transform* p = parentOf(*this);
  localPosition_ = p ? p->inverseTransformPoint(position) : position;
  touch();
}

Quat Transform::rotation() const {
  const Transform* p = parentOf(*this);
  return p ? normalized(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(Quat rotation) {
  const Transform* p = parentOf(*this);
  localRotation_ = normalized(p ? inverse(p->rotation()) * rotation : rotation);
  touch();
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parentOf(*this);
  return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  return position() + rotation() * scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 r = inverse(rotation()) * (world - position());
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(r.x, s.x), safeDiv(r.y, s.y), safeDiv(r.z, s.z)};
}

void Transform::rotateSelf(Vec3 degrees) {
  localRotation_ = normalized(localRotation_ * fromEuler(degrees));
  touch();
}

std::uint64_t Transform::chainVersion() const {
  std::uint64_t newest = version_;
  for (const Transform* p = parentOf(*this); p; p = parentOf(*p)) {
    newest = std::max(newest, p->version_);
  }
  return newest;
}

void Transform::rotateWorld(Vec3 degrees) { setRotation(fromEuler(degrees) * rotation()); }

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (lengthSquared(dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

}  // namespace dt
