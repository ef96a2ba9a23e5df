#pragma once
// The player: hit points, healing, death with a fade and a reload of the scene, the crosshair and
// its reticle states, and the use action. When it starts it clones its heads-up templates (the
// health readout and the crosshair) and hands them to the components its scene names for them
// (roles in platform/kit/hud_takers.h).
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/handle.h"
#include "platform/kit/hud_takers.h"
#include "platform/math.h"

namespace dt {

class HealthReadout;
class InputState;
class PlayerView;
class UIImage;

class PlayerStatus : public Component, public Damageable {
 public:
  // ---- health ----------------------------------------------------------------------------------
  float hitPoints = 100;
  float maximumHitPoints = 100;
  /// Seconds of the fade to black after death, scaled time. [Limit: >= 0]
  float deathFadeTime = 2;
  /// Full-screen image faded in at death (optional).
  Handle<UIImage> fadeImage;

  // ---- set-up ----------------------------------------------------------------------------------
  /// The weapon entity (carries the WeaponInventory).
  Handle<Entity> weaponObj;
  /// The main camera entity: shots and the use action start at its position along its forward.
  Handle<Entity> mainCamera;
  /// Heads-up templates, cloned when the player starts.
  Handle<Entity> healthReadoutTemplate;
  Handle<Entity> crosshairTemplate;
  /// Where the clones go (the HUD); a root when empty.
  Handle<Entity> hudParent;
  /// The player body is meant to have no parent entity.
  bool detachedRoot = true;
  /// Whose use press triggers the use action; found on the same entity when empty.
  Handle<InputState> input;

  // ---- reticle ---------------------------------------------------------------------------------
  Sprite aimingReticle;
  Color aimingColor;
  Color pickupColor{1, 0.8f, 0.2f, 1};
  /// Reach of the use action and of the pickup reticle, metres.
  float useRange = 2.5f;

  // ---- state -----------------------------------------------------------------------------------
  /// True while the player aims down the sights or through a scope.
  bool zoomed = false;
  /// True from a fatal hit until the scene reloads.
  bool restarting = false;
  bool pickupReticle = false;

  // ---- hand-overs -------------------------------------------------------------------------------
  /// Shown while the reticle rests on something usable, for thumbs (optional).
  Handle<Entity> pickupbutton;
  /// Each given the crosshair clone when the player starts (the game: auto-fire and the round).
  Handle<CrosshairTaker> crosshairtexture;
  Handle<CrosshairTaker> hitmark;
  /// Given the health readout clone when the player starts.
  Handle<HealthReadoutTaker> healthi;

  /// Adds hit points up to the maximum; nothing while below 1. `showEffect` asks for the heal
  /// cue, which this kit does not draw yet.
  void heal(float amount, bool showEffect);
  /// Damageable: takes hit points; below 1 the fade and reload start.
  void applyDamage(float amount) override;

  /// How much farther than their own reach the looks along the line of sight (the use action,
  /// shots and strikes) must go, metres: in third person the main camera sits behind the player,
  /// so the view's distance behind plus half a metre; 0 in first person or without a view.
  float viewReachExtra() const;
  /// The view on the main camera (the game's camera rig plays it), if it has one.
  PlayerView* view() const;

  HealthReadout* healthReadout() const { return healthReadout_.get(); }
  Entity* crosshair() const { return crosshair_.get(); }

  void onFirstFrame() override;
  void onFrame() override;

  /// The use action names this operation: any component of the used entity (or of an ancestor)
  /// that registers it is told it was used, which is how a friendly NPC takes a command.
  static constexpr const char* kUseOperation = "CommandNPC";

 private:
  void handOverHud();  // once the two clones below exist
  void setReticle(bool pickup);
  Routine fadeAndReload();
  void cloneHud();
  void showHealth();
  void updateReticle();
  void use();
  Handle<HealthReadout> healthReadout_;
  Handle<Entity> crosshair_;
};

}  // namespace dt
