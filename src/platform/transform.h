#pragma once
// Position, rotation and scale of an entity, relative to its parent. World values are derived
// from the parent chain on every read, so they can never go stale.
#include <cstdint>

#include "platform/math.h"

namespace dt {

class Entity;
class TransformWatcher;
struct EngineAccess;

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(&owner) {}

  Entity& entity() const { return *owner_; }

  // World space.
  Vec3 position() const;
  void setPosition(Vec3 position);
  Quat rotation() const;
  void setRotation(Quat rotation);
  /// Degrees, each in [0, 360).
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
  /// The product of the scales up the chain (ignores shear from rotated parents).
  Vec3 lossyScale() const;
  /// Position, rotation and lossy scale at once, for one walk of the chain: the same values
  /// as position(), rotation() and lossyScale().
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    /// transformPoint(local) of the transform it was read from.
    Vec3 transformPoint(Vec3 local) const { return position + rotation * dt::scale(scale, local); }
  };
  WorldPose worldPose() const;

  // Parent space.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = normalized(q);
    touch();
  }
  Vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) {
    localRotation_ = fromEuler(degrees);
    touch();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }

  // Local axes in world space.
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

  /// Turns by Euler angles about the entity's own axes (self) or the world axes.
  void rotateSelf(Vec3 degrees);
  void rotateWorld(Vec3 degrees);
  /// Turns so that forward points at `target`, with up as close to `worldUp` as possible.
  void lookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});
  void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return inverse(rotation()) * world; }

  /// Grows whenever any transform of the program is set, so that systems mirroring poses
  /// (physics) can tell cheaply that nothing has moved since they last looked.
  static std::uint64_t changeCount() { return changeCount_; }
  /// The change count when this transform or one of its parents was last set: a world pose
  /// read after it is the same as long as this stays the same.
  std::uint64_t chainVersion() const;

 private:
  friend struct EngineAccess;
  friend class Entity;

  Entity* owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  std::uint64_t version_ = 0;  // the change count of this transform's last set
  static inline std::uint64_t changeCount_ = 0;
  // Who is told when this transform's world pose may have changed (the first collider on it,
  // in the physics of its world), and the move epoch it was last told in: one word per
  // transform per epoch, however often it is set, and a subtree walked once per epoch.
  TransformWatcher* watcher_ = nullptr;
  std::uint64_t markedEpoch_ = 0;
  // Whether this transform or one below it has been watched: a move is told down only the
  // branches that have (a zombie's model and its bones have no collider to tell). And whether
  // a child's branch has, so that a move of a watched transform whose children hold nothing
  // watched does not look at the children at all.
  bool watchedBelow_ = false;
  bool watchedChild_ = false;
  static inline std::uint64_t moveEpoch_ = 1;

  void touch() {
    version_ = ++changeCount_;
    if (markedEpoch_ != moveEpoch_) markMoved();
  }
  /// Tells the watchers of this transform and of every transform below it, each once an epoch.
  void markMoved();
  /// Notes on this transform and those above it that a watcher is on it or below it (and on
  /// each of those above that one of its children's branches holds it).
  void noteWatchedBelow();
};

}  // namespace dt
