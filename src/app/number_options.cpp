/*
 * Builds CLI11 validators that judge an option's text without changing it. Each lambda returns an
 * empty string to accept the text, or one line quoting it to refuse. The ranged ones capture their
 * limits by value and word the range once, for both that line and the option's description.
 */
#include "app/number_options.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace dt::app {

namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// With no precision given, to_chars prints the fewest digits that read back as the same double:
// 0.1 gives "0.1", where std::to_string gives "0.100000". No double needs more than 24 characters
// this way.
std::string shortest(double value) {
  char buf[32];
  const auto printed = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, printed.ptr);
}

/// The whole of `text` as a double, or false; no leading '+' or spaces. "inf" and "nan" read,
/// and the callers refuse them as not finite.
bool readNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

CLI::Validator wholeNumber(std::uint64_t min, std::uint64_t max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
        // 18446744073709551616 is all digits but overflows, leaving value at 0, which a min of 0
        // would let through; only ec refuses it.
        if (!digits || ec != std::errc() || ptr != end || value < min || value > max) {
          return inQuotes(text) + " is not a whole number from " + range;
        }
        return {};
      },
      "WHOLE " + range);
}

CLI::Validator finiteNumber(double min, double max) {
  const std::string range = shortest(min) + " to " + shortest(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        double value = 0;
        if (!readNumber(text, value) || !std::isfinite(value) || value < min || value > max) {
          return inQuotes(text) + " is not a number from " + range;
        }
        return {};
      },
      "NUMBER " + range);
}

CLI::Validator positiveNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        // Refuses 0 and -0 too.
        if (!readNumber(text, value) || !std::isfinite(value) || !(value > 0)) {
          return inQuotes(text) + " is not a finite number above 0";
        }
        return {};
      },
      "POSITIVE");
}

}  // namespace dt::app
