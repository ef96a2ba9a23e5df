#include "driver/replay/script_text.h"

#include <charconv>
#include <cmath>

namespace dt::replay {

std::string token(std::string_view text) {
  const bool bare = !text.empty() && text.front() != '#' &&
                    text.find_first_of(" \t\r\n\"\\") == std::string_view::npos;
  if (bare) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string number(float value) {
  // "-0" would read back as the whole number 0; the sign of a zero can matter downstream.
  if (value == 0 && std::signbit(value)) return "-0.0";
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<double>(value));
  return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

}  // namespace dt::replay
