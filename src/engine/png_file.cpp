#include "engine/png_file.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace dt {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The most one stored deflate block can carry.
constexpr std::size_t kStoredBlock = 65535;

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

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t big32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
  putBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32(&out[start], out.size() - start));
}

// Filter type 0 before every row, as the format requires even when nothing is filtered.
std::vector<std::uint8_t> scanlines(const RgbImage& image) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  return raw;
}

std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z{0x78, 0x01};  // deflate, 32 KiB window, no preset dictionary
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kStoredBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xff));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xff));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  putBig32(z, adler32(raw.data(), raw.size()));
  return z;
}

bool unstore(const std::vector<std::uint8_t>& z, std::vector<std::uint8_t>& raw,
             std::string& error) {
  if (z.size() < 6 || (z[0] & 0x0f) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20)) {
    error = "image data is not a zlib stream";
    return false;
  }
  std::size_t at = 2;
  for (bool last = false; !last;) {
    if (at + 5 > z.size()) {
      error = "image data ends inside a block header";
      return false;
    }
    last = z[at] & 1;
    if ((z[at] >> 1) & 3) {
      error = "image data is compressed; only stored blocks are read";
      return false;
    }
    const std::size_t n = z[at + 1] | (z[at + 2] << 8);
    const std::size_t check = z[at + 3] | (z[at + 4] << 8);
    if ((n ^ 0xffff) != check) {
      error = "a stored block's length check fails";
      return false;
    }
    at += 5;
    if (at + n > z.size()) {
      error = "image data ends inside a stored block";
      return false;
    }
    raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at),
               z.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  if (at + 4 > z.size() || big32(&z[at]) != adler32(raw.data(), raw.size())) {
    error = "image data checksum fails";
    return false;
  }
  return true;
}

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes the row filters in place; `bpp` bytes a pixel.
bool unfilter(std::vector<std::uint8_t>& raw, std::size_t rowBytes, int height, std::size_t bpp,
              std::string& error) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &raw[static_cast<std::size_t>(y) * (rowBytes + 1)];
    const std::uint8_t* above = y > 0 ? row - (rowBytes + 1) : nullptr;
    const std::uint8_t filter = row[0];
    std::uint8_t* px = row + 1;
    const std::uint8_t* up = above ? above + 1 : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? px[i - bpp] : 0;
      const int b = up ? up[i] : 0;
      const int c = (up && i >= bpp) ? up[i - bpp] : 0;
      int add = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          add = a;
          break;
        case 2:
          add = b;
          break;
        case 3:
          add = (a + b) / 2;
          break;
        case 4:
          add = paeth(a, b, c);
          break;
        default:
          error = "unknown row filter " + std::to_string(filter);
          return false;
      }
      px[i] = static_cast<std::uint8_t>(px[i] + add);
    }
  }
  return true;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = crcTable()[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
  std::uint32_t a = adler & 0xffff, b = adler >> 16;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  putBig32(header, static_cast<std::uint32_t>(image.width));
  putBig32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", storedZlib(scanlines(image)));
  putChunk(out, "IEND", {});
  return out;
}

bool writePngFile(const std::string& path, const RgbImage& image, std::string& error) {
  const std::vector<std::uint8_t> bytes = encodePng(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open " + path + " for writing";
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) {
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
  RgbImage image;
  std::size_t channels = 0;
  std::vector<std::uint8_t> z;
  bool ended = false;
  for (std::size_t at = kSignature.size(); !ended;) {
    if (at + 12 > bytes.size()) {
      error = "file ends inside a chunk";
      return std::nullopt;
    }
    const std::size_t length = big32(&bytes[at]);
    if (length > bytes.size() - at - 12) {
      error = "file ends inside a chunk";
      return std::nullopt;
    }
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = &bytes[at + 8];
    if (crc32(&bytes[at + 4], length + 4) != big32(data + length)) {
      error = "chunk " + type + " fails its checksum";
      return std::nullopt;
    }
    if (type == "IHDR") {
      if (length != 13) {
        error = "bad IHDR chunk";
        return std::nullopt;
      }
      image.width = static_cast<int>(big32(data));
      image.height = static_cast<int>(big32(data + 4));
      const std::uint8_t depth = data[8], colour = data[9], interlace = data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || image.width <= 0 ||
          image.height <= 0) {
        error = "only 8-bit RGB or RGBA pictures without interlacing are read";
        return std::nullopt;
      }
      channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      z.insert(z.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += length + 12;
  }
  if (channels == 0) {
    error = "no IHDR chunk";
    return std::nullopt;
  }
  std::vector<std::uint8_t> raw;
  if (!unstore(z, raw, error)) return std::nullopt;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * channels;
  if (raw.size() != (rowBytes + 1) * static_cast<std::size_t>(image.height)) {
    error = "image data does not match the picture's size";
    return std::nullopt;
  }
  if (!unfilter(raw, rowBytes, image.height, channels, error)) return std::nullopt;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * (rowBytes + 1) + 1];
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * channels;
      image.pixels.insert(image.pixels.end(), p, p + 3);
    }
  }
  return image;
}

std::optional<RgbImage> readPngFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  return decodePng(bytes, error);
}

}  // namespace dt
