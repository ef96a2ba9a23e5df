/*
 * Turns a line of blank-separated NAME=VALUE words into changes to the ad settings. The outer
 * function cuts the line into words and hands them one at a time to a helper, which either writes
 * one field or returns a complaint. A bad word changes nothing and does not stop those after it; a
 * name given twice keeps its last valid value.
 */
#include "adnet/ad_settings_words.h"

#include <charconv>
#include <cmath>

namespace dt {

namespace {

std::string applyWord(std::string_view word, AdSettings& s) {
  const std::size_t eq = word.find('=');
  if (eq == std::string_view::npos) return "\"" + std::string(word) + "\" is not NAME=VALUE";
  const std::string_view name = word.substr(0, eq);
  const std::string_view value = word.substr(eq + 1);
  // Leaves `out` as it was when the value is neither word, so primary=Ready, with its capital,
  // keeps the earlier setting.
  auto choice = [&](std::string_view yes, std::string_view no, bool& out) -> bool {
    if (value == yes)
      out = true;
    else if (value == no)
      out = false;
    else
      return false;
    return true;
  };
  bool known = false;
  if (name == "supported") {
    known = choice("true", "false", s.videoSupported);
  } else if (name == "primary") {
    known = choice("ready", "empty", s.videoFilled);
  } else if (name == "secondary") {
    known = choice("ready", "empty", s.displayFilled);
  } else if (name == "result") {
    known = true;
    if (value == "Finished")
      s.videoResult = ShowResult::Finished;
    else if (value == "Skipped")
      s.videoResult = ShowResult::Skipped;
    else if (value == "Failed")
      s.videoResult = ShowResult::Failed;
    else
      known = false;
  } else if (name == "length") {
    float seconds = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The whole value must be a number above 0: "5s" stops the parse at the s, "inf" parses but is
    // not finite.
    known = ec == std::errc() && end == value.data() + value.size() && std::isfinite(seconds) &&
            seconds > 0;
    if (known) s.videoSeconds = seconds;
  } else {
    return "unknown ad setting \"" + std::string(name) + "\"";
  }
  if (!known) return "ad setting " + std::string(word) + " has a value it cannot take";
  return {};
}

}  // namespace

std::string applyAdSettingWords(std::string_view words, AdSettings& settings) {
  std::string problems;
  while (!words.empty()) {
    const std::size_t start = words.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    words.remove_prefix(start);
    const std::size_t end = words.find_first_of(" \t");
    const std::string_view word = words.substr(0, end);
    if (std::string why = applyWord(word, settings); !why.empty()) {
      problems += (problems.empty() ? "" : "; ") + why;
    }
    // The last word has no blank after it, and npos must not reach remove_prefix.
    if (end == std::string_view::npos) break;
    words.remove_prefix(end);
  }
  return problems;
}

}  // namespace dt
