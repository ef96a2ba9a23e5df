// Fuzz target: the scene-file loader. Every input is staged as a scene file, which parses the
// JSON, builds the entity tree, decodes every field through the registry's codecs, resolves the
// references and runs the component types' field checks. A staged scene is then dropped, so no
// game handler runs: what is fuzzed is the loader, not the scenes' components.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene_loader.h"
#include "platform/log.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One world for every input: staging leaves nothing in it but its entity numbering.
  static dt::World* const world = [] {
    dt::log::setEcho(false);
    return new dt::World();
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<dt::StagedScene> staged = dt::stageScene(*world, text, "fuzz.json", error);
  // A refused file says why; an accepted one reports nothing.
  if (staged.has_value() == error.empty()) {
    dt::log::clear();
    return 0;
  }
  __builtin_trap();
}
