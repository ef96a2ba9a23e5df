#pragma once
// How a script names a component type and one of its members: TYPE.NAME, or TYPE#K.NAME for the
// K-th component of that type on the entity (from 1, in the order they were added), since an
// entity may carry several of one type: an NPC's voice is its second AudioSource.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dt::scenario {

struct ComponentName {
  std::string type;
  std::size_t index = 1;  ///< K of TYPE#K; 1 when none was written.
};

struct MemberName {
  ComponentName component;
  std::string name;
};

/// "AudioSource" or "AudioSource#2"; nothing when the text is empty, K is 0 or not digits.
std::optional<ComponentName> parseComponentName(std::string_view text);
/// "TYPE.NAME" or "TYPE#K.NAME" with one dot and both sides set; nothing otherwise.
std::optional<MemberName> parseMemberName(std::string_view text);

}  // namespace dt::scenario
