/*
 * Reads script text as a typed value by trying the strictest forms first: fixed words, then
 * numbers, then lists of numbers. Text that fits none of them becomes a string, so a malformed
 * number or list raises no error here.
 */
#include "driver/scenario/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace dt::scenario {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <class T>
bool readWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  // Both tests matter: "12abc" converts without error but stops at the "a", so it is refused.
  return res.ec == std::errc() && res.ptr == end;
}

/// The items of a comma list, or nothing when one of them is not a number.
std::optional<Value::List> numberList(std::string_view body) {
  Value::List items;
  if (trim(body).empty()) return items;
  while (true) {
    std::size_t comma = body.find(',');
    // Without a comma, substr takes the whole rest. "1," leaves an empty last item, which
    // parseNumber refuses, and the whole text then stays a string.
    std::optional<Value> item = parseNumber(trim(body.substr(0, comma)));
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
    if (comma == std::string_view::npos) return items;
    body.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<Value> parseNumber(std::string_view text) {
  // from_chars takes no leading '+', but people write one.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t whole = 0;
  // Integers go first so that 12 does not become a real; 9223372036854775808 overflows here and is
  // read as a double below.
  if (readWhole(text, whole)) return Value(whole);
  // from_chars reads "inf" and "nan" as numbers; a script means them as words.
  char first = text[0] == '-' ? (text.size() > 1 ? text[1] : '\0') : text[0];
  // "-.5" passes on its dot, while "-inf" stops at the "i".
  if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  double real = 0;
  if (readWhole(text, real) && std::isfinite(real)) return Value(real);
  return std::nullopt;
}

Value parseValue(std::string_view text) {
  if (text == "true") return Value(true);
  if (text == "false") return Value(false);
  if (text == "null") return Value();
  if (std::optional<Value> n = parseNumber(text)) return *n;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    // A failed list such as "[1,a]" falls through to the last line and keeps its brackets.
    if (auto items = numberList(text.substr(1, text.size() - 2))) return Value(std::move(*items));
  } else if (text.find(',') != std::string_view::npos) {
    if (auto items = numberList(text)) return Value(std::move(*items));
  }
  return Value(std::string(text));
}

double numberIn(std::string_view token) {
  std::optional<Value> v = parseNumber(token);
  return v ? v->asNumber() : std::nan("");
}

bool isNumberList(const Value& v) {
  if (!v.isList()) return false;
  for (const Value& item : v.asList()) {
    if (!item.isNumber()) return false;
  }
  return true;
}

Vec3 pointIn(const std::vector<std::string>& args, std::size_t first) {
  // The caller must ensure that three tokens exist from `first` on, as the indexing is unchecked;
  // a token that is no number gives a NaN coordinate.
  return {static_cast<float>(numberIn(args[first])), static_cast<float>(numberIn(args[first + 1])),
          static_cast<float>(numberIn(args[first + 2]))};
}

}  // namespace dt::scenario
