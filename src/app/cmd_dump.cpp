// `deadtime dump SCENE`: loads a scene headless, runs one frame and prints the state as JSON.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/subcommand.h"
#include "driver/state_dump.h"
#include "engine/scene_loader.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace {

struct DumpArguments {
  std::string scene;
  std::string dataFolder;
};

int dumpScene(const DumpArguments& args) {
  // The installation's own store, as the game would open it, so that the dump shows the
  // scene as the player's progress makes it.
  std::unique_ptr<dt::SettingsStore> store =
      dt::openSettingsStore(dt::defaultDataFolder(args.dataFolder));
  dt::WorldConfig config;
  config.sceneFolders = dt::defaultSceneFolders();
  config.settings = store.get();
  dt::World world(config);
  if (!world.loadSceneNow(args.scene)) {
    std::cerr << "deadtime dump: cannot load scene \"" << args.scene << "\"\n";
    return dt::app::kUsageError;
  }
  world.frame(1.0f / 60.0f);
  std::cout << dt::dumpStateText(world) << std::endl;
  return 0;
}

const dt::app::SubcommandRegistration registration(
    {"dump", "Load a scene headless, run one frame and print its state as JSON",
     [](CLI::App& command) -> dt::app::SubcommandAction {
       auto args = std::make_shared<DumpArguments>();
       command.add_option("SCENE", args->scene, "the scene's name")->required();
       command.add_option("--data-dir", args->dataFolder,
                          "data folder (default: $DEADTIME_DATA_DIR, else the user's data folder)");
       return [args] { return dumpScene(*args); };
     }});

}  // namespace
