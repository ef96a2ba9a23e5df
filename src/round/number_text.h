#pragma once
// Numbers as the round shows and logs them.
#include <charconv>
#include <string>

/// The shortest text that reads back as the same float: 95.6f gives "95.6", 78.0f gives "78".
inline std::string floatText(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}
