#pragma once
// Sprites and mesh textures as OpenGL textures, loaded from BMP files under assets/ the first
// time a name is drawn. BMP because SDL2 reads it with no further library; the sprites are drawn
// by our own scripts, which can write any format.
#include <string>
#include <unordered_map>
#include <vector>

#include "app/gl.h"

namespace dt::app {

class TextureCache {
 public:
  explicit TextureCache(std::vector<std::string> assetFolders);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture of the sprite, or 0 when it cannot be had (warned about once per name). Rows
  /// run from the top of the picture at t = 0.
  GLuint get(const std::string& name);
  /// One opaque white texel: what plain coloured shapes are drawn with.
  GLuint white();

 private:
  GLuint load(const std::string& name);

  std::vector<std::string> folders_;
  std::unordered_map<std::string, GLuint> textures_;
  GLuint white_ = 0;
};

}  // namespace dt::app
