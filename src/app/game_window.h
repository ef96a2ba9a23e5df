#pragma once
// The desktop window with its OpenGL 3.3 core context.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/math.h"

namespace dt::app {

class GameWindow {
 public:
  /// Opens a resizable window of `width` x `height` and makes its context current. On failure
  /// returns nothing and says why in `error` (no display, no OpenGL 3.3).
  static std::unique_ptr<GameWindow> open(const std::string& title, int width, int height,
                                          bool vsync, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  SDL_GLContext glContext() const { return context_; }
  /// In window coordinates: what the UI layout and pointer positions are measured in.
  Vec2 size() const;
  /// In framebuffer pixels: what the 3D view is drawn into (larger on a high-density screen).
  Vec2 drawableSize() const;
  void swap();

 private:
  GameWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace dt::app
