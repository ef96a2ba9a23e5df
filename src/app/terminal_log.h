#pragma once
// What of the log the terminal shows. A round writes several lines a frame, so every subcommand
// prints warnings and errors only unless its command line asks for more; the log itself (what
// `expect log` reads) keeps every line whatever the terminal shows.
#include <string>

namespace CLI {
class App;
}

namespace dt::app {

struct TerminalLogOptions {
  bool verbose = false;  ///< --verbose: information lines too
  std::string level;     ///< --log-level LEVEL: that level and the more severe ones
};

/// Declares --verbose and --log-level on the subcommand.
void addTerminalLogOptions(CLI::App& command, TerminalLogOptions& options);
/// Sets the log's echo level from the options: warnings unless they ask for another.
void applyTerminalLogOptions(const TerminalLogOptions& options);

}  // namespace dt::app
