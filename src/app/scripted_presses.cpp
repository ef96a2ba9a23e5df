/*
 * Turns the text of a press into a ScriptedPress and, frame by frame, a list of presses into SDL
 * events. parseScriptedPress refuses unknown keys, so eventFor needs no error path and tells a
 * mouse button from a keyboard key by mouseButton alone. Nothing is remembered between calls:
 * scriptedEvents works from the frame number, so a frame it is not asked about loses its events.
 */
#include "app/scripted_presses.h"

#include <charconv>

namespace dt::app {

namespace {

constexpr std::string_view kMouse = "mouse";

// The SDL button of "mouseN", the reverse of InputMapping::mouseButtonName; 0 when not one.
Uint8 mouseButton(const std::string& key) {
  if (key.rfind(kMouse, 0) != 0 || key.size() == kMouse.size()) return 0;
  int n = -1;
  const char* first = key.data() + kMouse.size();
  const char* last = key.data() + key.size();
  if (auto [end, ec] = std::from_chars(first, last, n); ec != std::errc{} || end != last) return 0;
  // SDL counts left, middle, right from 1, so 1 and 2 change places here; from 3 on the button is
  // one higher, as "mouse3" gives 4.
  switch (n) {
    case 0:
      return SDL_BUTTON_LEFT;
    case 1:
      return SDL_BUTTON_RIGHT;
    case 2:
      return SDL_BUTTON_MIDDLE;
    default:
      return n >= 3 && n < 254 ? static_cast<Uint8>(n + 1) : 0;
  }
}

// "X,Y" in whole pixels, neither below 0.
bool readPlace(const std::string& text, std::optional<Vec2>& at) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  int x = -1, y = -1;
  const char* mid = text.data() + comma;
  const char* last = text.data() + text.size();
  const auto [xEnd, xError] = std::from_chars(text.data(), mid, x);
  const auto [yEnd, yError] = std::from_chars(mid + 1, last, y);
  // Each number must fill its side of the comma, so "10, 20" and "10,20px" fail, and `at` is then
  // left as it was.
  if (xError != std::errc{} || xEnd != mid || yError != std::errc{} || yEnd != last || x < 0 ||
      y < 0) {
    return false;
  }
  at = Vec2{static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// Fields not set here stay zero, the window id and timestamp among them. A release with no place
// of its own takes the pointer's position at its own frame, which can differ from where the button
// went down.
SDL_Event eventFor(const ScriptedPress& press, bool down, Vec2 pointerAt) {
  SDL_Event e{};
  if (const Uint8 button = mouseButton(press.key)) {
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    const Vec2 at = press.at.value_or(pointerAt);
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
  } else {
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDL_GetKeyFromName(press.key.c_str());
  }
  return e;
}

}  // namespace

std::optional<ScriptedPress> parseScriptedPress(const std::string& text, std::string& error) {
  const std::size_t colon = text.find(':');
  ScriptedPress press;
  const char* last = text.data() + (colon == std::string::npos ? text.size() : colon);
  const auto [end, ec] = std::from_chars(text.data(), last, press.frame);
  if (colon == std::string::npos || ec != std::errc{} || end != last || press.frame < 1) {
    error = "\"" + text + "\" is not FRAME:KEY with a frame of 1 or more";
    return std::nullopt;
  }
  press.key = text.substr(colon + 1);
  if (const std::size_t sign = press.key.find('@'); sign != std::string::npos) {
    const std::string place = press.key.substr(sign + 1);
    press.key.resize(sign);
    if (!readPlace(place, press.at) || !mouseButton(press.key)) {
      error = "\"" + text + "\": a place @X,Y (whole pixels) goes with a mouse button only";
      return std::nullopt;
    }
  }
  // The mouse test comes first because SDL has no key called "mouse0"; a malformed one such as
  // "mouse" is refused by the SDL lookup.
  if (!mouseButton(press.key) && SDL_GetKeyFromName(press.key.c_str()) == SDLK_UNKNOWN) {
    error = "\"" + press.key + "\" is no key (a key's name, as \"c\" or \"space\", or mouse0...)";
    return std::nullopt;
  }
  return press;
}

std::vector<SDL_Event> scriptedEvents(const std::vector<ScriptedPress>& presses, int frame,
                                      Vec2 pointerAt) {
  std::vector<SDL_Event> events;
  for (const ScriptedPress& p : presses) {
    // A press at frame 5 goes up in the call for frame 6.
    if (p.frame + 1 == frame) events.push_back(eventFor(p, false, pointerAt));
  }
  for (const ScriptedPress& p : presses) {
    if (p.frame == frame) events.push_back(eventFor(p, true, pointerAt));
  }
  return events;
}

}  // namespace dt::app
