/*
 * Turns key and pointer events into state that holds for a frame. The event calls only append to a
 * queue; sample() clears the one-frame flags and replays the queue in arrival order through
 * apply(), so what the key and pointer queries report changes only in sample() or reset(). Axes
 * skip the queue: setAxis() shows at once, while impulses wait for the next sample().
 */
#include "platform/input.h"

#include <algorithm>

namespace dt {

bool Input::keyHeld(std::string_view name) const { return held_.count(std::string(name)) > 0; }
bool Input::keyPressed(std::string_view name) const {
  return pressed_.count(std::string(name)) > 0;
}
bool Input::keyReleased(std::string_view name) const {
  return released_.count(std::string(name)) > 0;
}

const Input::Pointer* Input::pointer(int id) const {
  for (const Pointer& p : pointers_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// Sums the set level and this frame's impulses; an unknown name gives 0. With setAxis at 0.5 and
// impulses of 0.2 and 0.1 added before a sample(), the next frame reads 0.8 and the one after it
// 0.5 again.
float Input::axis(std::string_view name) const {
  std::string key(name);
  float value = 0;
  if (auto it = axes_.find(key); it != axes_.end()) value += it->second;
  if (auto it = frameImpulses_.find(key); it != frameImpulses_.end()) value += it->second;
  return value;
}

void Input::keyDown(std::string_view name) {
  queue_.push_back({EventKind::KeyDown, std::string(name), 0, {}});
}
void Input::keyUp(std::string_view name) {
  queue_.push_back({EventKind::KeyUp, std::string(name), 0, {}});
}
void Input::pointerDown(int id, Vec2 p) { queue_.push_back({EventKind::PointerDown, {}, id, p}); }
void Input::pointerMove(int id, Vec2 p) { queue_.push_back({EventKind::PointerMove, {}, id, p}); }
void Input::pointerUp(int id, Vec2 p) { queue_.push_back({EventKind::PointerUp, {}, id, p}); }
void Input::setAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }
void Input::addAxisImpulse(std::string_view name, float value) {
  impulses_[std::string(name)] += value;
}

// Finds or adds the slot for `id`. The reference lasts only until another slot is added, since
// push_back may move the vector.
Input::Pointer& Input::pointerSlot(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return p;
  }
  Pointer fresh;
  fresh.id = id;
  pointers_.push_back(fresh);
  return pointers_.back();
}

void Input::apply(const Event& e) {
  switch (e.kind) {
    case EventKind::KeyDown:
      // insert() tells whether the key was new, so a repeated down while it is held is not another
      // press.
      if (held_.insert(e.key).second) pressed_.insert(e.key);
      touchInUse_ = false;
      break;
    case EventKind::KeyUp:
      // A down and up in one batch leave the key in both pressed_ and released_ but not in held_,
      // so a quick tap is still seen.
      if (held_.erase(e.key)) released_.insert(e.key);
      break;
    case EventKind::PointerDown: {
      touchInUse_ = e.id != 0;
      Pointer& p = pointerSlot(e.id);
      p.delta = p.held ? e.position - p.position : Vec2{};
      p.position = e.position;
      p.pressed = !p.held;
      p.held = true;
      break;
    }
    case EventKind::PointerMove: {
      Pointer& p = pointerSlot(e.id);
      p.delta = p.delta + (e.position - p.position);
      p.position = e.position;
      break;
    }
    case EventKind::PointerUp: {
      Pointer& p = pointerSlot(e.id);
      p.delta = p.delta + (e.position - p.position);
      p.position = e.position;
      // False for an up that had no down before it. The slot itself stays until the next sample(),
      // so the release can be read for one frame.
      p.released = p.held;
      p.held = false;
      break;
    }
  }
}

void Input::sample() {
  captureWanted_ = false;
  pressed_.clear();
  released_.clear();
  // Pointers that were let go last frame leave; the others start the frame at rest.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.held; });
  for (Pointer& p : pointers_) {
    p.pressed = p.released = false;
    p.delta = {};
  }
  // The swap hands last frame's sums to impulses_, which must then be emptied or they would count
  // again.
  frameImpulses_.swap(impulses_);
  impulses_.clear();
  std::vector<Event> events;
  events.swap(queue_);
  for (const Event& e : events) apply(e);
}

void Input::reset() {
  queue_.clear();
  held_.clear();
  pressed_.clear();
  released_.clear();
  pointers_.clear();
  impulses_.clear();
  frameImpulses_.clear();
  captureWanted_ = false;
}

}  // namespace dt
