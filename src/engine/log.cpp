#include "platform/log.h"

#include <cstdio>

namespace dt::log {
namespace {

struct State {
  std::vector<Line> lines;
  std::uint64_t written = 0;
  int captures = 0;
  bool echo = true;
  Level echoLevel = Level::Info;
};

State& state() {
  static State s;
  return s;
}

// Drops the oldest lines in one batch once twice kRecentLines are held, so that each line costs
// amortised constant time and lines() stays one contiguous vector.
void trim(State& s) {
  if (s.captures > 0 || s.lines.size() < 2 * kRecentLines) return;
  s.lines.erase(s.lines.begin(), s.lines.end() - static_cast<std::ptrdiff_t>(kRecentLines));
}

void write(Level level, std::string_view text) {
  State& s = state();
  trim(s);
  s.lines.push_back({level, std::string(text)});
  ++s.written;
  if (s.echo && level >= s.echoLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                 text.data());
  }
}

}  // namespace

void debug(std::string_view text) { write(Level::Debug, text); }
void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

const std::vector<Line>& lines() { return state().lines; }
std::uint64_t written() { return state().written; }

void clear() {
  State& s = state();
  s.lines.clear();
  // Give the memory back: a clear after a long captured stretch should not keep its peak.
  s.lines.shrink_to_fit();
  s.written = 0;
}

Capture::Capture() { ++state().captures; }
Capture::~Capture() { --state().captures; }

void setEcho(bool echo) { state().echo = echo; }
void setEchoLevel(Level level) { state().echoLevel = level; }
Level echoLevel() { return state().echoLevel; }

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "?";
}

std::optional<Level> levelNamed(std::string_view name) {
  for (Level level : {Level::Debug, Level::Info, Level::Warning, Level::Error}) {
    if (name == levelName(level)) return level;
  }
  return std::nullopt;
}

}  // namespace dt::log
