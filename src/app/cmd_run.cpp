// `deadtime run SCRIPT`: plays a scenario script headless and checks it (docs/scenario-driver.md).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/subcommand.h"
#include "driver/scenario/executor.h"

namespace {

// Filled by the parser and read by the action below. An empty dataFolder means that none was
// given.
struct RunArguments {
  std::string script;
  std::string dataFolder;
};

// Declares the script and the data folder, then returns the action that plays the script.
const dt::app::SubcommandRegistration registration(
    {"run", "Play a scenario script headless and check it",
     [](CLI::App& command) -> dt::app::SubcommandAction {
       auto args = std::make_shared<RunArguments>();
       command.footer(
           "Exit code: 0 passed, 1 an expectation failed, 2 the script is wrong. "
           "The language is described in docs/scenario-driver.md.");
       command.add_option("SCRIPT", args->script, "the scenario script")->required();
       command.add_option("--data-dir", args->dataFolder,
                          "data folder until the script names one with `data` "
                          "(default: a fresh temporary folder, removed afterwards)");
       return [args] {
         // Built inside the action and not during set-up, because dataFolder has its value only
         // after parsing.
         dt::scenario::RunOptions options;
         options.dataFolder = args->dataFolder;
         // The report goes to standard output, and the runner's return value is passed on as the
         // exit code.
         return dt::scenario::runScriptFile(args->script, options, std::cout);
       };
     }});

}  // namespace
