#pragma once
// Raw input as the game sees it: keys by name, pointers (touches or the mouse) on a screen
// measured from the top left, and named axes fed by the touch controls. Events arrive between
// frames and take effect when the next frame samples them, so a press lasts exactly one frame.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math.h"

namespace dt {

class Input {
 public:
  struct Pointer {
    int id = 0;
    Vec2 position;  ///< Pixels from the top left of the screen.
    Vec2 delta;     ///< Movement since the previous frame, pixels.
    bool held = false;
    bool pressed = false;   ///< Went down this frame.
    bool released = false;  ///< Went up this frame.
  };

  // ---- what the game reads -------------------------------------------------------------------
  bool keyHeld(std::string_view name) const;
  bool keyPressed(std::string_view name) const;
  bool keyReleased(std::string_view name) const;
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* pointer(int id) const;
  /// A named axis ("Mouse Scroll Wheel", "Horizontal", ...); 0 when nobody feeds it.
  float axis(std::string_view name) const;
  Vec2 screenSize() const { return screenSize_; }

  // ---- the input in use -----------------------------------------------------------------------
  /// Whether the player plays by touch (a finger, pointers 1 and up, went down last) or at a
  /// desktop (a key, a mouse button or the mouse's pointer 0 did); what the platform said at start
  /// until then. Hints name the controls of the one in use.
  bool touchInUse() const { return touchInUse_; }
  void setTouchInUse(bool touch) { touchInUse_ = touch; }

  // ---- mouse-look ----------------------------------------------------------------------------
  /// Asked by the game every frame it wants the desktop's mouse held for looking (a round that is
  /// running with nothing over it): the window then captures the pointer, hides it and feeds its
  /// movement into kMouseXAxis and kMouseYAxis instead. sample() forgets the wish, so a frame
  /// that does not ask again (a menu, a dialog, the pause) lets the pointer go.
  void wantPointerCapture() { captureWanted_ = true; }
  bool pointerCaptureWanted() const { return captureWanted_; }

  // ---- what the platform feeds ---------------------------------------------------------------
  void keyDown(std::string_view name);
  void keyUp(std::string_view name);
  void pointerDown(int id, Vec2 position);
  void pointerMove(int id, Vec2 position);
  void pointerUp(int id, Vec2 position);
  /// Sets an axis for the frames that follow until it is set again.
  void setAxis(std::string_view name, float value);
  /// Adds to an axis for the next frame only (wheel clicks, drags).
  void addAxisImpulse(std::string_view name, float value);
  void setScreenSize(Vec2 size) { screenSize_ = size; }

  /// Applies the events queued since the last frame. Called by the world as a frame begins.
  void sample();
  /// Drops every held key and pointer (scene changes keep nothing pressed).
  void reset();

 private:
  enum class EventKind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp };
  struct Event {
    EventKind kind;
    std::string key;
    int id = 0;
    Vec2 position;
  };
  void apply(const Event& e);
  Pointer& pointerSlot(int id);

  std::vector<Event> queue_;
  std::unordered_set<std::string> held_, pressed_, released_;
  std::vector<Pointer> pointers_;
  std::unordered_map<std::string, float> axes_, impulses_, frameImpulses_;
  Vec2 screenSize_{1280, 720};
  bool captureWanted_ = false;
  bool touchInUse_ = false;
};

/// Movement of the captured mouse in the frame, window pixels: x to the right, y downwards.
inline constexpr const char* kMouseXAxis = "Mouse X";
inline constexpr const char* kMouseYAxis = "Mouse Y";

}  // namespace dt
