#pragma once
// The diagnostic log: information, warning and error lines. Every line is kept in memory so that
// tests and the scenario driver can look back at what was written since they began.
#include <string>
#include <string_view>
#include <vector>

namespace dt::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

/// Every line written since the last clear(), oldest first.
const std::vector<Line>& lines();
void clear();

/// Whether lines are also printed to stderr as they happen. On by default.
void setEcho(bool echo);

const char* levelName(Level level);

}  // namespace dt::log
