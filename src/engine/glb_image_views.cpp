/*
 * Holds the embedded pictures of a binary glTF to the bytes really present, working on the raw
 * file before a loader sees it. chunksOf cuts out the JSON text and measures the binary chunk, the
 * JSON gives the lists of views and buffers, and checkImage follows each image to its view and on
 * to its buffer. Results are strings: empty means no objection, and the first error ends the walk.
 */
#include "engine/glb_image_views.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace dt {
namespace {

using Json = nlohmann::json;

constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t w = 0;
  std::memcpy(&w, bytes.data() + at, sizeof w);  // the format is little-endian, as we are
  return w;
}

// json points into the caller's bytes, so a Chunks must not outlive them.
struct Chunks {
  std::string_view json;
  std::size_t binSize = 0;
};

std::optional<Chunks> chunksOf(std::span<const std::uint8_t> bytes) {
  // Twenty bytes are the 12-byte file header and the first chunk's 8-byte header; anything shorter
  // has no chunk to read.
  if (bytes.size() < 20 || word(bytes, 0) != kMagic) return std::nullopt;
  Chunks out;
  std::size_t at = 12;
  for (int chunk = 0; chunk < 2 && at + 8 <= bytes.size(); ++chunk) {
    const std::size_t size = word(bytes, at);
    const std::uint32_t type = word(bytes, at + 4);
    at += 8;
    // A chunk's size field is only a claim: one saying 500 with 300 bytes left counts as 300,
    // which also keeps at within the file.
    const std::size_t have = std::min(size, bytes.size() - at);
    if (chunk == 0 && type == kJsonChunk)
      out.json = {reinterpret_cast<const char*>(bytes.data() + at), have};
    if (chunk == 1 && type == kBinChunk) out.binSize = have;
    at += have;
  }
  if (out.json.empty()) return std::nullopt;
  return out;
}

// The bytes a buffer can hold at most: the binary chunk for the file's own buffer, what its
// base64 text decodes to for an embedded one; never more than it declares.
std::size_t bufferBytes(const Json& buffer, std::size_t binSize) {
  const std::size_t declared = buffer.value("byteLength", std::size_t{0});
  const auto uri = buffer.find("uri");
  if (uri == buffer.end() || !uri->is_string()) return std::min(declared, binSize);
  const std::string& text = uri->get_ref<const std::string&>();
  // An outside file is refused by the loader before it reaches any picture.
  if (text.rfind("data:", 0) != 0) return declared;
  const std::size_t comma = text.find(',');
  const std::size_t base64 = comma == std::string::npos ? 0 : text.size() - comma - 1;
  // Four base64 characters give three bytes: 400 characters allow 300, and padding can only make
  // the real count smaller.
  return std::min(declared, base64 / 4 * 3);
}

struct Layout {
  Json views, buffers;
  std::size_t binSize = 0;
};

std::string checkImage(const Layout& file, const Json& image, std::size_t index) {
  const std::string name = "image " + std::to_string(index);
  const auto viewAt = image.find("bufferView");
  if (viewAt == image.end()) return {};
  const Json& views = file.views;
  const Json& buffers = file.buffers;
  if (!viewAt->is_number_unsigned() || *viewAt >= views.size())
    return name + " names a buffer view the file does not have";
  const Json& view = views[viewAt->get<std::size_t>()];
  const auto bufferAt = view.find("buffer");
  if (bufferAt == view.end() || !bufferAt->is_number_unsigned() || *bufferAt >= buffers.size())
    return name + "'s buffer view names a buffer the file does not have";
  const std::size_t offset = view.value("byteOffset", std::size_t{0});
  const std::size_t length = view.value("byteLength", std::size_t{0});
  const std::size_t have = bufferBytes(buffers[bufferAt->get<std::size_t>()], file.binSize);
  // Subtracting after the first test avoids the overflow that offset + length could have. With
  // have 100 and offset 90, a length of 10 passes and 11 fails.
  if (offset > have || length > have - offset)
    return name + "'s buffer view runs past the end of its buffer";
  return {};
}

}  // namespace

std::string checkImageViews(std::span<const std::uint8_t> bytes) {
  const std::optional<Chunks> chunks = chunksOf(bytes);
  if (!chunks) return {};  // not a binary glTF: tinygltf refuses it before any picture
  Json doc;
  try {
    doc = Json::parse(chunks->json);
  } catch (const Json::exception&) {
    return "its JSON chunk is not readable";
  }
  if (!doc.is_object()) return "its JSON chunk is not an object";
  // nlohmann throws when a field has the wrong type, such as a byteLength given as text; the catch
  // turns that into an error string.
  try {
    const Layout file{doc.value("bufferViews", Json::array()), doc.value("buffers", Json::array()),
                      chunks->binSize};
    if (!file.views.is_array() || !file.buffers.is_array())
      return "its buffer views or buffers are not lists";
    const Json& images = doc.value("images", Json::array());
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (!images[i].is_object()) continue;
      if (std::string error = checkImage(file, images[i], i); !error.empty()) return error;
    }
  } catch (const Json::exception&) {
    return "its images, buffer views or buffers are not laid out as glTF lays them";
  }
  return {};
}

}  // namespace dt
