#pragma once
// Assets are named, not loaded, at this level: a field holds the name of a sprite or a sound that
// the renderer or the mixer finds under assets/. An empty name means "none".
#include <string>

namespace dt {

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
