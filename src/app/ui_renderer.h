#pragma once
// The 2D layer: every active UI widget, painted over the 3D view in scene order, the order in
// which pointers find buttons, so that what is drawn on top is also what a touch reaches.
#include "app/texture_cache.h"
#include "app/ui_fonts.h"
#include "platform/math.h"
#include "platform/ui.h"

struct ImDrawList;

namespace dt {
class World;
}

namespace dt::app {

class UiRenderer {
 public:
  UiRenderer(TextureCache& textures, const UiFonts& fonts) : textures_(textures), fonts_(fonts) {}
  /// Paints the widgets of `world` into `viewport` of the window (window units from its top
  /// left): laid out for a screen of the viewport's size, and kept inside it.
  void draw(World& world, const ScreenRect& viewport, ImDrawList& list);

 private:
  void paint(World& world, Vec2 screenSize, ImDrawList& list);

  TextureCache& textures_;
  const UiFonts& fonts_;
};

}  // namespace dt::app
