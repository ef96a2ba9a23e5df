// Fuzz target: the scenario-script parser. Every input is read as a whole script (tokenizer and
// command forms); the arguments of the commands it accepts then go through the driver's value,
// number, comparison and entity-pattern readers, the latter against a small fixed scene. Nothing
// is run: a script's commands touch the file system (`data DIR`) and take real time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/scenario/comparison.h"
#include "driver/scenario/entity_path.h"
#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/value_text.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

dt::World& sceneToMatch() {
  static dt::World* const world = [] {
    dt::log::setEcho(false);
    auto* w = new dt::World();
    dt::Entity& hud = w->createEntity("HUD");
    w->createEntity("timer").setParent(&hud);
    w->createEntity("zombie(Clone)");
    w->createEntity("zombie(Clone)");
    w->createEntity("Player");
    return w;
  }();
  return *world;
}

void readArguments(const dt::scenario::Command& command) {
  const auto& args = command.args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    dt::Value value = dt::scenario::parseValue(args[i]);
    (void)value.toText();
    (void)dt::scenario::numberIn(args[i]);
    try {
      (void)dt::scenario::resolveEntity(sceneToMatch(), args[i]);
    } catch (const dt::scenario::ScriptError&) {
    }
    if (i + 2 < args.size() && dt::scenario::parseOp(args[i + 1])) {
      try {
        (void)dt::scenario::compare(value, *dt::scenario::parseOp(args[i + 1]), args[i + 2]);
      } catch (const dt::scenario::ScriptError&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  try {
    for (const dt::scenario::Command& c : dt::scenario::Executor::syntax().parse(script)) {
      readArguments(c);
    }
  } catch (const dt::scenario::ScriptError& e) {
    // A refused script names its line, which must be one of the script's.
    std::size_t lines = 1;
    for (char ch : script) lines += ch == '\n';
    if (e.line < 1 || static_cast<std::size_t>(e.line) > lines) __builtin_trap();
  }
  return 0;
}
