#include "platform/log.h"

#include <cstdio>

namespace dt::log {
namespace {

struct State {
  std::vector<Line> lines;
  bool echo = true;
};

State& state() {
  static State s;
  return s;
}

void write(Level level, std::string_view text) {
  State& s = state();
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
  }
}

}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

const std::vector<Line>& lines() { return state().lines; }
void clear() { state().lines.clear(); }
void setEcho(bool echo) { state().echo = echo; }

const char* levelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

}  // namespace dt::log
