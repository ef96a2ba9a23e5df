// Running a whole script: parse it, run it, and turn the way it ended into an exit code.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "platform/log.h"

namespace dt::scenario {

namespace {

constexpr int kPassed = 0;
constexpr int kFailedExpectation = 1;
constexpr int kScriptError = 2;

int report(std::ostream& out, int line, const std::string& what, int code) {
  out << "line " << line << ": " << what << std::endl;
  return code;
}

/// Runs `body`, which keeps `line` at the script line it is working on, and reports how it ends.
template <class Body>
int guarded(std::ostream& out, Body&& body) {
  int line = 0;
  try {
    body(line);
    return kPassed;
  } catch (const ExpectationFailed& e) {
    return report(out, line, e.what(), kFailedExpectation);
  } catch (const ScriptError& e) {
    return report(out, e.line != 0 ? e.line : line, e.what(), kScriptError);
  } catch (const std::exception& e) {
    // Not the script's fault, but the run cannot be trusted to have passed.
    return report(out, line, std::string("internal error: ") + e.what(), kScriptError);
  }
}

/// Whether a command looks back at the log, which then has to keep every line of the run.
bool asksAboutTheLog(const std::vector<Command>& commands) {
  return std::any_of(commands.begin(), commands.end(), [](const Command& c) {
    return Executor::syntax().usage(c.form).starts_with("expect log ");
  });
}

}  // namespace

int runScript(std::string_view script, const RunOptions& options, std::ostream& out) {
  // Some editors open a file with a byte-order mark; it is no part of the first command.
  if (script.starts_with("\xEF\xBB\xBF")) script.remove_prefix(3);
  std::vector<Command> commands;
  std::unique_ptr<Executor> executor;
  int code = guarded(out, [&](int&) { commands = Executor::syntax().parse(script); });
  if (code != kPassed) return code;
  // Before the executor, which counts the script's lines from its creation.
  std::optional<log::Capture> capture;
  if (asksAboutTheLog(commands)) capture.emplace();
  code = guarded(out, [&](int&) { executor = std::make_unique<Executor>(options, out); });
  if (code != kPassed) return code;
  // The failure is reported before the world closes, so that it comes before any last words
  // the scene's handlers log.
  return guarded(out, [&](int& line) {
    for (const Command& c : commands) {
      line = c.line;
      executor->run(c);
    }
  });
}

int runScriptFile(const std::string& path, const RunOptions& options, std::ostream& out) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (std::filesystem::is_regular_file(path, ec) && in) text << in.rdbuf();
  if (!std::filesystem::is_regular_file(path, ec) || !in || in.bad()) {
    return report(out, 0, "cannot read the script \"" + path + "\"", kScriptError);
  }
  return runScript(text.str(), options, out);
}

}  // namespace dt::scenario
