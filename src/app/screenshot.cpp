/*
 * Reads the back buffer, flips its rows and hands the image to writePngFile, whose result is
 * returned. Call it before the buffers are swapped, as a swap leaves the back buffer undefined.
 */
#include "app/screenshot.h"

#include <algorithm>

#include "app/gl.h"
#include "engine/png_file.h"

namespace dt::app {

bool saveScreenshot(const std::string& path, Vec2 drawableSize, std::string& error) {
  RgbImage image;
  image.width = static_cast<int>(drawableSize.x);
  image.height = static_cast<int>(drawableSize.y);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
  glFinish();
  glReadBuffer(GL_BACK);
  // Rows are read without padding: at the default alignment of 4, a picture 5 pixels wide would
  // take 16 bytes a row and overrun a buffer sized for 15.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  // OpenGL counts rows from the bottom; pictures from the top.
  image.pixels.resize(bottomUp.size());
  for (int y = 0; y < image.height; ++y) {
    const auto from =
        bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * (image.height - 1 - y));
    std::copy(from, from + static_cast<std::ptrdiff_t>(rowBytes),
              image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
  }
  return writePngFile(path, image, error);
}

}  // namespace dt::app
