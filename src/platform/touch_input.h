#pragma once
// The on-screen touch controls: the move stick and the look area, and the desktop's keys and mouse
// mapped onto the same controls. They turn raw pointers and keys into the kit's InputState. The
// round's buttons (fire, change weapon, view, pause) are UI buttons that reach their operations
// through their own bindings; the desktop keys press and click those same buttons.
//
// Pointers. A pointer that goes down on an active, interactable UI button belongs to the button
// until it goes up. Else one that goes down inside the stick's circle drives the stick; else a
// touch on the look area (the screen right of lookAreaFrom) or the mouse (pointer 0) anywhere drags
// the view. One pointer drives each control at a time; later ones are left alone.
//
// The controls write the InputState only while they are in use, and once more to let go (the stick
// back to rest, a held key up), so another feeder (the autopilot, a tool) can drive the same fields
// while nobody touches the screen.
//
// Frame order: the controls must write the InputState before the player's components read it, so
// they sit on an entity that comes before the player in scene order.
//
// Desktop keys, by the names the window feeds:
//   w a s d        move, added to the stick (together no more than a full push)
//   mouse0         fire: presses the fire button while held, unless the click landed on a button
//                  or the stick; dragging with it looks, as a touch on the look area does
//   the mouse      mouse-look: while the controls run with the world (time scale above 0, nothing
//                  covering the game, none of `dialogs` shown) they ask for the pointer to be
//                  captured, and the captured mouse's movement (kMouseXAxis, kMouseYAxis) turns
//                  the view at mouseSensitivity, no button held
//   escape         clicks the pause button, or the pause dialog's resume button while that is up
//   tab, q         click the change-weapon button
//   c              the toggle-camera control (held while held)
//   r  e  space    reload, use, jump
//   left shift     sprint while held
// The window feeds the wheel into the axis kScrollWheelAxis, which the camera rig reads for its
// zoom.
//
// Dialogs (ui.h). A key acts only as the on-screen control it stands for would: a key that clicks
// a button does so only while a pointer could press it (uiReachable), so escape never opens the
// pause dialog under the revive offer or the failure dialog. While a dialog is shown the dialog
// takes every pointer, the stick and the look let go, and the keys of play (moving, the camera,
// reload, use, jump, sprint) rest; a key let go of under a dialog still lets go.
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

/// Scroll for the frame it was made in: positive away from the player (zoom in), a wheel notch
/// adds 0.1. Read through dt::Input::axis().
inline constexpr const char* kScrollWheelAxis = "Mouse Scroll Wheel";

class InputState;
class UIButton;

class TouchInput : public Component {
 public:
  /// The player's input state, which the controls drive.
  Handle<InputState> input;

  // ---- move stick
  // --------------------------------------------------------------------------------
  /// UI element whose rectangle holds the stick's circle (the largest circle inside it).
  Handle<Entity> moveStick;
  /// UI element moved under the thumb, a child of moveStick anchored at its centre (optional).
  Handle<Entity> stickKnob;
  /// Share of the radius that still reads as rest. [Limit: 0 to 1)
  float deadZone = 0.15f;

  // ---- look area
  // ---------------------------------------------------------------------------------
  /// Share of the screen's width where the look area begins, from the left. [Limit: 0 to 1]
  float lookAreaFrom = 0.5f;
  /// Degrees of turn per reference pixel of drag (a 1280 x 720 screen's pixel). [Limit: >= 0]
  float lookSensitivity = 0.25f;

  // ---- mouse-look
  // --------------------------------------------------------------------------------
  /// Degrees of turn per pixel the captured mouse moves. [Limit: >= 0]
  float mouseSensitivity = 0.15f;
  /// Panels that hold the pointer free while shown (the round's dialogs and hints).
  std::vector<Handle<Entity>> dialogs;
  /// The player's own look settings, applied to drags and the mouse alike: a factor on both
  /// sensitivities, and an upside-down vertical look. Read from the store when the controls start.
  float lookSpeed = 1;
  bool invertLook = false;
  /// The controls asked for the pointer this frame (state).
  bool mouseLook = false;

  // ---- buttons the desktop keys reach (optional)
  // -------------------------------------------------
  Handle<UIButton> fireButton;
  Handle<UIButton> changeWeaponButton;
  Handle<UIButton> pauseButton;
  /// The pause dialog's resume button, which escape clicks while the pause button is out of reach.
  Handle<UIButton> resumeButton;
  /// Map the desktop keys at all.
  bool desktopKeys = true;

  // ---- state
  // -------------------------------------------------------------------------------------
  /// The stick's push: x right, y forward. [Limit: length <= 1]
  Vec2 stick;
  /// Pointers driving the stick and the look; -1 for none.
  int stickPointer = -1;
  int lookPointer = -1;

  void onFirstFrame() override;
  void onFrame() override;
  void onDeactivated() override;

  /// The controls want the mouse held for looking now (see "the mouse" above).
  bool wantsMouseLook() const;

 private:
  void mouseLookTurn();
  void claimPointers();
  void dragControls();
  void letGoOfPointers();
  void applyKeys();
  void writeMove();
  void releaseStick();
  void placeKnob();
  bool insideStick(Vec2 point) const;

  Vec2 keyMove_;
  Vec2 lookDrag_;
  bool drivingMove_ = false;     // the last frame wrote a push that must be let go of
  bool mouseFiring_ = false;     // mouse0 holds the fire button down
  bool mouseOnControl_ = false;  // pointer 0 went down on a button or the stick this frame
};

}  // namespace dt
