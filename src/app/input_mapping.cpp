/*
 * Turns SDL events into calls on the input feed: keys and buttons by name, the left button as
 * pointer 0, fingers as pointers from 1, captured motion and the wheel as axis impulses. State
 * kept between events decides the route: capture() settles whether mouse motion feeds the axes or
 * drags pointer 0, and a focus event counts from the next capture() on. A pointer's start is
 * tested against the viewport, its moves and release are not.
 */
#include "app/input_mapping.h"

#include <cctype>

#include "engine/game_viewport.h"
#include "platform/input.h"

namespace dt::app {

std::string InputMapping::keyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // tolower is undefined for negative values, which a non-ASCII name's bytes can be where char is
  // signed.
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

std::string InputMapping::mouseButtonName(Uint8 button) {
  // SDL counts from 1 and puts the middle button second; players' bindings count from 0 with the
  // right button second.
  switch (button) {
    case SDL_BUTTON_LEFT:
      return "mouse0";
    case SDL_BUTTON_RIGHT:
      return "mouse1";
    case SDL_BUTTON_MIDDLE:
      return "mouse2";
    default:
      // SDL's button 4 becomes "mouse3".
      return "mouse" + std::to_string(static_cast<int>(button) - 1);
  }
}

// Gives a finger its pointer number, slot + 1, since 0 is the mouse. A finger already down keeps
// its number; a new one gets the lowest free slot, or -1 without claim. With pointers 1 and 2 down
// and 1 lifted, the next finger is 1 again.
int InputMapping::pointerForFinger(SDL_FingerID finger, bool claim) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (slotUsed_[i] && fingers_[i] == finger) return static_cast<int>(i) + 1;
  }
  if (!claim) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (!slotUsed_[i]) {
      fingers_[i] = finger;
      slotUsed_[i] = true;
      return static_cast<int>(i) + 1;
    }
  }
  fingers_.push_back(finger);
  slotUsed_.push_back(true);
  return static_cast<int>(fingers_.size());
}

namespace {

// A pointer can only start on the game: a press in the bars of a letterboxed window is no touch.
bool onGame(Vec2 at, const ScreenRect& viewport) {
  // Positions count from the viewport's own corner, so the rectangle starts at zero.
  return ScreenRect{{0, 0}, viewport.size}.contains(at);
}

}  // namespace

bool InputMapping::capture(bool gameWants) {
  captured_ = gameWants && focused_;
  return captured_;
}

void InputMapping::handle(const SDL_Event& event, Vec2 windowSize) {
  const ScreenRect viewport = gameViewport(windowSize);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return;
      const std::string name = keyName(event.key.keysym.sym);
      if (name.empty()) return;
      if (event.type == SDL_KEYDOWN) {
        input_.keyDown(name);
      } else {
        input_.keyUp(name);
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch is already its own pointer; SDL's mouse copy of it would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const std::string name = mouseButtonName(event.button.button);
      if (down) {
        input_.keyDown(name);
      } else {
        input_.keyUp(name);
      }
      if (event.button.button == SDL_BUTTON_LEFT) {
        const Vec2 at = toViewport(
            {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, viewport);
        if (down && !captured_ && onGame(at, viewport)) {
          input_.pointerDown(0, at);
          pointerDown_ = true;
        } else if (!down && pointerDown_) {
          // Sent only if the press was: one in the bars or under capture gets no release. Capture
          // that begins during a drag still lets the release through.
          input_.pointerUp(0, at);
          pointerDown_ = false;
        }
        leftHeld_ = down;
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      if (captured_) {
        if (event.motion.xrel != 0) {
          input_.addAxisImpulse(kMouseXAxis, static_cast<float>(event.motion.xrel));
        }
        if (event.motion.yrel != 0) {
          input_.addAxisImpulse(kMouseYAxis, static_cast<float>(event.motion.yrel));
        }
        return;
      }
      if (!pointerDown_) return;
      input_.pointerMove(
          0, toViewport({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                        viewport));
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      return;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
      // A flipped wheel reports its sign reversed, so it is turned back. Half a notch, 0.5, adds
      // 0.05.
      const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                            : event.wheel.preciseY;
      if (notches != 0) input_.addAxisImpulse(kWheelAxis, notches * kWheelStep);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touches as fractions of the window: 0.5 across 800 units is 400.
      const Vec2 at =
          toViewport({event.tfinger.x * windowSize.x, event.tfinger.y * windowSize.y}, viewport);
      const bool claim = event.type == SDL_FINGERDOWN && onGame(at, viewport);
      const int id = pointerForFinger(event.tfinger.fingerId, claim);
      // A finger that landed in the bars holds no slot, so its moves and lift end here too.
      if (id < 0) return;
      if (event.type == SDL_FINGERDOWN) {
        input_.pointerDown(id, at);
      } else if (event.type == SDL_FINGERMOTION) {
        input_.pointerMove(id, at);
      } else {
        input_.pointerUp(id, at);
        // The slot is freed, not erased, so the other fingers keep their numbers.
        slotUsed_[static_cast<std::size_t>(id - 1)] = false;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace dt::app
