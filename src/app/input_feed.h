#pragma once
// Where the desktop's input goes: the world's input and, while a round is recorded, the replay,
// which gets every event in the order the world does. Header only, so that whatever builds the
// input mapping needs nothing more.
#include <string_view>

#include "driver/replay/replay_writer.h"
#include "platform/input.h"
#include "platform/math.h"

namespace dt::app {

class InputFeed {
 public:
  explicit InputFeed(Input& input, replay::ReplayWriter* recorder = nullptr)
      : input_(input), recorder_(recorder) {}

  void keyDown(std::string_view name) {
    input_.keyDown(name);
    if (recorder_) recorder_->keyDown(name);
  }
  void keyUp(std::string_view name) {
    input_.keyUp(name);
    if (recorder_) recorder_->keyUp(name);
  }
  void pointerDown(int id, Vec2 at) {
    input_.pointerDown(id, at);
    if (recorder_) recorder_->pointerDown(id, at);
  }
  void pointerMove(int id, Vec2 at) {
    input_.pointerMove(id, at);
    if (recorder_) recorder_->pointerMove(id, at);
  }
  void pointerUp(int id, Vec2 at) {
    input_.pointerUp(id, at);
    if (recorder_) recorder_->pointerUp(id, at);
  }
  void addAxisImpulse(std::string_view axis, float amount) {
    input_.addAxisImpulse(axis, amount);
    if (recorder_) recorder_->axisImpulse(axis, amount);
  }

 private:
  Input& input_;
  replay::ReplayWriter* recorder_;
};

}  // namespace dt::app
