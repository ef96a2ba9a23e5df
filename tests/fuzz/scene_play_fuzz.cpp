// Fuzz target: a scene file loaded and played. Every input is loaded as the game loads a scene;
// one that is accepted then plays a few frames, and the next input's load tears it down. Where
// scene_file_fuzz.cpp checks that the loader refuses what it must, this checks that whatever it
// accepts can be started, run and discarded by the engine and the components it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One world for every input, as the game has: each load replaces the scene before it.
  static dt::World* const world = [] {
    dt::log::setEcho(false);
    return new dt::World();
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (world->loadSceneText("fuzz", text, "fuzz.json")) {
    // Enough for first-frame calls, a physics step and the routines a start-up begins.
    for (int i = 0; i < 3; ++i) world->frame(1.0f / 60.0f);
    world->loadSceneText("empty", R"({"entities": []})", "empty.json");
  }
  dt::log::clear();
  return 0;
}
