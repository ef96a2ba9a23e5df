#include "platform/transform.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/transform_watcher.h"
#include "platform/entity.h"

namespace dt {

namespace {

const Transform* parentOf(const Transform& t) {
  Entity* p = t.entity().parent();
  return p ? &p->transform() : nullptr;
}

/// A transform and its ancestors, the root last. Most chains are a few levels deep and stay in
/// the inline part; a deeper one (a tree nested at run time) spills into the heap.
class Chain {
 public:
  explicit Chain(const Transform& t) {
    // Filled before it is read: only the first size_ places are ever looked at.
    for (const Transform* p = &t; p; p = parentOf(*p)) {
      if (size_ < kInline) {
        inline_[size_] = p;
      } else {
        if (spill_.empty()) spill_.assign(inline_.begin(), inline_.end());
        spill_.push_back(p);
      }
      ++size_;
    }
  }
  std::size_t size() const { return size_; }
  /// Level `i` counted from the root (0) down to the transform itself (size() - 1).
  const Transform& fromRoot(std::size_t i) const {
    const std::size_t at = size_ - 1 - i;
    return *(spill_.empty() ? inline_[at] : spill_[at]);
  }

 private:
  static constexpr std::size_t kInline = 16;
  std::array<const Transform*, kInline> inline_;
  std::vector<const Transform*> spill_;
  std::size_t size_ = 0;
};

using WorldPose = Transform::WorldPose;

// World values are composed from the root down in a loop, not by asking the parent (which asked
// its own parent, and so on): the cost is the depth of the chain and the stack never grows with
// it. The arithmetic is the same, level by level, as a parent's transformPoint, rotation and
// lossyScale would do.
WorldPose localPose(const Transform& t) {
  return {t.localPosition(), t.localRotation(), t.localScale()};
}

/// The pose one level down from `pose`.
void descend(WorldPose& pose, const Transform& level) {
  pose.position = pose.position + pose.rotation * scale(pose.scale, level.localPosition());
  pose.rotation = normalized(pose.rotation * level.localRotation());
  pose.scale = scale(pose.scale, level.localScale());
}

WorldPose composePose(const Transform& t) {
  // Most transforms are a root or a root's child (a crowd's bodies under their group): those
  // are composed straight away, the same arithmetic without gathering the chain.
  const Transform* parent = parentOf(t);
  if (!parent) return localPose(t);
  if (!parentOf(*parent)) {
    WorldPose pose = localPose(*parent);
    descend(pose, t);
    return pose;
  }
  const Chain chain(t);
  WorldPose pose = localPose(chain.fromRoot(0));
  for (std::size_t i = 1; i < chain.size(); ++i) descend(pose, chain.fromRoot(i));
  return pose;
}

}  // namespace

Vec3 Transform::position() const { return composePose(*this).position; }

Transform::WorldPose Transform::worldPose() const { return composePose(*this); }

void Transform::setPosition(Vec3 position) {
  const Transform* p = parentOf(*this);
  localPosition_ = p ? p->inverseTransformPoint(position) : position;
  touch();
}

Quat Transform::rotation() const {
  const Transform* parent = parentOf(*this);
  if (!parent) return localRotation_;
  if (!parentOf(*parent)) return normalized(parent->localRotation_ * localRotation_);
  const Chain chain(*this);
  Quat out = chain.fromRoot(0).localRotation();
  for (std::size_t i = 1; i < chain.size(); ++i) {
    out = normalized(out * chain.fromRoot(i).localRotation());
  }
  return out;
}

void Transform::setRotation(Quat rotation) {
  const Transform* p = parentOf(*this);
  localRotation_ = normalized(p ? inverse(p->rotation()) * rotation : rotation);
  touch();
}

Vec3 Transform::lossyScale() const {
  const Transform* parent = parentOf(*this);
  if (!parent) return localScale_;
  if (!parentOf(*parent)) return scale(parent->localScale_, localScale_);
  const Chain chain(*this);
  Vec3 out = chain.fromRoot(0).localScale();
  for (std::size_t i = 1; i < chain.size(); ++i) out = scale(out, chain.fromRoot(i).localScale());
  return out;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  return composePose(*this).transformPoint(local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const WorldPose pose = composePose(*this);
  Vec3 s = pose.scale;
  Vec3 r = inverse(pose.rotation) * (world - pose.position);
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

void Transform::markMoved() {
  // Most moves are of a transform whose children hold nothing watched (a zombie's body): told
  // without a walk.
  if (!watchedChild_) {
    markedEpoch_ = moveEpoch_;
    if (watcher_) watcher_->transformMoved(*this);
    return;
  }
  // A subtree marked in this epoch was marked whole, so the walk stops there. The pending
  // transforms stay in a small array while they fit (most trees are a root and a child or two)
  // and spill into the heap past it: a tree nested at run time has no depth limit.
  constexpr std::size_t kInline = 32;
  std::array<Transform*, kInline> inline_;
  std::vector<Transform*> spill;
  std::size_t inlineSize = 0;
  auto push = [&](Transform* t) {
    if (inlineSize < kInline) {
      inline_[inlineSize++] = t;
    } else {
      spill.push_back(t);
    }
  };
  push(this);
  while (inlineSize > 0 || !spill.empty()) {
    Transform* t = nullptr;
    if (spill.empty()) {
      t = inline_[--inlineSize];
    } else {
      t = spill.back();
      spill.pop_back();
    }
    if (t->markedEpoch_ == moveEpoch_) continue;
    t->markedEpoch_ = moveEpoch_;
    if (t->watcher_) t->watcher_->transformMoved(*t);
    if (!t->watchedChild_) continue;
    for (Entity* child : t->entity().children()) {
      if (child->transform().watchedBelow_) push(&child->transform());
    }
  }
}

void Transform::noteWatchedBelow() {
  // Up to the first transform that knew already: those above it knew before it did.
  watchedBelow_ = true;
  for (Transform* t = this;;) {
    Entity* parent = t->entity().parent();
    if (!parent) return;
    Transform& above = parent->transform();
    above.watchedChild_ = true;
    if (above.watchedBelow_) return;
    above.watchedBelow_ = true;
    t = &above;
  }
}

void Transform::rotateWorld(Vec3 degrees) { setRotation(fromEuler(degrees) * rotation()); }

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (lengthSquared(dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

}  // namespace dt
