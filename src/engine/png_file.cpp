/*
 * Turns 8-bit RGB images into PNG bytes and back, in memory or through a file. Reading goes from
 * readPngFile to decodePng, which tests the signature, then the chunk checksums, then the size in
 * the header, and lets stb decode the pixels only once these pass. Writing goes through encodePng
 * to the file. Reads and file writes that fail return an empty optional or false with the reason
 * in `error`, which success leaves untouched.
 */
#include "engine/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <fstream>
#include <iterator>

namespace dt {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kMaxSide = 16384;

// Built once, on the first call. Entry n is what byte n adds to the checksum, worked out bit by
// bit from the low end: 128 shifts down to 1 in seven rounds, and the eighth turns it into
// 0xedb88320.
const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

std::uint32_t big32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

/// stb skips the chunks' checksums; a flipped bit inside the picture would then read as a
/// wrong pixel rather than a damaged file, so each chunk is checked here first.
std::string checkChunks(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = kSignature.size();
  // A chunk with no data still takes 12 bytes: length, type and checksum, four each.
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = big32(&bytes[at]);
    // The loop condition keeps this subtraction from wrapping, and the test keeps the reads below
    // inside the buffer.
    if (length > bytes.size() - at - 12) return "a chunk runs past the end of the file";
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    if (crc32(&bytes[at + 4], length + 4) != big32(&bytes[at + 8 + length])) {
      return "the " + type + " chunk is damaged (checksum)";
    }
    if (type == "IEND") return {};
    at += 12 + length;
  }
  return "no IEND chunk: the file is cut short";
}

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Inverting on the way in and out lets one call continue another: pass the earlier result as
// `crc`. With no bytes the value comes back unchanged.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = crcTable()[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 3, image.pixels.data(),
                         image.width * 3);
  return out;
}

bool writePngFile(const std::string& path, const RgbImage& image, std::string& error) {
  const std::vector<std::uint8_t> bytes = encodePng(image);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the stream's state
  // below.
  out.close();
  if (bytes.empty() || !out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

std::optional<RgbImage> decodePng(const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (bytes.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    error = "not a PNG file";
    return std::nullopt;
  }
  if (std::string problem = checkChunks(bytes); !problem.empty()) {
    error = problem;
    return std::nullopt;
  }
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int w = 0, h = 0, channels = 0;
  // This reads just the header, so an oversized picture is turned away before memory for its
  // pixels is taken.
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) || w > kMaxSide ||
      h > kMaxSide) {
    error = "a PNG this reader does not take (" + std::to_string(w) + "x" + std::to_string(h) + ")";
    return std::nullopt;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 3);
  if (!pixels) {
    error = std::string("damaged PNG: ") + stbi_failure_reason();
    return std::nullopt;
  }
  RgbImage image{w, h, {}};
  image.pixels.assign(pixels,
                      pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  stbi_image_free(pixels);
  return image;
}

std::optional<RgbImage> readPngFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  // Without the extra parentheses this would declare a function.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::optional<RgbImage> image = decodePng(bytes, error);
  if (!image) error = path + ": " + error;
  return image;
}

}  // namespace dt
