#pragma once
// Assets are named, not loaded, at this level: a field holds the name of a sprite or a sound that
// the renderer or the mixer finds under assets/. An empty name means "none".
#include <string>
#include <string_view>

namespace dt {

/// Whether `name` can only name a file inside the asset folders: plain names joined by '/' (a
/// subfolder is fine), none of them empty, "." or "..", and no backslash or NUL. A scene file is
/// outside input: a name that is absolute or climbs out would open any file the game can read.
inline bool isAssetName(std::string_view name) {
  if (name.empty() || name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
    return false;
  }
  for (std::size_t start = 0;;) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

template <class Tag>
struct AssetRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AssetRef&) const = default;
};

// Each kind names itself, and a field of it is registered under that name, so that whatever walks
// the registry (a check that every sound a scene names is on disk) can tell a sound from a sprite.
struct SpriteTag {
  static constexpr const char* kind = "sprite";
};
struct AudioClipTag {
  static constexpr const char* kind = "sound";
};

using Sprite = AssetRef<SpriteTag>;
using AudioClip = AssetRef<AudioClipTag>;

}  // namespace dt
