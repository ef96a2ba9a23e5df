#pragma once
// Dear ImGui over the window: only its draw lists are used, to paint the game's own UI widgets on
// top of the 3D view; no ImGui windows, and no settings file.
#include <SDL.h>

#include "app/ui_fonts.h"
#include "platform/math.h"

struct ImDrawList;

namespace dt::app {

class GameWindow;

class ImGuiLayer {
 public:
  explicit ImGuiLayer(GameWindow& window);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void processEvent(const SDL_Event& event);
  /// Starts a UI frame for a screen `screenSize` window units across; the fonts follow its scale.
  void beginFrame(Vec2 screenSize);
  /// What the game's widgets are painted into, under anything ImGui itself would draw.
  ImDrawList* drawList() const;
  /// Paints the frame into the current framebuffer.
  void endFrame();
  const UiFonts& fonts() const { return fonts_; }

 private:
  UiFonts fonts_;
  bool deviceReady_ = false;
};

}  // namespace dt::app
