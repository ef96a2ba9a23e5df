/*
 * Declares two mutually exclusive switches and later turns the parsed values into the log's echo
 * level; parsing has to come between the two calls, because the options are bound by reference and
 * must outlive it.
 */
#include "app/terminal_log.h"

#include <CLI/CLI.hpp>

#include "platform/log.h"

namespace dt::app {

void addTerminalLogOptions(CLI::App& command, TerminalLogOptions& options) {
  CLI::Option* verbose =
      command.add_flag("--verbose", options.verbose,
                       "print information lines of the log too, not only warnings and errors");
  command
      .add_option("--log-level", options.level,
                  "least severe log lines printed: error, warning (default), info or debug")
      ->check(CLI::IsMember({"error", "warning", "info", "debug"}))
      ->excludes(verbose);
}

void applyTerminalLogOptions(const TerminalLogOptions& options) {
  log::Level level = options.verbose ? log::Level::Info : log::Level::Warning;
  // An empty level means --log-level was not given; a name levelNamed cannot resolve keeps the
  // level chosen above.
  if (!options.level.empty()) level = log::levelNamed(options.level).value_or(level);
  log::setEchoLevel(level);
}

}  // namespace dt::app
