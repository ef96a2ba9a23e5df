/*
 * Drives the player's camera once per late frame and registers the component with its fields and
 * set-up demands. A running frame first brings the weapon reference and the view mode up to date,
 * then smooths the values both views share, then places the camera by one of two branches. State
 * passes between these steps through the component's own members, so their order matters. The
 * checks made at registration stand in for null tests: the frame code follows its references
 * directly.
 */
#include "camera/CameraControl.h"

#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/kit/aim_sights.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/origin_shift.h"
#include "platform/kit/player_avatar.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/kit/view_anims.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/kit/weapon_sway.h"
#include "platform/registry.h"
#include "platform/smoothing.h"
#include "platform/ui.h"
#include "platform/world.h"

// The steps from resetAnimatedAngles to smoothStanceOffset run for both views, before either
// anchor is placed. In each branch the anchor comes first and the view's own run second. A new
// step that can change thirdPersonActive belongs above the branch, or the frame would be placed
// for a view that is no longer chosen.
void CameraControl::onLateFrame() {
  // The dip keeps running while paused; everything that moves the camera waits.
  if (timeRuns()) {
    // Taken afresh in every running frame, so the steps below do not work with a weapon the player
    // has since put away.
    CurrentWeaponBehaviorComponent = PlayerWeaponsComponent->currentWeapon;
    // The permission gates the reading of the toggle, not the view: if thirdPersonActive is still
    // true at the branch below, the third-person path runs even with allowThirdPerson false.
    if (allowThirdPerson) readToggleCamera();
    // Comes after the toggle, so it has the later say on the view for this frame.
    applyScopeRule();
    resetAnimatedAngles();
    updateFollowTarget();
    smoothFollowPoint();
    smoothEyeHeight();
    smoothStanceOffset();
    // Both the anchor and the branch go by the view the toggle and the scope rule left.
    if (thirdPersonActive) {
      placeThirdPersonAnchor();
      runThirdPerson();
    } else {
      placeFirstPersonAnchor();
      runFirstPerson();
    }
  }
  // Comes after the placement in a running frame. In a paused one it runs alone, with the weapon
  // reference left by the last running frame.
  landingDip();
}

// Four separate conditions, one of which is enough to hold the camera: a timeScale of 0 is a
// pause, while a gameTime of 0 holds it at the very start even if the scale is 1. The smoothing
// steps behind this test can therefore count on time steps above zero.
bool CameraControl::timeRuns() const {
  const dt::Clock& c = world().time();
  return c.timeScale > 0 && c.deltaTime > 0 && c.smoothDeltaTime > 0 && c.gameTime > 0;
}

// Adds no rule of its own; a change to dt::clampAngle changes the result here too.
float CameraControl::ClampAngle(float angle, float min, float max) {
  return dt::clampAngle(angle, min, max);
}

// Read from the player status at the time of the call, not cached, so two calls in a frame can
// differ if the status changes between them.
bool CameraControl::aiming() const { return FPSPlayerComponent->zoomed; }

// The kit measures pitch positive looking down; the orbit's limits and its rotation from
// (-vertical, horizontal, 0) measure it positive looking up.
float CameraControl::lookElevation() const { return -MouseLookComponent->pitch; }

// The pivot is the transform of whatever entity carries the look component, not the camera's own.
// MouseLookComponent must be set before this or lookElevation is called, as both dereference it.
dt::Transform& CameraControl::lookPivot() const { return MouseLookComponent->transform(); }

// The weapons' holder is the player status's weaponObj, taken at set-up: the sway and the
// inventory on it are used every frame.
static std::string weaponHolderCheck(const CameraControl& c) {
  // An unset playerObj and one without a PlayerStatus both end up as a null status, and an empty
  // string, meaning no complaint, is returned for either.
  const auto* status = c.playerObj ? c.playerObj->get<dt::PlayerStatus>() : nullptr;
  if (!status) return {};  // reported by the reference's own check
  // Both components are asked of the one object weaponObj refers to; having them on two different
  // objects does not pass.
  const std::string missing = dt::referenceMissing(
      status->weaponObj.get(),
      {dt::componentKind<dt::WeaponInventory>(), dt::componentKind<dt::WeaponSway>()});
  // The complaint is filed under playerObj, although the gap is one reference further on; the
  // prefix names that reference so the reader looks in the right place.
  return missing.empty() ? missing : "its PlayerStatus.weaponObj: " + missing;
}

// A static object, so the component is registered during static initialisation, before main runs.
// The lambda describes the type in three parts: named fields, one operation that can be called by
// name, and the demands on the set-up. When frame code starts to rely on another component without
// a null test, add it to those demands as well.
static const dt::Registration<CameraControl> registration(
    "CameraControl", [](dt::TypeBuilder<CameraControl>& t) {
      using C = CameraControl;
      // The quoted strings are the names the registry receives, so renaming a member does not
      // change them. Working state is listed along with the rest: a value given to
      // CurrentWeaponBehaviorComponent, for instance, lasts until the first running frame
      // overwrites it from the inventory.
      t.field("playerObj", &C::playerObj)
          .field("weaponObj", &C::weaponObj)
          .field("myTransform", &C::myTransform)
          .field("FPSWalkerComponent", &C::FPSWalkerComponent)
          .field("IronsightsComponent", &C::IronsightsComponent)
          .field("MouseLookComponent", &C::MouseLookComponent)
          .field("WorldRecenterComponent", &C::WorldRecenterComponent)
          .field("FPSPlayerComponent", &C::FPSPlayerComponent)
          .field("InputComponent", &C::InputComponent)
          .field("GunSwayComponent", &C::GunSwayComponent)
          .field("CamAndWeapAnimsComponent", &C::CamAndWeapAnimsComponent)
          .field("AnimatorComponent", &C::AnimatorComponent)
          .field("PlayerWeaponsComponent", &C::PlayerWeaponsComponent)
          .field("CurrentWeaponBehaviorComponent", &C::CurrentWeaponBehaviorComponent)
          .field("PlayerCharacterObj", &C::PlayerCharacterObj)
          .field("PlayerCharacterComponent", &C::PlayerCharacterComponent)
          .field("constantLooking", &C::constantLooking)
          .field("CameraAnglesAnim", &C::CameraAnglesAnim)
          .field("tempCamAngles", &C::tempCamAngles)
          .field("deltaAmt", &C::deltaAmt)
          .field("returnSpeedAmt", &C::returnSpeedAmt)
          .field("landState", &C::landState)
          .field("landStartTime", &C::landStartTime)
          .field("landTime", &C::landTime)
          .field("landAmt", &C::landAmt)
          .field("landValue", &C::landValue)
          .field("gunDown", &C::gunDown)
          .field("allowThirdPerson", &C::allowThirdPerson)
          .field("dampVel", &C::dampVel)
          .field("camSmoothSpeed", &C::camSmoothSpeed)
          .field("lerpSpeedAmt", &C::lerpSpeedAmt)
          .field("playerObjTransform", &C::playerObjTransform)
          .field("mainCameraTransform", &C::mainCameraTransform)
          .field("movingTime", &C::movingTime)
          .field("targetPos", &C::targetPos)
          .field("targetPos2", &C::targetPos2)
          .field("camPos", &C::camPos)
          .field("tempLerpPos", &C::tempLerpPos)
          .field("rollAmt", &C::rollAmt)
          .field("lookRollAmt", &C::lookRollAmt)
          .field("offset", &C::offset)
          .field("offsetAmt", &C::offsetAmt)
          .field("minZoom", &C::minZoom)
          .field("maxZoom", &C::maxZoom)
          .field("zoomWithoutHold", &C::zoomWithoutHold)
          .field("vertical", &C::vertical)
          .field("horizontal", &C::horizontal)
          .field("verticalMin", &C::verticalMin)
          .field("verticalMax", &C::verticalMax)
          .field("angleState", &C::angleState)
          .field("tpState", &C::tpState)
          .field("thirdPersonActive", &C::thirdPersonActive)
          .field("tpPressTime", &C::tpPressTime)
          .field("tpPressState", &C::tpPressState)
          .field("rotating", &C::rotating)
          .field("idleRotating", &C::idleRotating)
          .field("rotated", &C::rotated)
          .field("zoomDistance", &C::zoomDistance)
          .field("previousZoomDist", &C::previousZoomDist)
          .field("zoomState", &C::zoomState)
          .field("sphereSizeTpCol", &C::sphereSizeTpCol)
          .field("rayTestPadding", &C::rayTestPadding)
          .field("smoothedDistance", &C::smoothedDistance)
          .field("currentDistance", &C::currentDistance)
          .field("direction", &C::direction)
          .field("camRotation", &C::camRotation)
          .field("tpSwitching", &C::tpSwitching)
          .field("tpScopeState", &C::tpScopeState)
          .field("fpZoomHeadHeight", &C::fpZoomHeadHeight)
          .field("tpModeSwitchZoomDist", &C::tpModeSwitchZoomDist)
          .field("distanceVelocity", &C::distanceVelocity)
          .field("dampVelocity", &C::dampVelocity)
          .field("dampOrg", &C::dampOrg)
          .field("stancePosAmt", &C::stancePosAmt)
          .field("viewUnderwater", &C::viewUnderwater)
          .field("clipMask", &C::clipMask)
          .field("changeviewvalue", &C::changeviewvalue)
          .field("fpstps", &C::fpstps)
          .field("btnimg", &C::btnimg)
          .operation("OnChangeViewValue", &C::OnChangeViewValue)
          // What the set-up and every frame reach without looking: the player's parts, the look
          // pivot above the camera, the camera's own animator and the weapons' holder.
          .requiredRef<dt::PlayerStatus, dt::PlayerMotor, dt::AimSights, dt::InputState>(
              "playerObj", &C::playerObj)
          .requiresParent<dt::LookInput, dt::ViewAnims>()
          .requiresSibling<dt::Animator>()
          .check("playerObj", weaponHolderCheck)
          .check("fpstps", [](const C& c) {
            // The view button shows entry 0 or 1; a shorter list would read past its end.
            return c.fpstps.size() >= 2 ? std::string() : std::string("needs two icons at least");
          });
    });
