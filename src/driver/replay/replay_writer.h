#pragma once
// Writes a round, as it is played, into a scenario script that `deadtime run` plays back: the seed,
// the stored progress it started from and the scene, then frame by frame the input the round
// received and each frame's length, and last `expect` lines for how it came out, so that the
// replay checks itself. Frames with nothing between them are written as one `frames N`.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/settings_store.h"

namespace dt {
class World;
}

namespace dt::replay {

class ReplayWriter {
 public:
  /// The screen the driver starts on, as the engine's input does.
  static constexpr Vec2 kDriverScreen{1280, 720};

  explicit ReplayWriter(std::ostream& out) : out_(out) {}
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  void comment(std::string_view text);
  /// The opening: the seed, the store as the round found it, the screen and the scene it loads.
  void start(std::uint64_t seed, const std::vector<SettingsStore::Entry>& store,
             std::string_view scene, Vec2 screen = kDriverScreen);
  /// A script line run on the world as it is written (the autopilot's `set`).
  void command(std::string_view line);

  // ---- raw input, as it is fed to the world's dt::Input
  // ------------------------------------------
  void keyDown(std::string_view name);
  void keyUp(std::string_view name);
  void pointerDown(int id, Vec2 at);
  void pointerMove(int id, Vec2 at);
  void pointerUp(int id, Vec2 at);
  void axisImpulse(std::string_view axis, float amount);

  /// One frame of `dt` seconds on a screen `screen` pixels across, run after the input written
  /// since the last one.
  void frame(float dt, Vec2 screen);
  /// The closing checks, from the world as the round left it.
  void finish(World& world);

 private:
  void line(std::string_view text);
  void pointer(int id, std::string_view what, Vec2 at);
  void useScreen(Vec2 screen);
  void flushFrames();

  std::ostream& out_;
  std::uint64_t pendingFrames_ = 0;
  std::optional<float> dt_;
  Vec2 screen_ = kDriverScreen;
  bool finished_ = false;
};

}  // namespace dt::replay
