#pragma once
// Desktop events into the engine's raw input: the one place where SDL's keys, mouse and touches
// become dt::Input calls. The touch controls and the replay recorder hook in here.
//
//   keys            SDL's key name in lower case: "w", "space", "escape", "left shift",
//                   "return", "up", "1", "f1" ...; auto-repeat is not a new press
//   mouse buttons   keys "mouse0" (left), "mouse1" (right), "mouse2" (middle), "mouse3" ...
//   left button     also pointer 0, down, dragged and up where the mouse is
//   touches         pointers 1, 2, ... in the order fingers land; a lifted finger's number is
//                   free for the next one
//   wheel           the axis "Mouse Scroll Wheel", kWheelStep a notch, positive away from you
//   captured mouse  while the game holds the pointer for mouse-look (see capture()), movement
//                   goes into the axes "Mouse X" and "Mouse Y" in window pixels, and the buttons
//                   are keys only: there is no cursor for a pointer to follow
//
// Pointer positions are in window units from the top left of the game's viewport
// (engine/game_viewport.h): in a portrait window, from the top of the letterboxed strip. A press in
// the bars starts no pointer; a pointer that started on the game is followed into them.
#include <SDL.h>

#include <string>
#include <vector>

#include "app/input_feed.h"
#include "platform/math.h"

namespace dt::app {

/// What one notch of the wheel adds to the "Mouse Scroll Wheel" axis for one frame.
inline constexpr float kWheelStep = 0.1f;
inline constexpr const char* kWheelAxis = "Mouse Scroll Wheel";

class InputMapping {
 public:
  /// With a recorder, every event fed to the input is written into the replay too.
  explicit InputMapping(Input& input, replay::ReplayWriter* recorder = nullptr)
      : input_(input, recorder) {}

  /// Feeds the event, if it is input, for a window `windowSize` units across; the game's screen
  /// is gameViewport(windowSize).
  void handle(const SDL_Event& event, Vec2 windowSize);

  /// Whether the pointer is to be captured now: the game asks for it (Input's
  /// pointerCaptureWanted) and the window has the keyboard focus; a window in the background
  /// never holds the mouse. From here on motion is fed as a captured mouse's or a cursor's.
  bool capture(bool gameWants);
  bool captured() const { return captured_; }

  static std::string keyName(SDL_Keycode key);
  static std::string mouseButtonName(Uint8 button);

 private:
  int pointerForFinger(SDL_FingerID finger, bool claim);

  InputFeed input_;
  bool leftHeld_ = false;     // the left button is down
  bool pointerDown_ = false;  // ... and pointer 0 went down with it (no capture at the time)
  bool focused_ = true;
  bool captured_ = false;
  std::vector<SDL_FingerID> fingers_;  // slot i is pointer i + 1, held while slotUsed_[i]
  std::vector<bool> slotUsed_;
};

}  // namespace dt::app
