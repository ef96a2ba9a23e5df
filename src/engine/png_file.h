#pragma once
// PNG pictures without an image library: screenshots are written with the image data stored
// rather than compressed (a few megabytes at 1280 x 720, and no zlib to carry), and the reader
// takes back exactly such files, which is what the screenshot checks need.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dt {

/// 8-bit RGB, rows from the top, three bytes a pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)) *
                   3];
  }
};

/// The PNG file's bytes; the image must hold width * height * 3 bytes.
std::vector<std::uint8_t> encodePng(const RgbImage& image);
bool writePngFile(const std::string& path, const RgbImage& image, std::string& error);

/// An 8-bit RGB or RGBA, non-interlaced PNG whose image data is stored uncompressed (any row
/// filters); alpha is dropped. Anything else, or a damaged file, is refused with the reason.
std::optional<RgbImage> decodePng(const std::vector<std::uint8_t>& bytes, std::string& error);
std::optional<RgbImage> readPngFile(const std::string& path, std::string& error);

/// Checksums of the two formats inside a PNG.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);

}  // namespace dt
