/*
 * Drives Dear ImGui's SDL2 and OpenGL 3 backends for one window, frame by frame: beginFrame,
 * painting into drawList, then endFrame.
 */
#include "app/imgui_layer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "app/game_window.h"
#include "platform/ui.h"

namespace dt::app {

ImGuiLayer::ImGuiLayer(GameWindow& window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

ImGuiLayer::~ImGuiLayer() {
  // The backends go before the context, which holds their state.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::processEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::beginFrame(Vec2 screenSize) {
  const float scale = uiScale(screenSize);
  if (scale > 0 && !fonts_.builtFor(scale)) {
    fonts_.build(scale);
    // The backend uploads the atlas itself when it makes its objects on the first frame.
    if (deviceReady_) {
      // The GPU's texture still holds the old atlas, while the new fonts' glyphs lie elsewhere in
      // theirs.
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
  }
  ImGui_ImplOpenGL3_NewFrame();
  deviceReady_ = true;
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

// NewFrame empties this list and Render closes it, so paint between beginFrame and endFrame.
ImDrawList* ImGuiLayer::drawList() const { return ImGui::GetBackgroundDrawList(); }

void ImGuiLayer::endFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace dt::app
