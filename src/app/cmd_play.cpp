// `deadtime play`: the game in a desktop window (docs/window.md).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

#include "app/number_options.h"
#include "app/play_session.h"
#include "app/scripted_presses.h"
#include "app/subcommand.h"

namespace {

// The seed and the presses are kept apart from the options: play() copies the seed only if it was
// given, and turns the press texts into parsed presses.
struct PlayArguments {
  dt::app::PlayOptions options;
  std::uint64_t seed = 0;
  std::vector<std::string> presses;
};

// --press's check: the reason a text is not FRAME:KEY, or nothing.
const CLI::Validator kPressText(
    [](std::string& text) {
      // CLI11 takes an empty string as accepted and any other as the message to show, so the
      // parser's own reason reaches the user during parsing.
      std::string error;
      return dt::app::parseScriptedPress(text, error) ? std::string() : error;
    },
    "FRAME:KEY");

// Completes the options from what was parsed, then hands over to runPlay, whose result becomes the
// exit code.
int play(PlayArguments& args, const CLI::App& command) {
  dt::app::PlayOptions& o = args.options;
  // Without --seed the field stays as PlayOptions sets it, which lets the session tell a chosen 0
  // from no choice.
  if (command.count("--seed")) o.seed = args.seed;
  std::string error;
  // Dereferencing without a test is sound only because kPressText has already parsed the same
  // texts; a press taken from elsewhere would need its own check.
  for (const std::string& text : args.presses)
    o.presses.push_back(*dt::app::parseScriptedPress(text, error));
  if (!o.screenshot.empty()) {
    // The comparison is case-sensitive and needs a name before the dot: shot.png passes, while
    // shot.PNG and a bare .png are refused.
    if (std::filesystem::path(o.screenshot).extension() != ".png") {
      std::cerr << "deadtime play: --screenshot needs a file name ending in .png\n";
      return dt::app::kUsageError;
    }
    // A picture of the very first frame unless told otherwise.
    if (o.frames == 0) o.frames = 1;
  }
  return dt::app::runPlay(o);
}

// Options that need no further work are bound straight to fields of PlayOptions; the others go
// through PlayArguments and play().
const dt::app::SubcommandRegistration registration(
    {"play", "Play the game in a window", [](CLI::App& command) -> dt::app::SubcommandAction {
       auto args = std::make_shared<PlayArguments>();
       dt::app::PlayOptions& o = args->options;
       command.footer(
           "Exit code: 0 done, 2 bad arguments or a scene that cannot be loaded, 3 no display or "
           "no OpenGL 3.3, 4 another copy of the game uses the data folder. Keys and the "
           "renderer are described in docs/window.md.");
       command.add_option("--scene", o.scene,
                          "scene to start from (default: the build's first scene)");
       command.add_option("--screenshot", o.screenshot,
                          "write a PNG of the last frame drawn (see --frames) and stop");
       // Here 0 means no limit, not no frames. Together with --screenshot play() turns it into 1,
       // since a picture of the last frame needs a last frame.
       command.add_option("--frames", o.frames, "frames to run, then stop (default: until closed)")
           ->check(dt::app::wholeNumber(0, std::numeric_limits<int>::max()));
       command.add_option("--width", o.width, "window width")
           ->check(dt::app::wholeNumber(64, 16384));
       command.add_option("--height", o.height, "window height")
           ->check(dt::app::wholeNumber(64, 16384));
       command.add_option("--data-dir", o.dataFolder,
                          "data folder (default: $DEADTIME_DATA_DIR, else the user's data folder)");
       command.add_option("--seed", args->seed, "seed of the random source (default: random)")
           ->check(dt::app::wholeNumber());
       command.add_flag("--stats", o.stats, "print frame-time figures when the session ends");
       command
           .add_option("--fps", o.fps,
                       "at most this many frames a second, with vertical sync (default: 60; 0: "
                       "no limit and no sync, for measuring)")
           ->check(dt::app::wholeNumber(0, 1000));
       command.add_flag("--debug-shapes", o.debugShapes,
                        "start with the debug view on: the debug shapes of NPCs and other "
                        "components over the scene (F3 switches it while playing)");
       CLI::Option* standIns =
           command
               .add_option("--stand-ins", o.standIns,
                           "add this many zombies in view, walking on the spot (a load for "
                           "measuring)")
               ->check(dt::app::wholeNumber(0, std::numeric_limits<int>::max()));
       command
           .add_flag("--stand-in-boxes", o.standInBoxes,
                     "the stand-ins as the coloured boxes of before the zombie models")
           ->needs(standIns);
       // Bound to a vector, so repeats add up: --press 10:c --press 20:space leaves two texts,
       // each checked by itself.
       command
           .add_option(
               "--press", args->presses,
               "FRAME:KEY[@X,Y]: press the key (\"c\", \"space\", \"mouse0\" ...) before that "
               "frame and let go before the next, as a player would, a mouse button at "
               "X,Y (default: the centre); may be repeated")
           ->check(kPressText);
       // The boxes are no part of the scene, so a replay without them would play another game.
       command
           .add_option("--record", o.record,
                       "write the session's input frame by frame as a scenario script that "
                       "`deadtime run` replays (docs/autopilot.md)")
           ->excludes(standIns);
       // The shared pointer keeps the bound fields alive after this set-up lambda has returned;
       // the command is a reference, needed to ask whether --seed was given.
       return [args, &command] { return play(*args, command); };
     }});

}  // namespace
