#pragma once
// The weapon's lag behind the look: turning the view pushes the weapon the other way for a
// moment, and the landing dip lowers it. Sits on the weapon entity; the camera rig switches it
// off in third person, where the weapon follows the camera instead.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class AimSights;
class LookInput;

class WeaponSway : public Component {
 public:
  /// Metres of sway per degree of look turn in a frame. [Limit: >= 0]
  float swayAmount = 0.002f;
  /// Most sway either way, metres. [Limit: >= 0]
  float maxSway = 0.04f;
  /// How fast the sway follows the turn, per second. [Limit: >= 0]
  float swaySmoothing = 6;
  /// Current sideways and upward offsets from the rest position, metres.
  float localSide = 0;
  float localRaise = 0;
  /// Found above the weapon entity when empty.
  Handle<LookInput> look;
  Handle<AimSights> sights;

  /// The weapon's local position at rest, taken when the sway starts.
  Vec3 restPosition() const { return rest_; }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  Vec3 rest_;
};

}  // namespace dt
