/*
 * Turns sprite names into OpenGL textures and owns them until the cache is destroyed. A name not
 * met before goes through the asset folders, SDL's BMP reader, a conversion to RGBA and a packed
 * copy before the upload. The outcome is stored under the name whether or not it worked. Lookups
 * and the destructor both need the OpenGL context to be current.
 */
#include "app/texture_cache.h"

#include <SDL.h>

#include <algorithm>

#include "app/texture_upload.h"
#include "engine/asset_folders.h"
#include "platform/log.h"

namespace dt::app {

TextureCache::TextureCache(std::vector<std::string> assetFolders)
    : folders_(std::move(assetFolders)) {}

TextureCache::~TextureCache() {
  for (auto& [name, texture] : textures_) {
    // A name whose load failed is stored as 0 and owns nothing on the card.
    if (texture) glDeleteTextures(1, &texture);
  }
  if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char texel[4] = {255, 255, 255, 255};
    // The upload leaves the new texture bound, so the filter calls below act on it.
    white_ = uploadRgbaTexture(1, 1, texel, GL_CLAMP_TO_EDGE);
    // One texel reads the same however it is filtered: the cheapest filter, on its one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

GLuint TextureCache::get(const std::string& name) {
  if (name.empty()) return 0;
  auto it = textures_.find(name);
  // A stored 0 is a hit too: a missing picture is neither searched for nor warned about again.
  if (it != textures_.end()) return it->second;
  GLuint texture = load(name);
  textures_.emplace(name, texture);
  return texture;
}

GLuint TextureCache::load(const std::string& name) {
  const std::string file = findAssetFile(folders_, name, {"bmp"});
  if (file.empty()) {
    log::warning("sprite \"" + name + "\": no " + name + ".bmp under assets/; drawn without it");
    return 0;
  }
  SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
  if (!loaded) {
    log::warning("sprite \"" + name + "\": cannot read " + file + ": " + SDL_GetError());
    return 0;
  }
  // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which is what GL_RGBA
  // with GL_UNSIGNED_BYTE reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    log::warning("sprite \"" + name + "\": cannot convert " + file + ": " + SDL_GetError());
    return 0;
  }
  // Rows of a converted surface may be padded; the upload wants them packed.
  std::vector<unsigned char> packed(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Steps by pitch in the surface but by w * 4 in the copy: with w = 3 and a pitch of 16, row 2
    // is read from byte 32 and written at byte 24.
    const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4,
              packed.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  const GLuint texture = uploadRgbaTexture(rgba->w, rgba->h, packed.data(), GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return texture;
}

}  // namespace dt::app
