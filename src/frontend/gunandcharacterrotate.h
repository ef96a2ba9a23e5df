#pragma once
// The showcase turntable: a model that the player spins about its up axis by dragging a finger
// across it, and that turns slowly back to its rest orientation whenever no drag is going on.
// The model carries this component, a collider and the tag "avatar_model"; each turntable turns
// only under a drag that began on itself.
#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace dt {
class Camera;
}  // namespace dt

class gunandcharacterrotate : public dt::Component {
 public:
  static constexpr const char* AVATAR_TAG = "avatar_model";

  /// The camera touches are cast through: the last active camera tagged "Untagged", chosen when
  /// the component is created.
  dt::Handle<dt::Camera> cam;
  /// The rest orientation, set when created to (0, 180, 0, 0): not of unit length, it is taken
  /// as the half turn about the up axis that it points along.
  dt::Quat defaultAvatarRotation{0, 180, 0, 0};
  /// Share of the way back to rest per second of game time.
  float slowSpeedRotation = 0.03f;
  /// Degrees of turn per screen pixel of horizontal finger movement.
  float speedRotation = 0.03f;
  /// A drag that began on the model is going on. Starts true, so until the first release a held
  /// pointer anywhere holds the model where it is.
  bool isRotating = true;
  /// What the ray of the last press hit; cleared on release.
  std::optional<dt::RayHit> hit;

  void onCreated() override;
  void onFrame() override;

 private:
  void MouseButtonDown();
  void MouseButotnUp();
  /// True when the drag turned the model, or when it was held still by a drag off the model.
  bool Drag();
  void SlowRotation();

  // The hit's entity by id: the pointer in `hit` is compared but never followed in later frames.
  std::uint64_t hitEntityId_ = 0;
};
