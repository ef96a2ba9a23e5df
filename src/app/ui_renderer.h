#pragma once
// The 2D layer: every active UI widget, painted over the 3D view in scene order, the order in
// which pointers find buttons, so that what is drawn on top is also what a touch reaches.
#include "app/texture_cache.h"
#include "app/ui_fonts.h"
#include "platform/math.h"

struct ImDrawList;

namespace dt {
class World;
}

namespace dt::app {

class UiRenderer {
 public:
  UiRenderer(TextureCache& textures, const UiFonts& fonts) : textures_(textures), fonts_(fonts) {}
  /// Paints the widgets of `world` for a screen `screenSize` window units across.
  void draw(World& world, Vec2 screenSize, ImDrawList& list);

 private:
  TextureCache& textures_;
  const UiFonts& fonts_;
};

}  // namespace dt::app
