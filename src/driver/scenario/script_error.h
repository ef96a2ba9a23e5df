#pragma once
// The two ways a scenario script stops early. A script error means the script itself is wrong
// (exit 2); a failed expectation means the game did not do what the script expected (exit 1).
#include <stdexcept>
#include <string>

namespace dt::scenario {

struct ScriptError : std::runtime_error {
  explicit ScriptError(const std::string& what, int lineNumber = 0)
      : std::runtime_error(what), line(lineNumber) {}
  int line;  ///< 1-based; 0 until the runner knows which command failed.
};

struct ExpectationFailed : std::runtime_error {
  explicit ExpectationFailed(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace dt::scenario
