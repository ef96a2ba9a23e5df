/*
 * Checks the PNG writer and reader against each other and against bytes fixed by the format.
 * Generated pictures go through encoding and decoding, in memory and through a file on disk, and
 * must return unchanged. Because a round trip cannot reveal a mistake that both sides share, other
 * tests compare the checksum and header with known bytes and decode a file assembled by hand.
 * Damaged and foreign input must be refused with a message.
 */
#include "engine/png_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace dt {
namespace {

// Pixels go in row by row, three bytes each. The channels vary differently along x and y, so
// swapped axes, shifted rows or exchanged channels would change the result. Values wrap at 256: x
// = 37 gives 259, stored as 3.
RgbImage gradient(int width, int height) {
  RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(x * 7));
      image.pixels.push_back(static_cast<std::uint8_t>(y * 13));
      image.pixels.push_back(static_cast<std::uint8_t>((x ^ y) & 0xff));
    }
  }
  return image;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// zlib's checksum, for the hand-made files below.
std::uint32_t adler32(const std::uint8_t* data, std::size_t size) {
  // Starting a at 1 makes the checksum of no data 1 rather than 0. Reducing both sums at each byte
  // keeps them below 65521, so each fits its 16-bit half of the result.
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

TEST(PngFile, ChunkChecksumMatchesItsPublishedValue) {
  // A chunk's checksum covers its type and data. IEND has no data, so these four letters are the
  // whole input.
  const std::vector<std::uint8_t> iend = bytesOf("IEND");
  EXPECT_EQ(crc32(iend.data(), iend.size()), 0xae426082u);
}

TEST(PngFile, ScreenshotsAreCompressed) {
  // The raw picture is 2,764,800 bytes, so the encoded one must stay under 55,296.
  RgbImage flat{1280, 720, std::vector<std::uint8_t>(1280 * 720 * 3, 40)};
  EXPECT_LT(encodePng(flat).size(), flat.pixels.size() / 50);
}

TEST(PngFile, PicturesComeBackPixelForPixel) {
  // From a single pixel up to 90,000 bytes of pixels, which is more than the 65,535 that one
  // stored deflate block can hold.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{200, 150}}) {
    const RgbImage original = gradient(w, h);
    std::string error;
    const std::optional<RgbImage> back = decodePng(encodePng(original), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->pixels, original.pixels);
  }
}

TEST(PngFile, StartsWithTheSignatureAndAHeaderForEightBitRgb) {
  const std::vector<std::uint8_t> png = encodePng(gradient(640, 360));
  // Numbers are stored high byte first: the header's data is 13 bytes long, 0x0280 is 640 and
  // 0x0168 is 360. After them come bit depth 8 and colour type 2, which is RGB.
  const std::uint8_t expected[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                   0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x02, 0x80,
                                   0,    0,   0x01, 0x68, 8,    2,    0,    0,    0};
  ASSERT_GE(png.size(), sizeof expected);
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), png.begin()));
}

TEST(PngFile, ADamagedFileIsRefusedWithTheReason) {
  std::vector<std::uint8_t> png = encodePng(gradient(8, 8));
  // The signature takes 8 bytes and the header chunk 25. With IDAT next, its length and type take
  // 8 more, so its data starts at offset 41.
  png[60] ^= 0x40;  // inside the image data
  std::string error;
  EXPECT_FALSE(decodePng(png, error));
  EXPECT_NE(error.find("IDAT"), std::string::npos) << error;
  EXPECT_FALSE(decodePng(bytesOf("GIF89a"), error));
  EXPECT_EQ(error, "not a PNG file");
}

// A PNG put together by hand, so that the reader meets row filters our writer never uses.
std::vector<std::uint8_t> handMadePng(int width, int height, std::uint8_t colourType,
                                      const std::vector<std::uint8_t>& scanlines) {
  auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    // High byte first, as PNG wants: 13 becomes 0, 0, 0, 13.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
  };
  auto chunk = [&](std::vector<std::uint8_t>& out, const char* type,
                   const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
  };
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  chunk(png, "IHDR", header);
  // A zlib header, then the byte that opens a single, final, stored block. The scanlines then go
  // in uncompressed and keep exactly the filter bytes the caller chose.
  std::vector<std::uint8_t> z{0x78, 0x01, 1};
  // A stored block gives its length and the complement of it, low byte first. The 45 bytes of the
  // filter test become 45, 0, 210, 255. Sixteen bits limit the scanlines to 65,535 bytes.
  const auto n = static_cast<std::uint16_t>(scanlines.size());
  z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                     static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
  z.insert(z.end(), scanlines.begin(), scanlines.end());
  // The checksum is over the uncompressed bytes and, unlike the block length, is written high byte
  // first.
  put32(z, adler32(scanlines.data(), scanlines.size()));
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

TEST(PngFile, RowFiltersAreUndone) {
  // 2 x 5 RGBA, one row per filter: none, sub, up, average, Paeth. The pixels wanted are
  // (10,20,30) (50,60,70) on every row; alpha is dropped.
  const std::vector<std::uint8_t> rows = {
      0, 10, 20, 30, 255, 50, 60, 70, 255,  // none
      1, 10, 20, 30, 255, 40, 40, 40, 0,    // sub: minus the pixel to the left
      2, 0,  0,  0,  0,   0,  0,  0,  0,    // up: minus the pixel above
      3, 5,  10, 15, 128, 20, 20, 20, 0,    // average of left and above, rounded down
      4, 0,  0,  0,  0,   0,  0,  0,  0};   // Paeth picks the pixel above here
  std::string error;
  // Colour type 6 is RGBA, so a row is one filter byte and two pixels of four bytes, 9 in all.
  const std::optional<RgbImage> image = decodePng(handMadePng(2, 5, 6, rows), error);
  ASSERT_TRUE(image) << error;
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(image->at(0, y)[0], 10) << "row " << y;
    EXPECT_EQ(image->at(0, y)[2], 30) << "row " << y;
    EXPECT_EQ(image->at(1, y)[0], 50) << "row " << y;
    EXPECT_EQ(image->at(1, y)[1], 60) << "row " << y;
    EXPECT_EQ(image->at(1, y)[2], 70) << "row " << y;
  }
}

TEST(PngFile, WritesAFileThatReadsBack) {
  // The process in the name: two builds' tests may run at once on one machine.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("deadtime_png_file_test_" + std::to_string(::getpid()) + ".png"))
                               .string();
  const RgbImage original = gradient(17, 9);
  std::string error;
  ASSERT_TRUE(writePngFile(path, original, error)) << error;
  const std::optional<RgbImage> back = readPngFile(path, error);
  // Removed before the result is asserted, since a failed ASSERT leaves the test at once and would
  // leave the file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->pixels, original.pixels);
}

}  // namespace
}  // namespace dt
