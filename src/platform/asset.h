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

using Sprite = AssetRef<struct SpriteTag>;
using AudioClip = AssetRef<struct AudioClipTag>;

}  // namespace dt
