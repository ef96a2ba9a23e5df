// The rig's set-up on its first frame: the parts of the player it drives, and the start in
// third person.
#include "camera/CameraControl.h"
#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/kit/aim_sights.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/origin_shift.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/kit/view_anims.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_sway.h"

void CameraControl::onFirstFrame() {
  // The rig sits on the main camera, and its parent is the look pivot.
  dt::Entity* pivot = entity().parent();
  myTransform = &transform();
  playerObjTransform = &playerObj->transform();
  mainCameraTransform = &transform();

  FPSPlayerComponent = playerObj->get<dt::PlayerStatus>();
  weaponObj = FPSPlayerComponent->weaponObj;

  MouseLookComponent = pivot->get<dt::LookInput>();
  GunSwayComponent = weaponObj->get<dt::WeaponSway>();
  FPSWalkerComponent = playerObj->get<dt::PlayerMotor>();
  IronsightsComponent = playerObj->get<dt::AimSights>();
  CamAndWeapAnimsComponent = pivot->get<dt::ViewAnims>();
  PlayerWeaponsComponent = weaponObj->get<dt::WeaponInventory>();
  InputComponent = playerObj->get<dt::InputState>();
  WorldRecenterComponent = playerObj->get<dt::OriginShift>();
  AnimatorComponent = get<dt::Animator>();

  thirdPersonActive = true;
  zoomDistance = 0;
  currentDistance = 0;
  offsetAmt = offset;

  // How the kit's parts reach the rig without knowing it: the motor reports relocations, and
  // the look hands third-person aiming over.
  FPSWalkerComponent->relocated = [this](float gameTime) { movingTime = gameTime; };
  MouseLookComponent->thirdPersonAim = this;
}

void CameraControl::onDestroyed() {
  // The player may outlive the rig (a camera swapped out): leave it nothing that dangles.
  if (FPSWalkerComponent && !FPSWalkerComponent->entity().isDestroyed()) {
    FPSWalkerComponent->relocated = nullptr;
  }
  if (MouseLookComponent && MouseLookComponent->thirdPersonAim == this &&
      !MouseLookComponent->entity().isDestroyed()) {
    MouseLookComponent->thirdPersonAim = nullptr;
  }
}
