#pragma once
// Text for pictures drawn on the processor (the balance lab's chart): the UI's TrueType face,
// rasterised by stb_truetype and blended into an RGB image.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/png_file.h"

namespace dt::app {

using Rgb = std::array<std::uint8_t, 3>;

class ChartFont {
 public:
  /// The first of the UI's font files that loads; nothing when none does.
  static std::optional<ChartFont> load();

  /// Width in pixels of `text` at `pixels` high.
  int width(std::string_view text, float pixels) const;
  /// Draws `text` with its left end at `x` and its baseline at `y`; what falls outside is cut.
  void draw(RgbImage& image, int x, int y, std::string_view text, float pixels, Rgb colour) const;

 private:
  struct Face;  // the file and stb's view of it, which points into the file
  explicit ChartFont(std::shared_ptr<const Face> face) : face_(std::move(face)) {}
  std::shared_ptr<const Face> face_;
};

/// Blends `colour` over the pixel at x, y by `coverage` (0 to 1); off the image does nothing.
void blendPixel(RgbImage& image, int x, int y, Rgb colour, float coverage);

}  // namespace dt::app
