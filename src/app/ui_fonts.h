#pragma once
// The UI's typeface: DejaVu Sans, found where Debian's fonts-dejavu-core puts it, baked at a few
// sizes scaled with the screen so that text stays sharp at any window size. ImGui's own small
// bitmap font stands in when DejaVu is missing.
#include <string>
#include <vector>

struct ImFont;

namespace dt::app {

/// Where the TrueType file is looked for: $DEADTIME_FONT, then Debian's place for DejaVu Sans.
std::vector<std::string> uiFontCandidates();

class UiFonts {
 public:
  /// Rebuilds ImGui's font atlas for screens `uiScale` times the 720-pixel reference. The caller
  /// uploads the atlas again afterwards.
  void build(float uiScale);
  bool builtFor(float uiScale) const { return built_ && uiScale == scale_; }
  /// The baked font that draws `pixelSize` text best: the smallest at least that large.
  ImFont* pick(float pixelSize) const;
  /// The file in use, or empty for the built-in fallback.
  const std::string& file() const { return file_; }

 private:
  struct Baked {
    float size;
    ImFont* font;
  };
  std::vector<Baked> baked_;
  std::string file_;
  float scale_ = 0;
  bool built_ = false;
  bool warned_ = false;
};

}  // namespace dt::app
