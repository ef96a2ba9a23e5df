/*
 * Fills ImGui's shared font atlas with one font per baked size, from the first candidate file that
 * exists or else from ImGui's default font, and then answers size requests from that list. An
 * ImGui context must exist before build, and a rebuild invalidates the font pointers handed out
 * earlier.
 */
#include "app/ui_fonts.h"

#include <imgui.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"

namespace dt::app {

namespace {

// Reference pixels: small print, body text, headings, the survival timer.
constexpr float kBakedSizes[] = {16, 28, 48, 84};

}  // namespace

std::vector<std::string> uiFontCandidates() {
  std::vector<std::string> out;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("DEADTIME_FONT"); env && *env) out.emplace_back(env);
  out.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return out;
}

void UiFonts::build(float uiScale) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // Clearing the atlas destroys its fonts, so the pointers in baked_ have to go with it.
  atlas.Clear();
  baked_.clear();
  file_.clear();
  std::error_code ec;
  for (const std::string& candidate : uiFontCandidates()) {
    if (std::filesystem::is_regular_file(candidate, ec)) {
      file_ = candidate;
      break;
    }
  }
  if (file_.empty() && !warned_) {
    log::warning("no DejaVu Sans (install fonts-dejavu-core); the UI uses a built-in font");
    warned_ = true;
  }
  for (float reference : kBakedSizes) {
    const float size = reference * uiScale;
    ImFontConfig config;
    config.SizePixels = size;
    config.OversampleH = 2;
    config.OversampleV = 1;
    ImFont* font = file_.empty() ? nullptr : atlas.AddFontFromFileTTF(file_.c_str(), size, &config);
    // Also reached when the file exists but could not be loaded as a font.
    if (!font) font = atlas.AddFontDefault(&config);
    baked_.push_back({size, font});
  }
  atlas.Build();
  scale_ = uiScale;
  built_ = true;
}

ImFont* UiFonts::pick(float pixelSize) const {
  for (const Baked& b : baked_) {
    // Relies on baked_ being in ascending order, as kBakedSizes is. At scale 1.5 the sizes are 24,
    // 42, 72 and 126: a request for 30 gets 42, and one for 200 falls through to 126.
    if (b.size >= pixelSize) return b.font;
  }
  return baked_.empty() ? nullptr : baked_.back().font;
}

}  // namespace dt::app
