#pragma once
// One picture onto the graphics card, the same way for sprites and for the models' textures.
#include "app/gl.h"

namespace dt::app {

/// A new texture of `width` x `height` packed RGBA8 texels, the first row first, mipmapped and
/// filtered; `wrap` is GL_REPEAT or GL_CLAMP_TO_EDGE, both ways. Leaves the texture bound.
GLuint uploadRgbaTexture(int width, int height, const void* rgba, GLint wrap);

}  // namespace dt::app
