#pragma once
// `deadtime play`: a window on the game, from the first scene of the build to the window's close.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_pacer.h"
#include "app/scripted_presses.h"

namespace dt::app {

struct PlayOptions {
  /// Empty: the first of the build's start scenes that exists.
  std::string scene;
  /// A .png to write once `frames` frames are drawn; empty for none.
  std::string screenshot;
  /// Frames to run before stopping (and taking the screenshot); 0 runs until the window closes.
  int frames = 0;
  int width = 1280;
  int height = 720;
  std::string dataFolder;
  std::optional<std::uint64_t> seed;
  /// Print frame-time figures at the end.
  bool stats = false;
  /// At most this many frames a second, with vertical sync; 0 for neither (measuring). Ignored
  /// for screenshots, whose frames count as fixed steps.
  int fps = kDefaultFps;
  /// Zombies to add in view, walking on the spot, for measuring; boxes instead of their models
  /// with `standInBoxes`.
  int standIns = 0;
  bool standInBoxes = false;
  /// A file to write the session's replay to (docs/autopilot.md); empty for none.
  std::string record;
  /// One-frame key presses made at chosen frames, through the window's input.
  std::vector<ScriptedPress> presses;
  /// Start with the world's debug view on (F3 switches it while playing).
  bool debugShapes = false;
};

/// Exit code when no window or no OpenGL 3.3 context can be had.
inline constexpr int kNoDisplay = 3;

/// Runs the session; returns the exit code (0, 2 for a scene that cannot be loaded, kNoDisplay,
/// kDataFolderInUse).
int runPlay(const PlayOptions& options);

}  // namespace dt::app
