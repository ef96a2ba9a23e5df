// Running a whole script: parse it, run it, and turn the way it ended into an exit code.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/scenario/executor.h"
#include "engine/scenario/script_error.h"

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

}  // namespace

int runScript(std::string_view script, const RunOptions& options, std::ostream& out) {
  // Some editors open a file with a byte-order mark; it is no part of the first command.
  if (script.starts_with("\xEF\xBB\xBF")) script.remove_prefix(3);
  std::vector<Command> commands;
  std::unique_ptr<Executor> executor;
  int code = guarded(out, [&](int&) {
    commands = Executor::syntax().parse(script);
    executor = std::make_unique<Executor>(options, out);
  });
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
