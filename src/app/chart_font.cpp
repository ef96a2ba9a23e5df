/*
 * Finds a usable TrueType face and measures and draws single lines of text with it, straight into
 * an RGB image. load() tries the UI's candidate files in order and hands the parsed face to a
 * ChartFont; width() and draw() then only read it. Both step by the same scaled advances, without
 * kerning, so a measured width fits the line that is drawn.
 */
#include "app/chart_font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/ui_fonts.h"

namespace dt::app {

// The bytes must neither change nor move once stbtt_InitFont has run, hence one heap object that
// copies of the font share.
struct ChartFont::Face {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
};

void blendPixel(RgbImage& image, int x, int y, Rgb colour, float coverage) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0) return;
  const float a = std::min(coverage, 1.0f);
  std::uint8_t* p = const_cast<std::uint8_t*>(image.at(x, y));
  for (int c = 0; c < 3; ++c) {
    // Moves the channel towards the colour by the share a: 100 blended towards 200 at 0.25 gives
    // 125.
    p[c] = static_cast<std::uint8_t>(
        std::lround(p[c] + (colour[static_cast<std::size_t>(c)] - p[c]) * a));
  }
}

std::optional<ChartFont> ChartFont::load() {
  for (const std::string& candidate : uiFontCandidates()) {
    std::ifstream in(candidate, std::ios::binary);
    if (!in) continue;
    auto face = std::make_shared<Face>();
    face->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (face->file.size() < 12) continue;  // not even a font header
    const int offset = stbtt_GetFontOffsetForIndex(face->file.data(), 0);
    if (offset >= 0 && stbtt_InitFont(&face->info, face->file.data(), offset)) {
      return ChartFont(std::move(face));
    }
  }
  return std::nullopt;
}

int ChartFont::width(std::string_view text, float pixels) const {
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
  float x = 0;
  for (const char c : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<unsigned char>(c), &advance, &bearing);
    x += static_cast<float>(advance) * scale;
  }
  return static_cast<int>(std::ceil(x));
}

void ChartFont::draw(RgbImage& image, int x, int y, std::string_view text, float pixels,
                     Rgb colour) const {
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
  float pen = static_cast<float>(x);
  for (const char c : text) {
    // Goes through unsigned char because a plain char may be signed, and a byte above 127 would
    // then become a negative code. The text is read as one code per byte.
    const int code = static_cast<unsigned char>(c);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
    int w = 0, h = 0, left = 0, top = 0;
    unsigned char* glyph = stbtt_GetCodepointBitmap(&info, scale, scale, code, &w, &h, &left, &top);
    const int gx = static_cast<int>(std::lround(pen)) + left;
    // A space yields no bitmap: w and h are 0, nothing is blended and only the pen moves on.
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        blendPixel(image, gx + col, y + top + row, colour,
                   static_cast<float>(glyph[row * w + col]) / 255.0f);
      }
    }
    stbtt_FreeBitmap(glyph, nullptr);
    pen += static_cast<float>(advance) * scale;
  }
}

}  // namespace dt::app
