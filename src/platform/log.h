#pragma once
// The diagnostic log: error, warning, information and debug lines.
//
// Every line is kept (see below) whatever its level; the terminal is another matter. Lines are
// also printed to stderr as they are written when their level is at or above the echo level:
// information and up by default, warnings and errors only where a program asks for a quiet
// terminal (the game's own commands do, since a round writes several lines a frame).
//
// Memory stays bounded however long the game runs: the log keeps the most recent lines only
// (at least kRecentLines of them), since the round alone writes a line every frame. Code that
// must look back at everything written over a stretch of time (a test, a scenario script with
// `expect log`) opens a Capture for that stretch; while one is open no line is dropped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dt::log {

/// From the least to the most severe.
enum class Level { Debug, Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

/// Lines always kept, Capture or not; older ones go in batches, so lines() holds up to twice this.
inline constexpr std::size_t kRecentLines = 2000;

void debug(std::string_view text);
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
/// The least severe level printed while echo is on; Info by default.
void setEchoLevel(Level level);
Level echoLevel();

/// "debug", "info", "warning", "error".
const char* levelName(Level level);
/// The level of that name (as levelName writes it), or nothing.
std::optional<Level> levelNamed(std::string_view name);

}  // namespace dt::log
