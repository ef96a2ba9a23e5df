/*
 * Splits the written name of a component or member into its parts by syntax alone, without
 * checking that such a type or member exists; the member parser cuts at the dot and leaves the
 * left part to the component parser.
 */
#include "driver/scenario/member_name.h"

#include <charconv>

namespace dt::scenario {

std::optional<ComponentName> parseComponentName(std::string_view text) {
  const std::size_t hash = text.find('#');
  ComponentName out{std::string(text.substr(0, hash))};
  if (out.type.empty()) return std::nullopt;
  if (hash == std::string_view::npos) return out;
  const std::string_view digits = text.substr(hash + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.index);
  // Comparing `end` refuses trailing text: "AudioSource#2x" reads 2 but stops at the x. A number
  // too large for the index is refused through `ec`.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
      digits.front() == '+' || out.index == 0) {
    return std::nullopt;
  }
  return out;
}

std::optional<MemberName> parseMemberName(std::string_view text) {
  const std::size_t dot = text.find('.');
  // Refuses "UIText." for its empty member name and "A.b.c" for its second dot.
  if (dot == std::string_view::npos || dot + 1 >= text.size() ||
      text.find('.', dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<ComponentName> component = parseComponentName(text.substr(0, dot));
  if (!component) return std::nullopt;
  return MemberName{*component, std::string(text.substr(dot + 1))};
}

}  // namespace dt::scenario
