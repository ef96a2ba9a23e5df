// The `deadtime` program: one subcommand per thing it does (see subcommand.h).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "app/subcommand.h"
#include "app/terminal_log.h"

int main(int argc, char** argv) {
  CLI::App app{"Deadtime, a zombie-survival shooter"};
  app.require_subcommand(0, 1);

  struct Declared {
    const dt::app::Subcommand* subcommand;
    CLI::App* command;
    dt::app::SubcommandAction action;
  };
  std::vector<Declared> declared;
  dt::app::TerminalLogOptions terminal;
  for (const dt::app::Subcommand* s : dt::app::subcommands()) {
    CLI::App* command = app.add_subcommand(s->name, s->description);
    declared.push_back({s, command, s->declare(*command)});
    addTerminalLogOptions(*command, terminal);
  }

  // CLI11 would answer "deadtime NAME --help" with the main help and exit code 0 when NAME is no
  // subcommand; scripts probe for optional subcommands exactly that way, so refuse it first.
  if (argc > 1 && argv[1][0] != '-') {
    auto known = [&](const Declared& d) { return d.subcommand->name == argv[1]; };
    if (std::none_of(declared.begin(), declared.end(), known)) {
      std::cerr << "deadtime: no subcommand \"" << argv[1] << "\" (see deadtime --help)\n";
      return dt::app::kUsageError;
    }
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return dt::app::kUsageError;
  }

  applyTerminalLogOptions(terminal);
  for (const Declared& d : declared) {
    if (d.command->parsed()) return d.action();
  }
  for (const Declared& d : declared) {
    if (d.subcommand->isDefault) return d.action();
  }
  std::cout << app.help();
  return dt::app::kUsageError;
}
