#pragma once
// The diagnostic log: information, warning and error lines.
//
// Memory stays bounded however long the game runs: the log keeps the most recent lines only
// (at least kRecentLines of them), since the round alone writes a line every frame. Code that
// must look back at everything written over a stretch of time (a test, a scenario script with
// `expect log`) opens a Capture for that stretch; while one is open no line is dropped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dt::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

/// Lines always kept, Capture or not; older ones go in batches, so lines() holds up to twice this.
inline constexpr std::size_t kRecentLines = 2000;

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

/// The lines written since the last clear() that are still kept, oldest first: all of them when
/// no line was dropped (always so while a Capture is open), else the most recent ones.
const std::vector<Line>& lines();
/// How many lines were written since the last clear(), kept or not. The kept ones are the last
/// lines().size() of them.
std::uint64_t written();
void clear();

/// While any Capture is alive, every line written is kept. Captures nest.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
};

/// Whether lines are also printed to stderr as they happen. On by default.
void setEcho(bool echo);

const char* levelName(Level level);

}  // namespace dt::log
