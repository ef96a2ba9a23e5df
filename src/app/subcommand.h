#pragma once
// The `deadtime` program's subcommands. Each lives in its own cmd_<name>.cpp and registers
// itself there, so adding one touches no other file:
//
//   static const dt::app::SubcommandRegistration registration({
//       "run", "Play a scenario script headless and check it",
//       [](CLI::App& command) -> dt::app::SubcommandAction {
//         auto script = std::make_shared<std::string>();
//         command.add_option("SCRIPT", *script, "the script")->required();
//         return [script] { return runIt(*script); };
//       }});
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dt::app {

/// What a subcommand does once the command line is parsed; returns the exit code.
using SubcommandAction = std::function<int()>;

struct Subcommand {
  std::string name;
  std::string description;
  /// Declares the subcommand's options on `command` and returns what runs it.
  std::function<SubcommandAction(CLI::App& command)> declare;
  /// Runs when `deadtime` is started with no subcommand (at most one subcommand says so).
  bool isDefault = false;
};

/// Every registered subcommand, by name.
std::vector<const Subcommand*> subcommands();

struct SubcommandRegistration {
  explicit SubcommandRegistration(Subcommand subcommand);
};

/// Exit code of a command line that cannot be understood, as for a script error.
inline constexpr int kUsageError = 2;

/// Exit code of `play` or `autoplay` refused because another copy of the game uses the data folder.
inline constexpr int kDataFolderInUse = 4;

}  // namespace dt::app
