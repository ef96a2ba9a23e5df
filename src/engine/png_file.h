#pragma once
// PNG pictures through stb: screenshots are written compressed, and any 8-bit or 16-bit PNG a
// sprite, a texture or a screenshot check needs reads back as 8-bit RGB.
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

/// A PNG of any colour type; alpha is dropped. A damaged file (a chunk whose checksum fails, a
/// stream that does not decode) or one larger than 16384 a side is refused with the reason.
std::optional<RgbImage> decodePng(const std::vector<std::uint8_t>& bytes, std::string& error);
std::optional<RgbImage> readPngFile(const std::string& path, std::string& error);

/// The checksum of a PNG chunk (CRC-32 as zlib computes it).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace dt
