// `deadtime autoplay`: the autopilot plays one survival round headless and prints a summary
// (docs/autopilot.md).
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include "app/gun_option.h"
#include "app/number_options.h"
#include "app/subcommand.h"
#include "driver/autopilot/autoplay.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/temporary_folder.h"
#include "engine/data_folder_lock.h"
#include "shared/gun_slots.h"

namespace {

// What the command line fills in. The gun's name and the replay's path stay text here, because the
// options want a gun number and an open stream, which autoplay() works out after parsing.
struct AutoplayArguments {
  dt::autopilot::AutoplayOptions options;
  std::string record;
  std::string dataFolder;
  std::string gun;
};

// Settles the seed, gun and data folder, locks the folder, opens the replay and only then plays,
// so that whatever can be refused is refused before a round is spent. The return value is the
// process's exit code.
int autoplay(AutoplayArguments& args, const CLI::App& command) {
  dt::autopilot::AutoplayOptions& o = args.options;
  // Asks whether the option was given rather than looking at its value, since 0 is a seed a user
  // may well choose.
  if (!command.count("--seed")) o.seed = std::random_device{}();
  if (!args.gun.empty()) o.gun = gunByName(args.gun);
  // The bot's coins and records never reach a player's save: without --data-dir the round plays
  // on a scratch folder of its own (neither $DEADTIME_DATA_DIR nor the user's folder), removed
  // when the round is over.
  std::optional<dt::scenario::TemporaryFolder> scratch;
  // Making the scratch folder can fail with a ScriptError. That is no mistake in the arguments, so
  // it ends with 1 and not with the usage code.
  try {
    if (args.dataFolder.empty()) scratch.emplace();
  } catch (const dt::scenario::ScriptError& e) {
    std::cerr << "deadtime autoplay: " << e.what() << "\n";
    return 1;
  }
  o.dataFolder = scratch ? scratch->path() : args.dataFolder;
  std::string lockError;
  // Declared after the scratch folder and so destroyed before it: the lock object is gone by the
  // time the folder is removed. It has to live until the round is over.
  const std::optional<dt::DataFolderLock> folderLock =
      dt::DataFolderLock::take(o.dataFolder, lockError);
  if (!folderLock) {
    std::cerr << "deadtime autoplay: " << lockError << "\n";
    return dt::app::kDataFolderInUse;
  }
  std::ofstream record;
  if (!args.record.empty()) {
    // Opening truncates the file, so this waits until the lock is held: a start refused for a busy
    // folder leaves an earlier replay as it was.
    record.open(args.record, std::ios::binary | std::ios::trunc);
    if (!record) {
      std::cerr << "deadtime autoplay: cannot write the replay \"" << args.record << "\"\n";
      return dt::app::kUsageError;
    }
    // Points at a local stream, so it is good only until this function returns.
    o.record = &record;
  }
  try {
    const dt::autopilot::AutoplayResult result = dt::autopilot::autoplay(o);
    std::cout << dt::autopilot::summary(result, o);
    if (scratch) std::cout << "progress: not kept (a scratch data folder; --data-dir keeps it)\n";
    std::cout << std::flush;
  } catch (const dt::scenario::ScriptError& e) {
    std::cerr << "deadtime autoplay: " << e.what() << "\n";
    return dt::app::kUsageError;
  }
  // A failed write leaves the stream failed, which reads as false: ask whether one was opened.
  if (record.is_open() && !record.flush()) {
    std::cerr << "deadtime autoplay: the replay \"" << args.record << "\" was not written whole\n";
    return 1;
  }
  return 0;
}

// Constructed at program start. The outer lambda declares the options before parsing; the action
// it returns runs afterwards, when the bound fields hold their values.
const dt::app::SubcommandRegistration registration(
    {"autoplay", "Let the autopilot play one survival round headless and print a summary",
     [](CLI::App& command) -> dt::app::SubcommandAction {
       auto args = std::make_shared<AutoplayArguments>();
       dt::autopilot::AutoplayOptions& o = args->options;
       command.footer(
           "Exit code: 0 played, 1 the replay could not be written, 2 bad arguments or a scene "
           "that cannot be loaded, 4 another copy of the game uses the data folder. The summary "
           "and the replay format are described in docs/autopilot.md.");
       command.add_option("--seed", o.seed, "seed of the random source (default: random)")
           ->check(dt::app::wholeNumber());
       command.add_option("--data-dir", args->dataFolder,
                          "data folder whose progress the round starts from and pays into "
                          "(default: a scratch folder, removed afterwards)");
       command
           .add_option("--max-seconds", o.maxSeconds,
                       "seconds of play after which the round is stopped (default: 600)")
           ->check(dt::app::positiveNumber());
       command.add_option("--dt", o.frameTime, "length of every frame, seconds (default: 1/60)")
           ->check(dt::app::finiteNumber(1e-4, 1.0));
       command
           .add_option("--gun", args->gun,
                       "play with this shop gun, bought and equipped before the round: "
                       "pistol, smg, shotgun, rifle or sniper (default: the stored choice)")
           ->check(dt::app::gunName());
       command
           .add_option("--revives", o.revives,
                       "take this many revive offers by pressing their button (default: 0)")
           ->check(dt::app::wholeNumber(0, 1000));
       command.add_option("--record", args->record,
                          "write the round as a scenario script that `deadtime run` replays");
       // CLI11 writes through references to the fields of args, so the shared pointer held here
       // keeps them alive from parsing to the run. The command is held by reference for the count
       // of --seed and must outlive the action.
       return [args, &command] { return autoplay(*args, command); };
     }});

}  // namespace
