#pragma once
// The player's camera rig. It follows the player body and shows it either from the eyes (first
// person: the camera rolls and bobs with movement) or from behind (third person: it orbits the
// player at a zoomable distance and keeps its line of sight clear). The round starts in third
// person; the view button, the kit's toggle-camera control and scoped weapons change the view.
//
// The rig sits on the main camera; the camera's parent is the look pivot, which carries the
// LookInput and the ViewAnims. All of its work runs in the late pass, after the kit has moved the
// player and turned the look for the frame, so the camera never trails the body by a frame.
//
// Fields keep the names the rest of the game and the scene files use for them, odd ones included.
// Units: metres, seconds of game time, degrees.
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/handle.h"
#include "platform/kit/player_view.h"
#include "platform/layer_mask.h"
#include "platform/math.h"

namespace dt {
class Animator;
class Entity;
class Transform;
class UIImage;
class AimSights;
class InputState;
class LookInput;
class OriginShift;
class PlayerAvatar;
class PlayerMotor;
class PlayerStatus;
class ViewAnims;
class WeaponInventory;
class WeaponState;
class WeaponSway;
}  // namespace dt

class CameraControl : public dt::Component, public dt::Aimable, public dt::PlayerView {
 public:
  // ---- the player and its parts (found at set-up unless noted) -------------------------------
  /// The player body. Set in the scene.
  dt::Handle<dt::Entity> playerObj;
  /// The weapon entity, taken from the player status at set-up (whatever the scene said).
  dt::Handle<dt::Entity> weaponObj;
  dt::Handle<dt::Transform> myTransform;
  dt::Handle<dt::PlayerMotor> FPSWalkerComponent;
  dt::Handle<dt::AimSights> IronsightsComponent;
  /// On the look pivot (this entity's parent).
  dt::Handle<dt::LookInput> MouseLookComponent;
  /// Optional: only when the player has one.
  dt::Handle<dt::OriginShift> WorldRecenterComponent;
  dt::Handle<dt::PlayerStatus> FPSPlayerComponent;
  dt::Handle<dt::InputState> InputComponent;
  /// On the weapon entity.
  dt::Handle<dt::WeaponSway> GunSwayComponent;
  /// On the look pivot.
  dt::Handle<dt::ViewAnims> CamAndWeapAnimsComponent;
  /// On this entity.
  dt::Handle<dt::Animator> AnimatorComponent;
  /// On the weapon entity. Zombies read it to hear the player's gun.
  dt::Handle<dt::WeaponInventory> PlayerWeaponsComponent;
  /// The weapon in hand, refreshed every frame.
  dt::Handle<dt::WeaponState> CurrentWeaponBehaviorComponent;
  /// The visible third-person body; set by the avatar when it starts, not read here.
  dt::Handle<dt::Entity> PlayerCharacterObj;
  /// Told when a switch back to first person completes; may stay empty.
  dt::Handle<dt::PlayerAvatar> PlayerCharacterComponent;
  /// Keeps the camera from circling an idle player (the avatar or the scene sets it).
  bool constantLooking = false;

  // ---- first-person motion -------------------------------------------------------------------
  /// Angle offsets (pitch, yaw, roll) driven by the animator's clips; zeroed when a clip ends.
  dt::Vec3 CameraAnglesAnim;
  /// Last first-person local rotation of the camera.
  dt::Quat tempCamAngles;
  /// Frame-time factor of the angle animation.
  float deltaAmt = 0;
  /// Rate at which the first-person roll returns to level, per second.
  float returnSpeedAmt = 4;
  /// A landing dip has been started.
  bool landState = false;
  /// Game time of the last landing.
  float landStartTime = 0;
  /// Length of the landing dip, seconds.
  float landTime = 0.35f;
  /// Speed of the landing dip, per second.
  float landAmt = 1.0f;
  /// Current dip value.
  float landValue = 0;
  /// Dip handed to the sights.
  float gunDown = 0;

  // ---- view selection and following ----------------------------------------------------------
  /// The toggle-camera control is honoured.
  bool allowThirdPerson = true;
  /// Velocity state of the follow-point spring.
  dt::Vec3 dampVel;
  /// Follow smoothing time while the player is in its normal place, seconds. [Limit: >= 0]
  float camSmoothSpeed = 0.075f;
  /// Current follow smoothing time, seconds.
  float lerpSpeedAmt = 0;
  dt::Handle<dt::Transform> playerObjTransform;
  dt::Handle<dt::Transform> mainCameraTransform;
  /// Game time of the last forced relocation of the player; set by the player's relocation.
  float movingTime = 0;
  /// Follow target.
  dt::Vec3 targetPos{1, 1, 1};
  /// Origin of the third-person line-of-sight test.
  dt::Vec3 targetPos2;
  /// Camera anchor of the current frame.
  dt::Vec3 camPos;
  /// Smoothed follow point.
  dt::Vec3 tempLerpPos{1, 1, 1};
  /// Strafe roll factor.
  float rollAmt = 0;
  /// Look roll factor.
  float lookRollAmt = 0;

  // ---- third person --------------------------------------------------------------------------
  /// Shoulder offset: x sideways, y height, metres.
  dt::Vec2 offset;
  /// Current, smoothed shoulder offset.
  dt::Vec2 offsetAmt;
  /// Nearest third-person distance, metres. [Limit: <= maxZoom]
  float minZoom = 1.45f;
  /// Farthest third-person distance, metres.
  float maxZoom = 10;
  /// The scroll axis zooms whether or not the toggle control is held: a desktop's wheel, which
  /// needs no second hand on C. Off, only a held toggle control lets the axis zoom.
  bool zoomWithoutHold = false;
  /// Third-person pitch, degrees.
  float vertical = 0;
  /// Third-person yaw, degrees.
  float horizontal = 0;
  /// Lowest third-person pitch, degrees.
  float verticalMin = -25;
  /// Highest third-person pitch, degrees.
  float verticalMax = 85;
  /// The camera sits on the look pivot (not orbiting).
  bool angleState = false;
  /// The third-person set-up has been done.
  bool tpState = false;
  /// Third-person view is selected.
  bool thirdPersonActive = false;
  /// Game time of the last toggle-camera press.
  float tpPressTime = 0;
  /// The pending toggle press has been consumed.
  bool tpPressState = true;
  /// The toggle-camera control has been held for more than 0.2 s.
  bool rotating = false;
  /// The camera circles the player without the player moving.
  bool idleRotating = false;
  /// The player moved while circling.
  bool rotated = false;
  /// Wanted third-person distance, metres.
  float zoomDistance = 0;
  /// Distance to restore after aiming.
  float previousZoomDist = 0;
  /// The player was aiming last frame.
  bool zoomState = false;
  /// Radius of the line-of-sight sphere, metres.
  float sphereSizeTpCol = 0.3f;
  /// Added to a blocked distance, metres.
  float rayTestPadding = -0.5f;
  /// Smoothed third-person distance.
  float smoothedDistance = 0;
  /// Line-of-sight correction of the distance: 0 when clear, negative when blocked.
  float currentDistance = 0;
  /// From the anchor towards the camera per unit of distance (shoulder offset folded in, so not
  /// of unit length).
  dt::Vec3 direction;
  /// Smoothed third-person rotation.
  dt::Quat camRotation;
  /// The smooth switch from third to first person is running.
  bool tpSwitching = false;
  /// First person was forced by a scoped weapon.
  bool tpScopeState = false;
  /// Shoulder height used while switching to first person, metres.
  float fpZoomHeadHeight = 1.27f;
  /// Distance reached before the switch to first person completes, metres.
  float tpModeSwitchZoomDist = 0.65f;
  /// Velocity state of currentDistance.
  float distanceVelocity = 0;
  /// Velocity state of dampOrg.
  float dampVelocity = 0;
  /// Smoothed eye height, metres.
  float dampOrg = 0;
  /// Smoothed stance height offset (third person), metres.
  float stancePosAmt = 0;
  /// The underwater roll settings apply.
  bool viewUnderwater = false;
  /// Layers that block the third-person camera.
  dt::LayerMask clipMask;

  // ---- the view button -----------------------------------------------------------------------
  /// View-button presses so far.
  int changeviewvalue = 0;
  /// Button icons: 0 after a switch to first person, 1 after a switch to third. Two at least.
  std::vector<dt::Sprite> fpstps;
  /// The view button's image.
  dt::Handle<dt::UIImage> btnimg;

  /// The view button: alternates first and third person on every press, by the press count.
  void OnChangeViewValue();

  /// The remainder of angle / 360 (keeping its sign), clamped to [min, max]; not wrapped first.
  static float ClampAngle(float angle, float min, float max);

  /// Aimable, for tools, handed over by the look input while the view is third person: turns
  /// the look and puts the camera at once where the orbit would settle, so that its line of
  /// sight passes through the point (as far as the pitch limits allow).
  void aimAt(dt::Vec3 worldPoint) override;

  /// PlayerView, for the kit's player: third person while thirdPersonActive, the camera as far
  /// behind as its wanted distance plus its line-of-sight correction; the avatar shown to it is
  /// told when a switch back to first person completes.
  bool thirdPerson() const override;
  float distanceBehind() const override;
  void showAvatar(dt::PlayerAvatar& avatar) override;

  void onFirstFrame() override;
  void onLateFrame() override;
  void onDestroyed() override;

 private:
  // Each phase of the late pass, in the order it runs.
  bool timeRuns() const;
  void readToggleCamera();
  void applyScopeRule();
  void resetAnimatedAngles();
  void updateFollowTarget();
  void smoothFollowPoint();
  void smoothEyeHeight();
  void smoothStanceOffset();
  void placeFirstPersonAnchor();
  void placeThirdPersonAnchor();
  void runFirstPerson();
  void leaveThirdPerson();
  void levelFirstPersonRoll();
  void runThirdPerson();
  void enterThirdPerson();
  void orbitTarget();
  void updateThirdPersonDistance();
  void closeInToFirstPerson();
  bool orbitAllowed() const;
  void chooseOrbitOrPivot();
  dt::Vec3 thirdPersonPlacement() const;
  /// Where the line-of-sight test starts: above the anchor, higher than the shoulder.
  dt::Vec3 sightOrigin() const;
  /// From the anchor towards the camera per unit of distance, for the current rotation.
  void updateDirection();
  void landingDip();

  /// The distance correction that keeps `origin` to the camera clear for the wanted distance.
  float AdjustLineOfSight(dt::Vec3 origin, dt::Vec3 dir);

  bool aiming() const;
  /// The look's pitch measured the way the orbit measures it: positive looking up.
  float lookElevation() const;
  dt::Transform& lookPivot() const;
};
